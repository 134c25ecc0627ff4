/*
 * Checks the text helpers by drawing onto a 300x200 white bitmap and measuring where the ink
 * lands. The fixture sets a clear brush and a black font of height -16. Ink() returns the bounds
 * of every non-white pixel, so placement, clipping, padding and wrapping are all judged from that
 * rectangle. WrapTextLines and GetTextRect are checked on the lines and rectangles they return,
 * without drawing. FitFontHeight is compared with FitOneByOne, a plain one-pixel-at-a-time search
 * kept here as the reference, across boxes, fonts, styles and repeated calls.
 */
#include <gtest/gtest.h>

#include "platform/graphics/CanvasTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "toolkit/drawing/TextDrawing.h"

using namespace gfxtest;

namespace {
class TextDrawingTest : public ::testing::Test {
 protected:
  // Runs once per test from the framework and again by hand for each row in
  // FitFontHeightAgreesWithTheOneByOneSearch, so it rebuilds the bitmap and every font setting
  // from scratch.
  void SetUp() override {
    Target = std::make_unique<TBitmap>(300, 200, TPixelFormat::pf24bit);
    Fill(*Target, clWhite);
    // A clear brush keeps the text from painting a background box, so Ink() covers only the
    // glyphs.
    Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    Canvas().Font().SetName("Segoe UI");
    Canvas().Font().SetHeight(-16);
    Canvas().Font().SetColor(clBlack);
  }
  TCanvas& Canvas() { return Target->Canvas(); }
  // Bounds of every pixel not equal to clWhite; empty when nothing has been drawn.
  TRect Ink() { return InkBounds(*Target, clWhite); }
  std::unique_ptr<TBitmap> Target;
};
}  // namespace

