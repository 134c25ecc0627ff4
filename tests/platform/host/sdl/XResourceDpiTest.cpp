// Reading the desktop's scale factor from the X resources as text: what
// counts as Xft.dpi, and which values are not taken.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/host/sdl/XResourceDpi.h"

namespace {

TEST(XResourceDpi, ValuesTakenAndLeft) {
  struct TRow {
    const char* Name;
    std::string Resources;
    std::optional<int> Expected;
  };
  // A value is taken only as a number with an optional '.' fraction, rounded half up (96.5 to 97,
  // 143.4 to 143), and only from 48 to 480 inclusive. The later entry wins, "*dpi" matches as
  // Xft.dpi does, a line starting with '!' is skipped, and units, words, commas, nan, inf and a
  // missing colon give nothing.
  const TRow rows[] = {
      {"no resources at all", "", std::nullopt},
      {"other resources only", "Xcursor.size:\t24\nXft.antialias:\t1\n", std::nullopt},
      {"as the resource tool writes it", "Xft.dpi:\t144\n", 144},
      {"among other resources", "Xcursor.theme:\tAdwaita\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
      {"spaces round the value", "Xft.dpi:   192   \n", 192},
      {"no line end after the last line", "Xft.dpi: 168", 168},
      {"a fraction rounds to the nearest", "Xft.dpi:\t96.5\n", 97},
      {"a smaller fraction rounds down", "Xft.dpi:\t143.4\n", 143},
      {"a loose binding matches as for the font library", "*dpi:\t144\n", 144},
      {"the later of two entries wins", "Xft.dpi:\t96\nXft.dpi:\t144\n", 144},
      {"another program's resolution", "Emacs.dpi:\t144\n", std::nullopt},
      {"a commented-out line", "! Xft.dpi:\t144\n", std::nullopt},
      {"no value", "Xft.dpi:\n", std::nullopt},
      {"a word", "Xft.dpi:\thigh\n", std::nullopt},
      {"a unit after the number", "Xft.dpi:\t144px\n", std::nullopt},
      {"a scale factor instead of a resolution", "Xft.dpi:\t1.5x\n", std::nullopt},
      {"a decimal comma", "Xft.dpi:\t96,5\n", std::nullopt},
      {"no colon", "Xft.dpi 144\n", std::nullopt},
      {"zero", "Xft.dpi:\t0\n", std::nullopt},
      {"negative", "Xft.dpi:\t-96\n", std::nullopt},
      {"just below the smallest screen", "Xft.dpi:\t47\n", std::nullopt},
      {"the smallest screen", "Xft.dpi:\t48\n", 48},
      {"the densest screen", "Xft.dpi:\t480\n", 480},
      {"just above the densest screen", "Xft.dpi:\t481\n", std::nullopt},
      {"absurdly large", "Xft.dpi:\t96000\n", std::nullopt},
      {"not a number", "Xft.dpi:\tnan\n", std::nullopt},
      {"infinite", "Xft.dpi:\tinf\n", std::nullopt},
  };
  for (const auto& row : rows) {
    // Names the row in any failure, since all rows run in one test.
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(XftDpiFromResources(row.Resources), row.Expected);
  }
}

}  // namespace
