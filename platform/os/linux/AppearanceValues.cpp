#include "platform/os/linux/AppearanceValues.h"

#include <cmath>

namespace linux_os {

namespace {

constexpr uint32_t PortalPreferDark = 1;
constexpr uint32_t PortalPreferLight = 2;

// One channel as a byte; none when the fraction is out of range. NaN fails
// both comparisons, so it counts as out of range too.
std::optional<uint32_t> Channel(double Fraction) {
  if (!(Fraction >= 0.0 && Fraction <= 1.0)) return std::nullopt;
  return static_cast<uint32_t>(std::lround(Fraction * 255.0));
}

}  // namespace

TColorSchemePreference ColorSchemeFromPortal(uint32_t Value) {
  switch (Value) {
    case PortalPreferDark:
      return TColorSchemePreference::PreferDark;
    case PortalPreferLight:
      return TColorSchemePreference::PreferLight;
    default:
      return TColorSchemePreference::NoPreference;
  }
}

TColorSchemePreference ColorSchemeFromGnome(const std::string& Value) {
  if (Value == "prefer-dark") return TColorSchemePreference::PreferDark;
  if (Value == "prefer-light") return TColorSchemePreference::PreferLight;
  return TColorSchemePreference::NoPreference;
}

std::optional<TColor> AccentFromRgb(double Red, double Green, double Blue) {
  const auto r = Channel(Red), g = Channel(Green), b = Channel(Blue);
  if (!r || !g || !b) return std::nullopt;
  return static_cast<TColor>(*r | (*g << 8) | (*b << 16));
}

}  // namespace linux_os
