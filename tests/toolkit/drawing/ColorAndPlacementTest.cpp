/*
 * Checks the colour helpers' arithmetic (shifting, blending, contrast, grey and brightness,
 * including system colours) and the rectangles GetDrawModeRects returns for each draw mode. The
 * bitmaps serve only for their sizes, and each expected rectangle follows from the area, the
 * graphic's size and the mode.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/drawing/DrawModes.h"

TEST(ColorUtils, ShiftBlendAndRate) {
  // ShiftColor adds to each channel and clamps to 0..255: 250 + 10 gives 255, and 10 - 20 gives 0.
  EXPECT_EQ(ShiftColor(RGB(250, 10, 128), 10), RGB(255, 20, 138));
  EXPECT_EQ(ShiftColor(RGB(250, 10, 128), -20), RGB(230, 0, 108));
  // BlendColors moves from the first colour towards the second by amount / 255. From black towards
  // white at 100 that gives 100; from white towards black it gives 255 - 100 = 155. Amount 0 keeps
  // the first colour, and 255 gives the second.
  EXPECT_EQ(BlendColors(clBlack, clWhite, 100), RGB(100, 100, 100));
  EXPECT_EQ(BlendColors(clWhite, clBlack, 100), RGB(155, 155, 155));
  EXPECT_EQ(BlendColors(RGB(10, 20, 30), RGB(200, 100, 0), 0), RGB(10, 20, 30));
  EXPECT_EQ(BlendColors(RGB(10, 20, 30), RGB(200, 100, 0), 255), RGB(200, 100, 0));
  // The contrast switch falls between 150 and 151: up to 150 the light text colour is returned,
  // and above it the dark one.
  EXPECT_EQ(ContrastTextColor(RGB(150, 150, 150)), 0xF3F3F3);
  EXPECT_EQ(ContrastTextColor(RGB(151, 151, 151)), 0x202020);
  // The grey is the channel average: (10 + 20 + 60) / 3 = 30.
  EXPECT_EQ(ColorToGrey(RGB(10, 20, 60)), RGB(30, 30, 30));
}

TEST(ColorUtils, SystemColoursAreResolvedExceptForBrightness) {
  // System colour 15 is saved and restored, so the value set here does not leak into other tests.
  TColor saved = GetSysColor(15);
  SetSysColor(15, RGB(200, 200, 200));
  // clBtnFace is 0xFF00000F: its own bytes average (0x0F + 0 + 0) / 3 = 5.
  EXPECT_EQ(ColorBrightness(clBtnFace), 5);
  // ShiftColor, ColorToGrey and BlendColors resolve clBtnFace to its system value 200, so a shift
  // of 10 gives 210. ColorBrightness above does not resolve it.
  EXPECT_EQ(ShiftColor(clBtnFace, 10), RGB(210, 210, 210));
  EXPECT_EQ(ColorToGrey(clBtnFace), RGB(200, 200, 200));
  EXPECT_EQ(BlendColors(clBtnFace, clBlack, 255), clBlack);
  SetSysColor(15, saved);
}

TEST(DrawModes, RectanglesForEveryMode) {
  TBitmap g16(16, 16), g15(15, 15), wide(40, 20), tall(20, 40);
  struct Case {
    const char* name;
    TRect area;
    TGraphic* graphic;
    TDrawMode mode;
    int margin;
    std::vector<TRect> expected;
  } cases[] = {
      {"normal", {10, 10, 50, 50}, &g16, TDrawMode::Normal, 0, {{10, 10, 26, 26}}},
      {"normal with margin", {10, 10, 50, 50}, &g16, TDrawMode::Normal, 2, {{12, 12, 28, 28}}},
      {"stretch", {0, 0, 100, 50}, &g16, TDrawMode::Stretch, 0, {{0, 0, 100, 50}}},
      {"center odd size", {0, 0, 100, 100}, &g15, TDrawMode::Center, 0, {{43, 43, 57, 57}}},
      {"center even size", {0, 0, 100, 100}, &g16, TDrawMode::Center, 0, {{42, 42, 58, 58}}},
      // A 40 × 20 graphic in a 100 × 100 area: filled, it is 200 wide.
      {"fill wide", {0, 0, 100, 100}, &wide, TDrawMode::Fill, 0, {{0, 0, 200, 100}}},
      {"fill tall", {0, 0, 100, 100}, &tall, TDrawMode::Fill, 0, {{0, 0, 100, 200}}},
      {"fit wide", {0, 0, 100, 100}, &wide, TDrawMode::Fit, 0, {{0, 0, 100, 50}}},
      {"fit tall", {0, 0, 100, 100}, &tall, TDrawMode::Fit, 0, {{0, 0, 50, 100}}},
      {"center fill", {0, 0, 100, 100}, &wide, TDrawMode::CenterFill, 0, {{-50, 0, 150, 100}}},
      {"center third fill", {0, 0, 100, 100}, &wide, TDrawMode::Center3Fill, 0, {{-33, 0, 167, 100}}},
      {"center fit", {0, 0, 100, 100}, &wide, TDrawMode::CenterFit, 0, {{0, 25, 100, 75}}},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDrawModeRects(c.area, c.graphic, c.mode, c.margin), c.expected) << c.name;
}

TEST(DrawModes, TilesRowByRowPastTheEdges) {
  TBitmap g16(16, 16);
  // The 40 x 40 area from (10, 10) needs three 16-pixel tiles per row, at 10, 26 and 42. The last
  // one ends at 58, past the edge at 50, giving 3 x 3 = 9 tiles.
  std::vector<TRect> tiles = GetDrawModeRects({10, 10, 50, 50}, &g16, TDrawMode::Tile, 0);
  ASSERT_EQ(tiles.size(), 9u);
  EXPECT_EQ(tiles[0], (TRect{10, 10, 26, 26}));
  EXPECT_EQ(tiles[1], (TRect{26, 10, 42, 26}));
  EXPECT_EQ(tiles[2], (TRect{42, 10, 58, 26}));
  // The tiles run row by row, so index 3 starts the second row at y 26.
  EXPECT_EQ(tiles[3], (TRect{10, 26, 26, 42}));
  EXPECT_EQ(tiles[8], (TRect{42, 42, 58, 58}));
  // An area smaller than one tile still gets one.
  EXPECT_EQ(GetDrawModeRects({0, 0, 4, 4}, &g16, TDrawMode::Tile, 0).size(), 1u);
  // An empty graphic gives nothing.
  TBitmap empty;
  // A graphic with no size yields no rectangle, even in a mode that would otherwise cover the
  // area.
  EXPECT_TRUE(GetDrawModeRects({0, 0, 40, 40}, &empty, TDrawMode::Stretch, 0).empty());
}
