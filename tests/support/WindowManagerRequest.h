#pragma once
// Requests to the window manager that a pager or a task bar would send.
// Kept apart from the display fixture so that Xlib's names stay in one file.

#include <string>

// Asks the window manager of DisplayName to close Window, as a click on a
// task bar's close entry does: the manager then sends the window its close
// request. False when the display cannot be opened.
bool RequestWindowClose(const std::string& DisplayName, unsigned long Window);
