#pragma once
// The resolution the desktop asks programs to draw at, as the X resources
// give it: the Xft.dpi entry that desktops write into the resource database
// of the display (the RESOURCE_MANAGER property of its root window) when the
// user picks a scale factor. Other programs on the desktop read the same
// entry, so following it makes this program scale as they do.

#include <optional>
#include <string>

// The resolution that Xft.dpi names in Resources (the resource database as
// text, one "name: value" a line), rounded to whole pixels per inch. None
// when the entry is missing, its value is not a plain number, or the number
// is outside what any screen has (below 48 or above 480): the caller then
// falls back on what the display itself reports.
std::optional<int> XftDpiFromResources(const std::string& Resources);
