#pragma once
// How the desktop's settings services spell the appearance settings, turned
// into our own types. Kept apart from the services themselves so that the
// rules (which numbers mean what, which colours count) can be checked alone.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/os/DesktopAppearance.h"

namespace linux_os {

// The settings service's colour scheme number: 1 prefers dark, 2 prefers
// light; 0 and numbers it may define later mean no preference.
TColorSchemePreference ColorSchemeFromPortal(uint32_t Value);

// The desktop settings store's colour scheme name: "prefer-dark",
// "prefer-light"; "default" and anything else mean no preference.
TColorSchemePreference ColorSchemeFromGnome(const std::string& Value);

// An accent colour given as red, green and blue fractions in 0..1, in TColor
// order (red in the low byte), each channel rounded to the nearest of 0..255.
// A channel outside 0..1 (or not a number) means the desktop has no accent
// colour set, so there is none.
std::optional<TColor> AccentFromRgb(double Red, double Green, double Blue);

}  // namespace linux_os