TEST_F(TextDrawingTest, OneLineIsPlacedByTheAlignmentFlags) {
  const TRect box{50, 40, 250, 160};
  struct Case {
    const char* name;
    FXTextFlags flags;
    int horizontal;  // -1 left, 0 centre, 1 right
    int vertical;    // -1 top, 0 centre, 1 bottom
  } cases[] = {
      {"left top", {}, -1, -1},
      {"centre", {FXTextFlag::Center, FXTextFlag::VerticalCenter}, 0, 0},
      {"right bottom", {FXTextFlag::Right, FXTextFlag::Bottom}, 1, 1},
      {"left bottom", {FXTextFlag::Left, FXTextFlag::Bottom}, -1, 1},
      {"right top", {FXTextFlag::Right, FXTextFlag::Top}, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case redraws on a fresh white bitmap, because ink left from the previous case would
    // widen the bounds.
    Fill(*Target, clWhite);
    DrawTextRect(Canvas(), box, "Volume", c.flags, 0);
    const TRect ink = Ink();
    ASSERT_FALSE(ink.IsEmpty());
    // Gaps between the ink and each side of the box; a small gap means the text hugs that side.
    const int leftGap = ink.Left - box.Left, rightGap = box.Right - ink.Right;
    const int topGap = ink.Top - box.Top, bottomGap = box.Bottom - ink.Bottom;
    if (c.horizontal < 0) {
      // Horizontal tolerances are 4 pixels and vertical ones 10, because glyph ink sits inside a
      // taller line and cannot reach the top or bottom edge exactly.
      EXPECT_LT(leftGap, 4);
    }
    if (c.horizontal > 0) {
      EXPECT_LT(rightGap, 4);
    }
    if (c.horizontal == 0) {
      // Centring is checked by comparing the two opposing gaps, not by an absolute position.
      EXPECT_NEAR(leftGap, rightGap, 3);
    }
    if (c.vertical < 0) {
      EXPECT_LT(topGap, 10);
    }
    if (c.vertical > 0) {
      EXPECT_LT(bottomGap, 10);
    }
    if (c.vertical == 0) {
      EXPECT_NEAR(topGap, bottomGap, 4);
    }
  }
}

TEST_F(TextDrawingTest, NoClipLetsALineRunPastTheRectangle) {
  const TRect narrow{20, 20, 60, 60};
  // Without flags the line is clipped to the 40-pixel-wide rectangle, so no ink passes its right
  // edge at 60.
  DrawTextRect(Canvas(), narrow, "a long line of text", {}, 0);
  EXPECT_LE(Ink().Right, narrow.Right);
  Fill(*Target, clWhite);
  DrawTextRect(Canvas(), narrow, "a long line of text", {FXTextFlag::NoClip}, 0);
  // With NoClip the same text must run at least 20 pixels past that edge.
  EXPECT_GT(Ink().Right, narrow.Right + 20);
}

TEST_F(TextDrawingTest, PaddingShrinksTheRectangleAndEmptyTextDrawsNothing) {
  // Empty text drawn over the whole canvas leaves it untouched.
  DrawTextRect(Canvas(), {0, 0, 300, 200}, "", {}, 0);
  EXPECT_TRUE(Ink().IsEmpty());
  // Padding of 30 moves the drawing area in from every side, so the ink starts no nearer than 30
  // to the left and the top.
  DrawTextRect(Canvas(), {0, 0, 300, 200}, "Pad", {}, 30);
  EXPECT_GE(Ink().Left, 30);
  EXPECT_GE(Ink().Top, 30);
}

TEST_F(TextDrawingTest, WrapsAtSpacesAndCarriageReturns) {
  // Width of one word with its trailing space; a box twice this wide fits exactly two such words.
  const int wordWidth = Canvas().TextWidth("aaa ");
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"carriage return", "a\rb", 1000, {"a", "b"}},
      {"a word wider than the box", "unbreakable", 5, {"", "unbreakable"}},
      {"two words a line", "aaa aaa aaa", 2 * wordWidth, {"aaa aaa ", "aaa"}},
      {"fits on one line", "aaa aaa", 1000, {"aaa aaa"}},
      {"double space is an empty word", "a  b", 1000, {"a  b"}},
      {"return after a space", "a \rb", 1000, {"a ", "b"}},
      {"leading return", "\rb", 1000, {"", "b"}},
  };
  for (const Case& c : cases) {
    // In these cases trailing spaces stay on the line they end, a word wider than the box is
    // preceded by an empty line, and each carriage return, even a leading one, starts a new line.
    // Only the rectangle's width varies.
    EXPECT_EQ(WrapTextLines(Canvas(), c.text, TRect{0, 0, c.width, 100}), c.lines) << c.name;
  }
}

TEST_F(TextDrawingTest, AutoWrapsOnlyWhatIsTooWide) {
  // Height of one line, the unit for telling one line from several.
  const int lineHeight = TextLineHeight(Canvas(), "x");
  DrawTextRect(Canvas(), {10, 10, 290, 190}, "short text", {FXTextFlag::Auto}, 0);
  // With Auto, text that fits stays on a single line.
  EXPECT_LT(Ink().Height(), lineHeight + 2);
  Fill(*Target, clWhite);
  DrawTextRect(Canvas(), {10, 10, 110, 190}, "a longer text that needs several lines", {FXTextFlag::Auto}, 0);
  // In a 100-pixel-wide box the longer text wraps to more than two lines and stays within the
  // right edge, with 2 pixels of slack.
  EXPECT_GT(Ink().Height(), 2 * lineHeight);
  EXPECT_LE(Ink().Right, 110 + 2);
}

