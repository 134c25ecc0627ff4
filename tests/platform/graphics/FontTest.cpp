// Font sizes and resolutions, and the mapping of the program's font names
// onto the installed families.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/core/Properties.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Fonts.h"

TEST(Font, SizeAndHeightConvertAtTheFontsResolution) {
  struct Case {
    const char* name;
    int ppi;
    int height;
    int size;
  } fromHeight[] = {
      {"9 pt at 96 dpi", 96, -12, 9},
      {"12 pt at 96 dpi", 96, -16, 12},
      {"8.25 rounds down", 96, -11, 8},
      {"9.75 rounds up", 96, -13, 10},
      {"10.5 rounds to even", 96, -14, 10},
      {"at 144 dpi", 144, -18, 9},
      {"a cell height reads negative", 96, 16, -12},
  };
  for (const Case& k : fromHeight) {
    SCOPED_TRACE(k.name);
    TFont f;
    f.SetPixelsPerInch(k.ppi);
    f.SetHeight(k.height);
    EXPECT_EQ(f.Size(), k.size);
  }
  // The reverse is -size * ppi / 72: 10 pt at 96 is 13.33 giving -13, 9 pt at 120 is -15, and a
  // negative size -12 gives the cell height 16.
  struct SizeCase {
    const char* name;
    int ppi;
    int size;
    int height;
  } fromSize[] = {
      {"9 pt at 96 dpi", 96, 9, -12},
      {"10 pt at 96 dpi", 96, 10, -13},
      {"9 pt at 144 dpi", 144, 9, -18},
      {"9 pt at 120 dpi", 120, 9, -15},
      {"a negative size sets a cell height", 96, -12, 16},
  };
  for (const SizeCase& k : fromSize) {
    SCOPED_TRACE(k.name);
    TFont f;
    f.SetPixelsPerInch(k.ppi);
    f.SetSize(k.size);
    EXPECT_EQ(f.Height(), k.height);
  }
}

TEST(Font, ChangingTheResolutionKeepsTheHeight) {
  TFont f;
  f.SetHeight(-16);
  // The height stays -16, so the size is recomputed: 16 * 72 / 192 = 6.
  f.SetPixelsPerInch(192);
  EXPECT_EQ(f.Height(), -16);
  EXPECT_EQ(f.Size(), 6);
  f.SetPixelsPerInch(0);  // refused: it would divide by zero
  EXPECT_EQ(f.PixelsPerInch(), 192);
}

TEST(Font, AssignKeepsThePointSizeAcrossResolutions) {
  TFont source;
  source.SetName("Open Sans");
  source.SetHeight(-12);  // 9 pt at 96 dpi
  source.SetStyle({TFontStyle::fsBold});
  source.SetColor(clRed);
  TFont same, doubled;
  doubled.SetPixelsPerInch(192);
  int changes = 0;
  doubled.OnChange = [&](TObject*) { ++changes; };
  // Assign keeps the source's point size and rescales it to the target's resolution: 9 pt at 192
  // dpi is 9 * 192 / 72 = 24 pixels.
  same.Assign(&source);
  doubled.Assign(&source);
  EXPECT_EQ(same.Height(), -12);
  EXPECT_EQ(doubled.Height(), -24);
  EXPECT_EQ(doubled.Size(), 9);
  EXPECT_EQ(doubled.Name(), "Open Sans");
  EXPECT_EQ(doubled.Style(), TFontStyles{TFontStyle::fsBold});
  EXPECT_EQ(doubled.Color(), clRed);
  EXPECT_EQ(doubled.PixelsPerInch(), 192) << "the target keeps its own resolution";
  // The whole Assign is expected to fire OnChange once, not once for each property it copies.
  EXPECT_EQ(changes, 1);
}

// Stored forms may give any number; the text layer counts sizes in an int
// of 1/1024 points, which a billion-pixel font overflowed (and leaked
// inside the text layer).
TEST(Font, HeightsAndSizesBeyondAnyScreenAreHeld) {
  // The lowest int has no positive counterpart in int, so it cannot simply be negated.
  constexpr int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
  struct Row {
    const char* Name;
    bool BySize;
    int Value;
    int ExpectedHeight;
  };
  // Every out-of-range value is expected to clamp to MaxHeight with the sign it maps to; a size
  // maps to the opposite sign, as in the conversion test.
  const Row rows[] = {
      {"an ordinary height is kept", false, -16, -16},
      {"the largest height kept", false, -TFont::MaxHeight, -TFont::MaxHeight},
      {"a billion pixels", false, -1073741840, -TFont::MaxHeight},
      {"the lowest int", false, Min, -TFont::MaxHeight},
      {"the highest int as a cell height", false, Max, TFont::MaxHeight},
      {"the highest int as a size", true, Max, -TFont::MaxHeight},
      {"the lowest int as a size", true, Min, TFont::MaxHeight},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TFont font;
    // At 192 dpi a size becomes size * 192 / 72 pixels, so large sizes exceed int unless clamped.
    font.SetPixelsPerInch(192);
    if (row.BySize)
      font.SetSize(row.Value);
    else
      font.SetHeight(row.Value);
    EXPECT_EQ(font.Height(), row.ExpectedHeight);
  }
}

