// Text on the canvas: where TextRect puts it for each format, clipping,
// measuring, font styles, and the icon font's glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "platform/graphics/Fonts.h"

using namespace gfxtest;

namespace {

// Fixture: a white 24-bit bitmap (200x80 by default) with a clear brush, so text leaves only glyph
// ink, and a black font whose negative height asks for a 16-pixel em.
struct TTextCanvas {
  TBitmap Bitmap;
  TCanvas& Canvas;
  // Canvas is bound in the initialiser list after Bitmap, which is declared first and so already
  // built.
  explicit TTextCanvas(int W = 200, int H = 80) : Bitmap(W, H, TPixelFormat::pf24bit), Canvas(Bitmap.Canvas()) {
    Fill(Bitmap, clWhite);
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.Font().SetColor(clBlack);
    Canvas.Font().SetHeight(-16);
  }
};

// True when each edge of Inner is on or inside the matching edge of Outer; touching edges count as
// inside.
bool Inside(const TRect& Inner, const TRect& Outer) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

}  // namespace

TEST(CanvasText, TextRectPlacesTheLineByItsAlignmentFlags) {
  const TRect box{20, 10, 180, 70};
  const std::string text = "Mix";
  TTextCanvas probe;
  // Measuring happens on a separate canvas so the canvases under test stay blank until TextRect
  // draws.
  const int tw = probe.Canvas.TextWidth(text), th = probe.Canvas.TextHeight(text);
  ASSERT_GT(tw, 0);
  struct Horizontal {
    const char* name;
    TTextFormat flag;
    int left;
  } horizontals[] = {{"left", TTextFormat::tfLeft, box.Left},
                     {"center", TTextFormat::tfCenter, box.Left + (box.Width() - tw) / 2},
                     {"right", TTextFormat::tfRight, box.Right - tw}};
  struct Vertical {
    const char* name;
    TTextFormat flag;
    int top;
  } verticals[] = {{"top", TTextFormat::tfTop, box.Top},
                   {"vcenter", TTextFormat::tfVerticalCenter, box.Top + (box.Height() - th) / 2},
                   {"bottom", TTextFormat::tfBottom, box.Bottom - th}};
  // Every horizontal flag is paired with every vertical one: nine drawings in all.
  for (const Horizontal& h : horizontals)
    for (const Vertical& v : verticals) {
      SCOPED_TRACE(std::string(h.name) + " " + v.name);
      TTextCanvas t;
      // When drawing rather than measuring, TextRect hands back the box it was given.
      const TRect result = t.Canvas.TextRect(box, text, {TTextFormat::tfSingleLine, h.flag, v.flag});
      EXPECT_EQ(Show(result), Show(box));
      const TRect ink = InkBounds(t.Bitmap, clWhite);
      ASSERT_FALSE(ink.IsEmpty());
      // Glyphs may overhang their advance by a pixel.
      TRect expected = TRect::FromBounds(h.left, v.top, tw, th);
      // Widens the allowance by one pixel on the left and on the right only.
      expected.Inflate(1, 0);
      EXPECT_TRUE(Inside(ink, expected)) << "ink " << Show(ink) << " outside " << Show(expected);
      // Capitals fill most of the line's ascent: the ink is not a speck.
      EXPECT_GT(ink.Height(), th / 2);
    }
}

TEST(CanvasText, TextIsClippedToTheRectangleUnlessToldNot) {
  const TRect small{10, 10, 30, 20};
  TTextCanvas clipped, spilled;
  clipped.Canvas.TextRect(small, "Wide text", {TTextFormat::tfSingleLine});
  // tfNoClip lets the same text spill: past the right edge by more than 20 pixels and below a box
  // only 10 pixels tall.
  spilled.Canvas.TextRect(small, "Wide text", {TTextFormat::tfSingleLine, TTextFormat::tfNoClip});
  EXPECT_TRUE(Inside(InkBounds(clipped.Bitmap, clWhite), small)) << Show(InkBounds(clipped.Bitmap, clWhite));
  EXPECT_GT(InkBounds(spilled.Bitmap, clWhite).Right, small.Right + 20);
  EXPECT_GT(InkBounds(spilled.Bitmap, clWhite).Bottom, small.Bottom);
}

