#include <gtest/gtest.h>

#include "platform/graphics/CanvasTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "toolkit/drawing/TextDrawing.h"

using namespace gfxtest;

namespace {
class TextDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Target = std::make_unique<TBitmap>(300, 200, TPixelFormat::pf24bit);
    Fill(*Target, clWhite);
    Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    Canvas().Font().SetName("Segoe UI");
    Canvas().Font().SetHeight(-16);
    Canvas().Font().SetColor(clBlack);
  }
  TCanvas& Canvas() { return Target->Canvas(); }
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
    Fill(*Target, clWhite);
    DrawTextRect(Canvas(), box, "Volume", c.flags, 0);
    const TRect ink = Ink();
    ASSERT_FALSE(ink.IsEmpty());
    const int leftGap = ink.Left - box.Left, rightGap = box.Right - ink.Right;
    const int topGap = ink.Top - box.Top, bottomGap = box.Bottom - ink.Bottom;
    if (c.horizontal < 0) {
      EXPECT_LT(leftGap, 4);
    }
    if (c.horizontal > 0) {
      EXPECT_LT(rightGap, 4);
    }
    if (c.horizontal == 0) {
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
  DrawTextRect(Canvas(), narrow, "a long line of text", {}, 0);
  EXPECT_LE(Ink().Right, narrow.Right);
  Fill(*Target, clWhite);
  DrawTextRect(Canvas(), narrow, "a long line of text", {FXTextFlag::NoClip}, 0);
  EXPECT_GT(Ink().Right, narrow.Right + 20);
}

TEST_F(TextDrawingTest, PaddingShrinksTheRectangleAndEmptyTextDrawsNothing) {
  DrawTextRect(Canvas(), {0, 0, 300, 200}, "", {}, 0);
  EXPECT_TRUE(Ink().IsEmpty());
  DrawTextRect(Canvas(), {0, 0, 300, 200}, "Pad", {}, 30);
  EXPECT_GE(Ink().Left, 30);
  EXPECT_GE(Ink().Top, 30);
}

TEST_F(TextDrawingTest, WrapsAtSpacesAndCarriageReturns) {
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
    EXPECT_EQ(WrapTextLines(Canvas(), c.text, TRect{0, 0, c.width, 100}), c.lines) << c.name;
  }
}

TEST_F(TextDrawingTest, AutoWrapsOnlyWhatIsTooWide) {
  const int lineHeight = TextLineHeight(Canvas(), "x");
  DrawTextRect(Canvas(), {10, 10, 290, 190}, "short text", {FXTextFlag::Auto}, 0);
  EXPECT_LT(Ink().Height(), lineHeight + 2);
  Fill(*Target, clWhite);
  DrawTextRect(Canvas(), {10, 10, 110, 190}, "a longer text that needs several lines", {FXTextFlag::Auto}, 0);
  EXPECT_GT(Ink().Height(), 2 * lineHeight);
  EXPECT_LE(Ink().Right, 110 + 2);
}

TEST_F(TextDrawingTest, WrappedBlocksAreCentredOrBottomAligned) {
  const TRect box{0, 0, 120, 190};
  const std::string text = "one two three four five six";
  const TRect top = GetTextRect(Canvas(), box, text, {FXTextFlag::WordWrap}, 0);
  const TRect middle = GetTextRect(Canvas(), box, text, {FXTextFlag::WordWrap, FXTextFlag::VerticalCenter}, 0);
  const TRect bottom = GetTextRect(Canvas(), box, text, {FXTextFlag::WordWrap, FXTextFlag::Bottom}, 0);
  EXPECT_EQ(top.Top, 0);
  EXPECT_EQ(top.Height(), middle.Height());
  EXPECT_NEAR(middle.Top, (box.Height() - middle.Height()) / 2, 1);
  EXPECT_EQ(bottom.Bottom, box.Bottom);
  // Drawing puts the ink inside the measured block.
  DrawTextRect(Canvas(), box, text, {FXTextFlag::WordWrap, FXTextFlag::Bottom}, 0);
  EXPECT_GE(Ink().Top, bottom.Top);
  EXPECT_LE(Ink().Bottom, bottom.Bottom);
  // On one line the rectangle comes back as it is.
  EXPECT_EQ(GetTextRect(Canvas(), box, "x", {}, 0), box);
}

TEST_F(TextDrawingTest, LineHeightOfAnEmptyTextIsThatOfABar) {
  EXPECT_GT(TextLineHeight(Canvas(), ""), 0);
  EXPECT_EQ(TextLineHeight(Canvas(), ""), TextLineHeight(Canvas(), "|"));
}

TEST_F(TextDrawingTest, FitFontHeightFindsTheLargestGlyphThatFits) {
  Canvas().Font().SetName("Segoe Fluent Icons");
  const std::string glyph = "\xEE\x85\x9D";  // U+E15D, the volume glyph
  const int height = FitFontHeight(Canvas(), glyph, 30, 30);
  EXPECT_LT(height, -10);
  EXPECT_EQ(Canvas().Font().Height(), height);
  TSize fits = Canvas().TextExtent(glyph);
  EXPECT_LE(fits.cx, 30);
  EXPECT_LE(fits.cy, 30);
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
  EXPECT_EQ(FitFontHeight(Canvas(), glyph, 0, 30), 1);
}