TEST(Font, SettersSignalRealChangesOnly) {
  TFont f;
  int changes = 0;
  f.OnChange = [&](TObject*) { ++changes; };
  // Setting each property to its current value must not fire OnChange.
  f.SetHeight(f.Height());
  f.SetName(f.Name());
  f.SetSize(f.Size());
  EXPECT_EQ(changes, 0);
  f.SetSize(20);
  f.SetStyle({TFontStyle::fsUnderline});
  // A change made through the property system counts like a setter call, bringing the total to 3.
  SetPropValue(f, "Color", int64_t{clBlue});
  EXPECT_EQ(changes, 3);
  // Size is published for reading by name but Height alone is stored.
  const TPropInfo* size = f.ClassType().FindProperty("Size");
  ASSERT_NE(size, nullptr);
  // Not stored means only Height is written to stored forms; Size is still read back as 20.
  EXPECT_FALSE(size->Stored);
  EXPECT_EQ(GetPropValue(f, "Size"), TValue(20));
}

TEST(Fonts, InstalledFontsAreSortedAndIncludeTheStandIns) {
  // Started twice on a thread of its own, the reading is met half-way by
  // the look-up below, which waits for it and sees the whole list.
  PreloadFonts();
  // The second call is expected to join the reading already under way rather than disturb it.
  PreloadFonts();
  const std::vector<std::string>& fonts = InstalledFonts();
  ASSERT_FALSE(fonts.empty());
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Strict ordering without regard to case also rules out two names that differ only in case.
  for (size_t i = 1; i < fonts.size(); ++i) EXPECT_LT(lower(fonts[i - 1]), lower(fonts[i]));
  EXPECT_EQ(FontInstalled("Segoe UI"), FontInstalled("Open Sans"));
  EXPECT_EQ(FontInstalled("segoe fluent icons"), FontInstalled("Material Icons"));
  EXPECT_EQ(FontInstalled("Segoe MDL2 Assets"), FontInstalled("Material Icons"));
  EXPECT_FALSE(FontInstalled("No Such Family 12345"));
  // The first family, lowercased, must still be found.
  EXPECT_TRUE(FontInstalled(lower(fonts.front()))) << "names compare without regard to case";
}

TEST(Fonts, ProgramNamesResolveToInstalledFamilies) {
  if (!FontInstalled("Open Sans") || !FontInstalled("Material Icons"))
    GTEST_SKIP() << "needs the fonts scripts/setup installs";
  struct Case {
    const char* name;
    const char* family;
  } cases[] = {
      {"Segoe UI", "Open Sans"},
      {"segoe ui", "Open Sans"},
      {"Segoe Fluent Icons", "Material Icons"},
      {"Segoe MDL2 Assets", "Material Icons"},
      {"", "sans-serif"},
      {"Open Sans", "Open Sans"},
      {"Some Missing Family", "Some Missing Family"},
  };
  // Matching ignores case; an empty name falls back to sans-serif and an unknown name is passed
  // through unchanged.
  for (const Case& k : cases) EXPECT_EQ(ResolveFontFamily(k.name), k.family) << k.name;
  // Icon font names are recognised regardless of case.
  EXPECT_TRUE(IsIconFont("SEGOE FLUENT ICONS"));
  EXPECT_TRUE(IsIconFont("Segoe MDL2 Assets"));
  EXPECT_FALSE(IsIconFont("Material Icons")) << "text already in the stand-in's code points";
  EXPECT_FALSE(IsIconFont("Segoe UI"));
}

TEST(Fonts, MapIconTextTranslatesIconCodePointsOnly) {
  // Settings, then a plain letter, then chevron right, then an unmapped
  // private-use code point, then an invalid byte.
  EXPECT_EQ(MapIconText("\uE115a\uE76C\uE000\xFF"), "\uE8B8a\uE5CC\uE000\xFF");
  EXPECT_EQ(MapIconText(""), "");
  // An incomplete multi-byte sequence is kept as given.
  EXPECT_EQ(MapIconText("\xEE\x84"), "\xEE\x84") << "a cut-off sequence is kept";
  // A single code point maps the same way as within text; one outside the icon table comes back
  // unchanged.
  EXPECT_EQ(MapIconCodePoint(0xE93C), 0xE019u);
  EXPECT_EQ(MapIconCodePoint(U'A'), U'A');
}