TEST(CanvasText, MeasuresWidthByTextAndHeightByFont) {
  TTextCanvas t;
  EXPECT_EQ(t.Canvas.TextWidth(""), 0);
  int previous = 0;
  for (const char* s : {"a", "ab", "abc", "abc def"}) {
    const int w = t.Canvas.TextWidth(s);
    // Each string extends the previous one, so widths must rise strictly.
    EXPECT_GT(w, previous) << s;
    previous = w;
  }
  const int h = t.Canvas.TextHeight("Ag");
  // Line height depends on the font alone, so the empty string and "..." measure the same as "Ag".
  EXPECT_EQ(t.Canvas.TextHeight(""), h);
  EXPECT_EQ(t.Canvas.TextHeight("..."), h);
  // The line box holds the em square plus the font's ascender and descender room.
  EXPECT_GT(h, 16);
  // The bound is 16 * 8 / 5 = 25 in integer division, so h must lie between 17 and 24.
  EXPECT_LT(h, 16 * 8 / 5);
  // TextExtent pairs the text's width with the font's line height.
  EXPECT_EQ(t.Canvas.TextExtent("abc"), (TSize{t.Canvas.TextWidth("abc"), h}));

  // Twice the em size, about twice the measures.
  const int width16 = t.Canvas.TextWidth("abc def");
  t.Canvas.Font().SetHeight(-32);
  // A tolerance of a few pixels allows for each glyph advance being rounded separately.
  EXPECT_NEAR(t.Canvas.TextWidth("abc def"), 2 * width16, 3);
  EXPECT_NEAR(t.Canvas.TextHeight(""), 2 * h, 2);
  // A positive height asks for that cell height.
  t.Canvas.Font().SetHeight(30);
  EXPECT_NEAR(t.Canvas.TextHeight("x"), 30, 1);
}

// A control's font scaled to its monitor's resolution is drawn at its
// height in pixels, whatever resolution the canvas's font had before.
TEST(CanvasText, AFontIsDrawnAtItsHeightInPixelsWhateverItsResolution) {
  struct Row {
    const char* Name;
    int CanvasDpi;
    int FontDpi;
    int Height;
  };
  const Row rows[] = {
      {"both at 96 dpi", 96, 96, -16},
      {"a font scaled to 192 dpi on a fresh canvas", 96, 192, -32},
      {"a 96 dpi font on a canvas last given a 192 dpi one", 192, 96, -16},
      {"a font scaled to 144 dpi", 96, 144, -24},
  };
  TTextCanvas reference;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TTextCanvas t;
    // The canvas font's resolution is set before the other font is assigned.
    t.Canvas.Font().SetPixelsPerInch(row.CanvasDpi);
    TFont font;
    font.SetPixelsPerInch(row.FontDpi);
    font.SetHeight(row.Height);
    // The test expects the assigned font's pixel height to carry over unchanged; for example a -32
    // font at 192 dpi stays -32 on a 96 dpi canvas, whereas TFont::Assign between resolutions
    // keeps the point size instead.
    t.Canvas.SetFont(&font);
    EXPECT_EQ(t.Canvas.Font().Height(), row.Height);
    // Equal widths against a reference canvas at the same pixel height show the text is laid out
    // at that height.
    reference.Canvas.Font().SetHeight(row.Height);
    EXPECT_EQ(t.Canvas.TextWidth("abc def"), reference.Canvas.TextWidth("abc def"));
  }
}