TEST_F(TextDrawingTest, WrappedBlocksAreCentredOrBottomAligned) {
  const TRect box{0, 0, 120, 190};
  const std::string text = "one two three four five six";
  // Same text and box in three vertical alignments; GetTextRect only measures, so the three
  // rectangles can be compared before anything is drawn.
  const TRect top = GetTextRect(Canvas(), box, text, {FXTextFlag::WordWrap}, 0);
  const TRect middle = GetTextRect(Canvas(), box, text, {FXTextFlag::WordWrap, FXTextFlag::VerticalCenter}, 0);
  const TRect bottom = GetTextRect(Canvas(), box, text, {FXTextFlag::WordWrap, FXTextFlag::Bottom}, 0);
  EXPECT_EQ(top.Top, 0);
  EXPECT_EQ(top.Height(), middle.Height());
  // The centred block starts half the spare height down: in a box 190 high with a block of height
  // h, at (190 - h) / 2, within 1 pixel.
  EXPECT_NEAR(middle.Top, (box.Height() - middle.Height()) / 2, 1);
  EXPECT_EQ(bottom.Bottom, box.Bottom);
  // Drawing puts the ink inside the measured block.
  DrawTextRect(Canvas(), box, text, {FXTextFlag::WordWrap, FXTextFlag::Bottom}, 0);
  // The ink of the bottom-aligned drawing lies within the rectangle GetTextRect reported for it.
  EXPECT_GE(Ink().Top, bottom.Top);
  EXPECT_LE(Ink().Bottom, bottom.Bottom);
  // On one line the rectangle comes back as it is.
  EXPECT_EQ(GetTextRect(Canvas(), box, "x", {}, 0), box);
}

TEST_F(TextDrawingTest, LineHeightOfAnEmptyTextIsThatOfABar) {
  // An empty string still measures as one line, as tall as a single bar character.
  EXPECT_GT(TextLineHeight(Canvas(), ""), 0);
  EXPECT_EQ(TextLineHeight(Canvas(), ""), TextLineHeight(Canvas(), "|"));
}

TEST_F(TextDrawingTest, FitFontHeightFindsTheLargestGlyphThatFits) {
  // FitFontHeight returns the fitting height and also leaves the font set to it; heights here are
  // negative, and a more negative height gives larger text.
  Canvas().Font().SetName("Segoe Fluent Icons");
  const std::string glyph = "\xEE\x85\x9D";  // U+E15D, the volume glyph
  const int height = FitFontHeight(Canvas(), glyph, 30, 30);
  // A 30x30 box takes the glyph to a height below -10.
  EXPECT_LT(height, -10);
  EXPECT_EQ(Canvas().Font().Height(), height);
  TSize fits = Canvas().TextExtent(glyph);
  EXPECT_LE(fits.cx, 30);
  EXPECT_LE(fits.cy, 30);
  // height - 1 is one step larger, and at that size the glyph must reach or cross the box in at
  // least one direction.
  Canvas().Font().SetHeight(height - 1);
  TSize bigger = Canvas().TextExtent(glyph);
  // The search stops growing once the glyph reaches the box, so one pixel
  // larger touches or passes its edge.
  EXPECT_TRUE(bigger.cx >= 30 || bigger.cy >= 30);
  // The glyph draws visible ink at that size.
  Canvas().Font().SetHeight(height);
  Canvas().TextOut(0, 0, glyph);
  EXPECT_FALSE(Ink().IsEmpty());

  Canvas().Font().SetHeight(-20);
  EXPECT_EQ(FitFontHeight(Canvas(), "", 30, 30), 0);
  EXPECT_EQ(Canvas().Font().Height(), -20) << "an empty text leaves the font alone";
  // With no width nothing fits, so the answer is 1, the same height FitOneByOne stops at once it
  // has shrunk all the way.
  EXPECT_EQ(FitFontHeight(Canvas(), glyph, 0, 30), 1);
}

