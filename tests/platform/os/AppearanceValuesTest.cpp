/*
 * Checks how the desktop's appearance values become the program's own: the portal's colour-scheme
 * numbers, the named colour-scheme setting, and accent colours given as three doubles from 0 to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/os/linux/AppearanceValues.h"

using namespace linux_os;

namespace {

TEST(AppearanceValues, ColorSchemeNumbers) {
  EXPECT_EQ(ColorSchemeFromPortal(0), TColorSchemePreference::NoPreference);
  EXPECT_EQ(ColorSchemeFromPortal(1), TColorSchemePreference::PreferDark);
  EXPECT_EQ(ColorSchemeFromPortal(2), TColorSchemePreference::PreferLight);
  // Numbers a later service may define are no preference of ours.
  EXPECT_EQ(ColorSchemeFromPortal(3), TColorSchemePreference::NoPreference);
  // Only 0, 1 and 2 have a meaning; every other number, up to the largest 32-bit one, is no
  // preference.
  EXPECT_EQ(ColorSchemeFromPortal(0xFFFFFFFF), TColorSchemePreference::NoPreference);
}

TEST(AppearanceValues, ColorSchemeNames) {
  EXPECT_EQ(ColorSchemeFromGnome("default"), TColorSchemePreference::NoPreference);
  EXPECT_EQ(ColorSchemeFromGnome("prefer-dark"), TColorSchemePreference::PreferDark);
  EXPECT_EQ(ColorSchemeFromGnome("prefer-light"), TColorSchemePreference::PreferLight);
  // Names must match exactly, case included.
  EXPECT_EQ(ColorSchemeFromGnome("Prefer-Dark"), TColorSchemePreference::NoPreference);
  EXPECT_EQ(ColorSchemeFromGnome(""), TColorSchemePreference::NoPreference);
}

TEST(AppearanceValues, AccentColours) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct TRow {
    const char* Name;
    double Red, Green, Blue;
    std::optional<TColor> Expected;
  };
  const TRow rows[] = {
      {"red sits in the low byte", 1.0, 0.0, 0.0, 0x0000FF},
      {"blue sits in the third byte", 0.0, 0.0, 1.0, 0xFF0000},
      {"range ends are valid", 0.0, 1.0, 0.0, 0x00FF00},
      {"channels round to nearest", 0.2, 0.4, 0.6, 0x996633},
      {"a half rounds up", 0.5 / 255, 127.5 / 255, 0.0, 0x008001},
      {"just below a half rounds down", 0.49 / 255, 0.0, 0.0, 0x000000},
      {"above one is unset", 1.0001, 0.0, 0.0, std::nullopt},
      {"below zero is unset", 0.0, -0.0001, 0.0, std::nullopt},
      {"the unset marker", -1.0, -1.0, -1.0, std::nullopt},
      {"not a number is unset", 0.5, 0.5, nan, std::nullopt},
      {"infinity is unset", inf, 0.5, 0.5, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(AccentFromRgb(row.Red, row.Green, row.Blue), row.Expected);
  }
}

}  // namespace
