// Where the button puts its icon and its text, and how its lengths follow
// the resolution and values read from stored forms.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "tests/toolkit/controls/ButtonTestFixture.h"

namespace {

TEST_F(ButtonTest, TheIconAndTheTextShareTheCaptionArea) {
  // A caption area of 100 x 40: the button is 16 wider and higher (inset 8 a side).
  TBitmap scratch(1, 1);
  scratch.Canvas().SetFont(Button->Font());
  const int th = scratch.Canvas().TextHeight("ABC...");
  struct Row {
    const char* Name;
    FXDrawLayout Layout;
    std::string Text;
    bool ShowText;
    bool WordWrap;
    std::function<void(const FXButton&, int TextWidth)> Check;
  };
  const Row rows[] = {
      {"icon alone, centred", FXDrawLayout::Left, "", false, true,
       [](const FXButton& B, int) {
         EXPECT_EQ(B.ImageRect().Left, 8 + 40);
         EXPECT_EQ(B.ImageRect().Width(), 20);
         EXPECT_EQ(B.ImageRect().Top, 8 + 10);
       }},
      {"icon left of the text, both centred", FXDrawLayout::Left, "Mute", true, true,
       [](const FXButton& B, int Tw) {
         const int x = 8 + static_cast<int>(Round((100 - Tw - 20) / 2.0));
         EXPECT_EQ(B.ImageRect().Left, x);
         EXPECT_EQ(B.TheTextRect().Left, x + 25);
         EXPECT_EQ(B.TheTextRect().Width(), Tw);
         EXPECT_TRUE(B.TextDrawFlags().Contains(FXTextFlag::VerticalCenter));
       }},
      {"icon right of the text", FXDrawLayout::Right, "Mute", true, true,
       [](const FXButton& B, int Tw) {
         EXPECT_EQ(B.ImageRect().Left, B.TheTextRect().Left + Tw + 5);
       }},
      {"a text too wide gets the rest and wraps", FXDrawLayout::Left, "Applications playing sound now", true, true,
       [](const FXButton& B, int) {
         EXPECT_EQ(B.ImageRect().Left, 8);
         EXPECT_EQ(B.TheTextRect().Width(), 100 - 20);
         EXPECT_TRUE(B.TextDrawFlags().Contains(FXTextFlag::WordWrap));
       }},
      {"without WordWrap it does not wrap", FXDrawLayout::Left, "Applications playing sound now", true, false,
       [](const FXButton& B, int) { EXPECT_FALSE(B.TextDrawFlags().Contains(FXTextFlag::WordWrap)); }},
      {"icon above the text", FXDrawLayout::Top, "Mute", true, true,
       [th](const FXButton& B, int) {
         EXPECT_EQ(B.ImageRect().Left, 8 + 40);
         EXPECT_EQ(B.TheTextRect().Top, B.ImageRect().Top + 20 + 5);
         EXPECT_EQ(B.TheTextRect().Height(), 40 - 20 < th ? 20 : th);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    const auto icon = SolidIcon(Red);
    Button->SetImage(icon.get());
    Button->SetImageScale(20.0 / th);
    Button->SetBounds(0, 0, 116, 56);
    Button->SetImageLayout(row.Layout);
    Button->SetText(row.Text);
    Button->SetShowText(row.ShowText);
    Button->SetWordWrap(row.WordWrap);
    ASSERT_EQ(Button->CaptionRect(), (TRect{8, 8, 108, 48}));
    row.Check(*Button, scratch.Canvas().TextWidth(row.Text));
  }
}

TEST_F(ButtonTest, ScalingScalesTheLineWidthAndMarginButNotTheIconRatio) {
  Button->SetMargin(3);
  Button->SetImageScale(1.25);
  Show(Form);
  WindowOf(*Form).ChangeDpi(144);
  EXPECT_EQ(Button->Margin(), 4) << "Round(3 * 1.5), halves to even";
  EXPECT_DOUBLE_EQ(Button->LineWidth(), 4.5);
  EXPECT_DOUBLE_EQ(Button->ImageScale(), 1.25) << "the text height it multiplies grows already";
  EXPECT_DOUBLE_EQ(Button->BorderWidth(), 1.5);
  Button->UpdateTheme(false);
  EXPECT_DOUBLE_EQ(Button->BorderWidth(), 1.5) << "a theme update keeps the scaled outline";
}

// The window's mute buttons: a glyph in a 40 px square with the stored text
// "Button", which has no room at 96 dpi. At any other resolution it must
// have none either (the spaces around the caption grew with the line width
// and the font only, and a piece of the text showed at 192 dpi).
TEST_F(ButtonTest, AnIconButtonWithoutRoomForItsTextShowsNoneOfItAtAnyResolution) {
  struct Row {
    const char* Name;
    int Dpi;
  };
  const Row rows[] = {{"96 dpi", 96}, {"120 dpi", 120}, {"144 dpi", 144}, {"192 dpi", 192}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    const auto icon = SolidIcon(Red);
    Button->SetImage(icon.get());
    Button->SetImageScale(1.15);
    Button->SetLineWidth(3.0);
    Button->Font()->SetHeight(-16);
    Button->SetText("Button");
    Button->SetBounds(10, 40, 40, 40);
    Show(Form);
    WindowOf(*Form).ChangeDpi(row.Dpi);
    const auto scaled = [&](int Value) { return MulDiv(Value, row.Dpi, 96); };
    ASSERT_EQ(Button->Width(), scaled(40));
    EXPECT_LE(Button->TheTextRect().Width(), 0) << "text rectangle " << Button->TheTextRect().Left << ".."
                                                << Button->TheTextRect().Right;
    // The caption keeps its share of the button.
    EXPECT_NEAR(Button->CaptionRect().Width(), scaled(24), 1);
  }
}

// Stored forms may hold any double (found by fuzzing: the layout rounded
// them into integers beyond their range). Values beyond any screen are held
// at 2^20 pixels, and a value that is not a number counts as none.
TEST_F(ButtonTest, LineWidthAndImageScaleAreHeldWhereTheLayoutCanUseThem) {
  const struct {
    const char* Name;
    double Given;
    double Held;
  } rows[] = {
      {"ordinary", 2.5, 2.5},
      {"beyond any screen", 1e300, 1 << 20},
      {"infinite", HUGE_VAL, 1 << 20},
      {"negative infinity", -HUGE_VAL, -(1 << 20)},
      {"not a number", std::nan(""), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetLineWidth(row.Given);
    Button->SetImageScale(row.Given);
    EXPECT_EQ(Button->LineWidth(), row.Held);
    EXPECT_EQ(Button->ImageScale(), row.Held);
  }
}

}  // namespace