// The height the fit is defined by: every height from 11 up, one by one,
// until the text no longer has room, then down until it fits.
int FitOneByOne(TCanvas& Canvas, const std::string& Text, int MaxWidth, int MaxHeight) {
  // Grows the font one pixel at a time from -10 while the text stays strictly inside both limits,
  // then steps back until it fits or the height reaches 1. Both loops run at least once: the first
  // always measures -11, and the second always undoes at least one step, so a height at which the
  // text exactly reaches a limit is never the answer. Example with MaxWidth 0: the first loop
  // stops at -11, and the second climbs through -10, -9 and onwards until it stops at 1.
  TFont& font = Canvas.Font();
  font.SetHeight(-10);
  TSize size;
  do {
    font.SetHeight(font.Height() - 1);
    size = Canvas.TextExtent(Text);
  } while (size.cx < MaxWidth && size.cy < MaxHeight);
  do {
    font.SetHeight(font.Height() + 1);
    size = Canvas.TextExtent(Text);
  } while (!((size.cx <= MaxWidth && size.cy <= MaxHeight) || font.Height() == 1));
  return font.Height();
}

TEST_F(TextDrawingTest, FitFontHeightAgreesWithTheOneByOneSearch) {
  struct Row {
    const char* Name;
    const char* Font;
    std::string Text;
    int MaxWidth, MaxHeight;
  };
  const std::string glyph = "\xEE\x85\x9D";
  const Row rows[] = {
      {"a row's icon box", "Segoe Fluent Icons", glyph, 26, 26},
      {"a large box", "Segoe Fluent Icons", glyph, 200, 200},
      {"a wide, low box: the height decides", "Segoe Fluent Icons", glyph, 300, 18},
      {"a tall, narrow box: the width decides", "Segoe Fluent Icons", glyph, 18, 300},
      {"no room even at 11: smaller heights", "Segoe Fluent Icons", glyph, 9, 9},
      {"no width at all", "Segoe Fluent Icons", glyph, 0, 30},
      {"text in the interface font", "Segoe UI", "Volume", 80, 40},
      {"a box just above the start height", "Segoe UI", "Ag", 200, 16},
  };
  for (const Row& row : rows) {
    // Calls SetUp again so each row starts with a new bitmap and the fixture's font before its own
    // font name is set.
    SetUp();  // a fresh canvas per row
    Canvas().Font().SetName(row.Font);
    const int expected = FitOneByOne(Canvas(), row.Text, row.MaxWidth, row.MaxHeight);
    // Moved to -40 so FitFontHeight cannot simply hand back the height FitOneByOne left on the
    // font.
    Canvas().Font().SetHeight(-40);
    EXPECT_EQ(FitFontHeight(Canvas(), row.Text, row.MaxWidth, row.MaxHeight), expected) << row.Name;
    EXPECT_EQ(Canvas().Font().Height(), expected) << row.Name;
    // Asked again, with the font left at another height meanwhile, it
    // gives the same answer and sets the font to it.
    Canvas().Font().SetHeight(-40);
    EXPECT_EQ(FitFontHeight(Canvas(), row.Text, row.MaxWidth, row.MaxHeight), expected) << row.Name << ", again";
    EXPECT_EQ(Canvas().Font().Height(), expected) << row.Name << ", again";
  }
}

TEST_F(TextDrawingTest, FitFontHeightTellsFontsApart) {
  // The same text in the same box fits at different heights in fonts of
  // different widths: a remembered answer belongs to its font.
  const std::string text = "WWWW";
  Canvas().Font().SetName("Segoe UI");
  // sans is fitted first, so a reused answer would give the wrong result for the other font that
  // follows.
  const int sans = FitFontHeight(Canvas(), text, 120, 100);
  Canvas().Font().SetName("monospace");
  const int expected = FitOneByOne(Canvas(), text, 120, 100);
  EXPECT_EQ(FitFontHeight(Canvas(), text, 120, 100), expected);
  Canvas().Font().SetName("Segoe UI");
  // Same name in bold: the width changes again, so style must also separate one remembered answer
  // from another.
  Canvas().Font().SetStyle({TFontStyle::fsBold});
  const int boldExpected = FitOneByOne(Canvas(), text, 120, 100);
  EXPECT_EQ(FitFontHeight(Canvas(), text, 120, 100), boldExpected);
  EXPECT_NE(sans, expected) << "the two fonts should differ for this test to tell anything";
}