TEST(CanvasText, CalcRectMeasuresWithoutDrawing) {
  TTextCanvas t;
  const int w = t.Canvas.TextWidth("Speakers"), h = t.Canvas.TextHeight("");
  const TRect single =
      t.Canvas.TextRect({5, 6, 7, 8}, "Speakers", {TTextFormat::tfCalcRect, TTextFormat::tfSingleLine});
  EXPECT_EQ(Show(single), Show(TRect::FromBounds(5, 6, w, h)));
  EXPECT_TRUE(InkBounds(t.Bitmap, clWhite).IsEmpty());

  // A box 60 wide and 0 tall: word wrapping grows it to at least three whole lines and never wider
  // than 60.
  const TRect lines = t.Canvas.TextRect({0, 0, 60, 0}, "one two three four five six",
                                        {TTextFormat::tfCalcRect, TTextFormat::tfWordBreak});
  EXPECT_LE(lines.Width(), 60);
  EXPECT_GE(lines.Height(), 3 * h);
  EXPECT_EQ(lines.Height() % h, 0) << "whole lines";

  const TRect cut = t.Canvas.TextRect({0, 0, 60, 20}, "one two three four five six",
                                      {TTextFormat::tfCalcRect, TTextFormat::tfSingleLine, TTextFormat::tfEndEllipsis});
  EXPECT_LE(cut.Width(), 60);
  EXPECT_GT(cut.Width(), 30);
}

TEST(CanvasText, WordBreakWrapsInsideTheRectangle) {
  TTextCanvas t;
  const TRect box{10, 5, 90, 75};
  // The box is 80 by 70, too narrow for the whole phrase on one line, so the ink must wrap onto
  // more than two lines and stay inside.
  t.Canvas.TextRect(box, "one two three four five", {TTextFormat::tfWordBreak});
  const TRect ink = InkBounds(t.Bitmap, clWhite);
  EXPECT_TRUE(Inside(ink, box)) << Show(ink);
  EXPECT_GT(ink.Height(), 2 * t.Canvas.TextHeight(""));
}

TEST(CanvasText, SolidBrushFillsTheLineBoxBehindTextOut) {
  TTextCanvas t;
  // Setting a colour on the fixture's clear brush makes it solid again, so TextOut paints the
  // whole line box yellow behind the glyphs.
  t.Canvas.Brush().SetColor(clYellow);
  t.Canvas.TextOut(12, 7, "Volume");
  const TRect box = TRect::FromBounds(12, 7, t.Canvas.TextWidth("Volume"), t.Canvas.TextHeight(""));
  // The ink is exactly the line box: text width by line height from 12,7.
  EXPECT_EQ(Show(InkBounds(t.Bitmap, clWhite)), Show(box));
  EXPECT_EQ(PixelAt(t.Bitmap, box.Left, box.Top), PixelOf(clYellow));
  // TextOut leaves the pen at the right end of the text on the same baseline row.
  EXPECT_EQ(t.Canvas.PenPos(), (TPoint{box.Right, 7}));
}

TEST(CanvasText, TextIsGreyScaleAntiAliasedInTheFontsColour) {
  TTextCanvas t;
  t.Canvas.Font().SetColor(clRed);
  t.Canvas.TextOut(5, 5, "Sound");
  // solid counts fully inked pixels (green 0), partial counts blended edge pixels.
  int solid = 0, partial = 0;
  for (int y = 0; y < t.Bitmap.Height(); ++y)
    for (int x = 0; x < t.Bitmap.Width(); ++x) {
      const TPixel p = PixelAt(t.Bitmap, x, y);
      if (p == PixelOf(clWhite)) continue;
      // Red over white: red stays full, green and blue drop together.
      ASSERT_EQ(p.R, 255);
      ASSERT_EQ(p.G, p.B) << "no colour fringes";
      (p.G == 0 ? solid : partial)++;
    }
  EXPECT_GT(solid, 0);
  EXPECT_GT(partial, 10);
}

TEST(CanvasText, StylesChangeTheInk) {
  TTextCanvas plain, underlined, bold;
  underlined.Canvas.Font().SetStyle({TFontStyle::fsUnderline});
  bold.Canvas.Font().SetStyle({TFontStyle::fsBold});
  plain.Canvas.TextOut(5, 5, "ace");
  underlined.Canvas.TextOut(5, 5, "ace");
  EXPECT_GT(InkBounds(underlined.Bitmap, clWhite).Bottom, InkBounds(plain.Bitmap, clWhite).Bottom);
  // Bold is only measured here: the same text must come out wider.
  EXPECT_GT(bold.Canvas.TextWidth("ace ace"), plain.Canvas.TextWidth("ace ace"));
}

TEST(CanvasText, UserInterfaceFontIsDrawnWithItsStandIn) {
  if (!FontInstalled("Open Sans")) GTEST_SKIP() << "Open Sans is not installed";
  TTextCanvas ui, standIn;
  ui.Canvas.Font().SetName("Segoe UI");
  standIn.Canvas.Font().SetName("Open Sans");
  ui.Canvas.TextOut(3, 3, "Volume mixer");
  standIn.Canvas.TextOut(3, 3, "Volume mixer");
  // Mask marks white pixels, so equal masks mean the two fonts drew the same pixels.
  EXPECT_EQ(Mask(ui.Bitmap, clWhite), Mask(standIn.Bitmap, clWhite));
  EXPECT_EQ(ui.Canvas.TextWidth("Volume mixer"), standIn.Canvas.TextWidth("Volume mixer"));
}

// Every icon the program uses must come out of the stand-in font as a real
// glyph. A code point the font lacks is drawn as a substitute box (or not
// at all), which is what an unmapped private-use code point looks like.
TEST(CanvasText, EveryMappedIconGlyphIsInTheIconFont) {
  if (!FontInstalled("Material Icons")) GTEST_SKIP() << "Material Icons is not installed";
  struct Icon {
    const char* text;
    const char* name;
  } icons[] = {{"\uE115", "settings"},      {"\uE15D", "volume"},       {"\uE198", "mute"},
               {"\uE70D", "chevron down"},  {"\uE734", "outline star"}, {"\uE73E", "check"},
               {"\uE76C", "chevron right"}, {"\uE7F5", "speakers"},     {"\uE915", "radio bullet"},
               {"\uE93C", "music album"}};
  // Renders Text at a 32-pixel em at 8,8 in a 48x48 bitmap, marks pixels whose green is below 128
  // (dark ink on white) and returns the measured width.
  auto draw = [](const char* FontName, const char* Text, std::vector<std::string>* Out) {
    TTextCanvas t(48, 48);
    t.Canvas.Font().SetName(FontName);
    t.Canvas.Font().SetHeight(-32);
    t.Canvas.TextOut(8, 8, Text);
    *Out = Mask(t.Bitmap, [](const TPixel& P) { return P.G < 128; });
    return t.Canvas.TextWidth(Text);
  };
  std::vector<std::string> missing;
  // The mask of this code point is kept as the reference shape that no mapped icon may match.
  draw("Segoe Fluent Icons", "\U000F0000", &missing);
  // Every icon is checked under both program font names.
  for (const char* fontName : {"Segoe Fluent Icons", "Segoe MDL2 Assets"})
    for (const Icon& icon : icons) {
      SCOPED_TRACE(std::string(fontName) + ": " + icon.name);
      std::vector<std::string> glyph;
      const int width = draw(fontName, icon.text, &glyph);
      int ink = 0;
      // Counts the marked pixels across all rows.
      for (const auto& row : glyph) ink += static_cast<int>(std::count(row.begin(), row.end(), '#'));
      EXPECT_GT(ink, 20) << "visible ink";
      EXPECT_NE(glyph, missing) << "not the missing-glyph box";
      // The icon font's glyphs are one em wide; substitute boxes are not.
      EXPECT_EQ(width, 32);
    }
}
