// The toolkit's tooltips on the headless host: their size for a text, the
// light and dark colours (pixels), the soft shadow of a translucent window
// where the desktop composites windows and none where it does not, and the
// tooltip as the application's hint window, chosen by the theme.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/ApplicationHints.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Tooltip.h"
#include "toolkit/controls/TooltipClass.h"
#include "toolkit/controls/TooltipDark.h"
#include "toolkit/controls/TooltipLight.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

// Fixture for the tooltip tests. It installs a manual clock on the application, so hint pauses
// pass only when a test advances time, and it owns every tooltip made through MakeTooltip.
class TooltipTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    // The clock is installed after the base set-up has run. TearDown removes it only after the
    // base teardown, so that teardown still runs with this clock.
    Application().SetClock(&Clock);
  }
  void TearDown() override {
    // The tooltips are destroyed before the base teardown. The hint window class is reset to none,
    // so a class chosen by one test does not carry into the next.
    Tips.clear();
    ApplicationHints().SetHintWindowClass(nullptr);
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
  }

  template <class T>
  T* MakeTooltip() {
    // The ownerless form is kept as a unique_ptr<THintWindow>, so T must derive from THintWindow.
    // The static_cast back to T is valid because the element was just created as a T. The returned
    // pointer lives until TearDown clears Tips.
    Tips.push_back(std::unique_ptr<THintWindow>(NewForm<T>(nullptr)));
    return static_cast<T*>(Tips.back().get());
  }
  // Shows Text in Tip with its body's top-left corner at At (screen pixels).
  static THeadlessWindow& ShowAt(FXCustomTooltip& Tip, TPoint At, const std::string& Text) {
    // CalcHintRect returns a rectangle at the origin (the first test checks this), sized for Text
    // within 1000 pixels, so short texts stay on one line. Offsetting moves it to At. For example,
    // an 80 x 30 rect offset by {300, 300} becomes {300, 300, 380, 330}.
    TRect rect = Tip.CalcHintRect(1000, Text);
    rect.Offset(At.X, At.Y);
    Tip.ActivateHint(rect, Text);
    // Pending messages are processed so the tooltip is painted before its window's pixels are
    // read.
    Application().ProcessMessages();
    return WindowOf(Tip);
  }
  // The width and line height of Text in a tooltip's font.
  static TSize Measure(FXCustomTooltip& Tip, const std::string& Text) {
    // The 1 x 1 bitmap only lends a canvas on which the tooltip's font can measure Text.
    TBitmap scratch(1, 1);
    scratch.Canvas().SetFont(Tip.Font());
    return {scratch.Canvas().TextWidth(Text), scratch.Canvas().TextHeight(Text)};
  }

  TManualClock Clock{1000};
  // Each tooltip made through MakeTooltip is kept here.
  std::vector<std::unique_ptr<THintWindow>> Tips;
};

TEST_F(TooltipTest, ItsSizeIsTheTextsPlusTheMarginsAndTheOutline) {
  struct Row {
    const char* Name;
    std::string Text;
    int MaxWidth;
    uint8_t Border;
    // A Lines value of 0 switches the check from exact sizes to wrapping bounds.
    int Lines;  // 0: more than one
  };
  const Row rows[] = {
      {"a short hint", "Volume", 200, 2, 1},
      {"no outline: margins of 7 and 5", "Volume", 200, 0, 1},
      {"a long hint wraps", "The level of every application playing sound on this device", 200, 2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto* tip = MakeTooltip<FXLightTooltip>();
    tip->SetBorderThickness(row.Border);
    const TSize text = Measure(*tip, row.Text);
    const TRect rect = tip->CalcHintRect(row.MaxWidth, row.Text);
    // There is a margin of 7 across and 5 down, plus the outline, on each side. With Border 2,
    // chromeX = (7 + 2) * 2 = 18 and chromeY = (5 + 2) * 2 = 14, so text 50 x 16 gives a 68 x 30
    // tooltip. With Border 0 they are 14 and 10.
    const int chromeX = (7 + row.Border) * 2, chromeY = (5 + row.Border) * 2;
    EXPECT_EQ(rect.TopLeft(), (TPoint{0, 0}));
    if (row.Lines == 1) {
      EXPECT_EQ(rect.Width(), text.cx + chromeX);
      EXPECT_EQ(rect.Height(), text.cy + chromeY);
    } else {
      // The wrapped text may not exceed MaxWidth, and the height must hold at least two lines.
      // Height minus chrome must be a whole multiple of the line height, so no line is cut.
      EXPECT_LE(rect.Width(), row.MaxWidth + chromeX) << "wrapped within the width";
      EXPECT_GE(rect.Height(), 2 * text.cy + chromeY) << "on several lines";
      EXPECT_EQ((rect.Height() - chromeY) % text.cy, 0) << "whole lines";
    }
  }
}

TEST_F(TooltipTest, LightAndDarkTooltipsFillOutlineAndWriteInTheirThemesColours) {
  struct Row {
    const char* Name;
    bool Dark;
    TColor Fill, Outline, Text;
  };
  const Row rows[] = {
      {"light", false, 0xF3F3F3, 0xFBFBFB, 0x202020},
      {"dark", true, 0x202020, 0x2B2B2B, 0xF3F3F3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The cast gives both arms of the conditional one type, FXCustomTooltip*.
    FXCustomTooltip* tip =
        row.Dark ? static_cast<FXCustomTooltip*>(MakeTooltip<FXDarkTooltip>()) : MakeTooltip<FXLightTooltip>();
    EXPECT_EQ(tip->BackColor(), row.Fill);
    EXPECT_EQ(tip->BorderColor(), row.Outline);
    THeadlessWindow& window = ShowAt(*tip, {300, 300}, "Mute Music");
    // Pixel coordinates are relative to the tooltip's own window, so (w / 2, 0) lies on its top
    // edge.
    const int w = tip->Width(), h = tip->Height();
    EXPECT_EQ(window.Pixel(w / 2, 0), row.Outline) << "the outline along the top";
    EXPECT_EQ(window.Pixel(w / 2, 1), row.Outline) << "two pixels wide";
    EXPECT_EQ(window.Pixel(w / 2, 2), row.Fill);
    // The right margin spans x from w - 9 to w - 3, inside the 2-pixel outline, so x = w - 5 lies
    // in it and must show the fill.
    EXPECT_EQ(window.Pixel(w - 5, h / 2), row.Fill) << "the margin right of the text";
    // The text's strongest pixel is the contrasting colour.
    TColor ink = row.Fill;
    int strongest = 0;
    // The scan starts 9 pixels in (7 of margin plus 2 of outline), so the outline and margins
    // never count as text.
    for (int y = 9; y < h - 9; ++y)
      for (int x = 9; x < w - 9; ++x) {
        const TColor p = window.Pixel(x, y);
        const int distance = std::abs(GetRValue(p) - GetRValue(row.Fill));
        if (distance > strongest) strongest = distance, ink = p;
      }
    // A tolerance of 12 allows for the rasteriser's rounding. The pixel is printed in hex on
    // failure.
    EXPECT_TRUE(Near(ink, row.Text, 12)) << std::hex << ink;
    EXPECT_TRUE(window.Options().Popup) << "a popup of the platform";
    EXPECT_FALSE(window.Active()) << "that never takes the activation";
  }
}

TEST_F(TooltipTest, TheShadowFallsOnlyWhereTheDesktopCompositesWindows) {
  struct Row {
    const char* Name;
    bool Compositing, ShowShadow, Shadow;
  };
  const Row rows[] = {
      {"a compositing desktop", true, true, true},
      {"no compositor: an opaque window, no shadow", false, true, false},
      {"the shadow switched off", true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Compositing is set before the tooltip is created, since the case expects the shadow to
    // follow the host's state at that point.
    HostOf().SetCompositing(row.Compositing);
    auto* tip = MakeTooltip<FXDarkTooltip>();
    tip->SetShowShadow(row.ShowShadow);
    const TPoint at{400, 300};
    // The body is computed separately from ShowAt, so it can be compared with where the tooltip
    // actually put it.
    TRect body = tip->CalcHintRect(1000, "Speakers");
    body.Offset(at.X, at.Y);
    THeadlessWindow& window = ShowAt(*tip, at, "Speakers");
    EXPECT_EQ(tip->ShadowShown(), row.Shadow);
    EXPECT_EQ(window.Translucent(), row.Shadow);
    // The body lies where it was placed, whatever the shadow adds around it.
    TRect placed = tip->BodyRect();
    placed.Offset(tip->Left(), tip->Top());
    EXPECT_EQ(placed, body);
    const TRect b = tip->BodyRect();
    EXPECT_EQ(window.Alpha(b.Left + 3, b.Top + 3), 255) << "the body is opaque";
    EXPECT_EQ(window.Pixel(b.Left + 3, b.Top + 3), 0x202020);
    if (!row.Shadow) {
      EXPECT_EQ(tip->BoundsRect(), body) << "the window is the body";
      continue;
    }
    // The shadow widens the window by 6 on the left and right, 4 above and 8 below. A body at
    // {400, 300, 480, 330} gives bounds {394, 296, 486, 338}.
    EXPECT_EQ(tip->BoundsRect(), (TRect{body.Left - 6, body.Top - 4, body.Right + 6, body.Bottom + 8}));
    // Darkest just under the body, fading away from it, nothing at the far corner.
    const int x = (b.Left + b.Right) / 2;
    const uint8_t below = window.Alpha(x, b.Bottom), further = window.Alpha(x, b.Bottom + 4),
                  edge = window.Alpha(x, tip->Height() - 1);
    EXPECT_GT(below, 30);
    EXPECT_GT(below, further);
    EXPECT_GT(further, edge);
    EXPECT_GT(window.Alpha(x, b.Bottom), window.Alpha(x, b.Top - 1)) << "it falls below more than above";
    EXPECT_GT(window.Alpha(b.Left - 1, (b.Top + b.Bottom) / 2), 0) << "and a little to the side";
    EXPECT_LT(window.Alpha(0, 0), 5);
    // The shadow's colour is pure black; only its alpha varies.
    EXPECT_EQ(window.Pixel(x, b.Bottom + 2), 0x000000) << "a black shadow";
  }
}

TEST_F(TooltipTest, TheThemesTooltipShowsEveryControlsHint) {
  TForm* form = MakeForm(200, 100);
  auto* control = new TProbe(form, nullptr, "Mute", TRect{10, 10, 60, 40});
  control->SetHint("Mute the speakers");
  control->SetShowHint(true);
  THeadlessWindow& window = Show(form);
  // The hint window class is made to follow the current theme, which is light at this point.
  UpdateHintWindowClass();
  // Moving the pointer over the control and waiting the hint pause on the manual clock makes the
  // application show the control's hint.
  auto showHint = [&] {
    window.MoveMouse(20, 20);
    Application().AdvanceTime(ApplicationHints().HintPause());
    return ApplicationHints().HintShowing();
  };

  ASSERT_TRUE(showHint());
  auto* light = dynamic_cast<FXLightTooltip*>(ApplicationHints().HintWindow());
  ASSERT_NE(light, nullptr);
  THeadlessWindow& lightWindow = WindowOf(*light);
  EXPECT_EQ(light->Caption(), "Mute the speakers");
  // The expected corner is the pointer at (20, 20) shifted by 100 on each axis, with the hint a
  // further 20 pixels lower.
  EXPECT_EQ(light->BoundsRect().TopLeft(), (TPoint{100 + 20, 100 + 20 + 20})) << "just below the pointer";
  EXPECT_FALSE(lightWindow.Active());
  EXPECT_TRUE(form->Active()) << "the form keeps the activation";
  EXPECT_EQ(lightWindow.Pixel(light->Width() - 4, light->Height() / 2), 0xF3F3F3);

  // Taking the same theme again (an accent change) keeps the hint on the screen.
  UpdateHintWindowClass();
  EXPECT_EQ(ApplicationHints().HintWindow(), light);
  EXPECT_TRUE(ApplicationHints().HintShowing());

  // A switch to the dark theme recolours no open tooltip.
  ThemeManager().SetDarkTheme(true);
  // The open light tooltip keeps its light fill after the theme switch.
  EXPECT_EQ(light->BackColor(), 0xF3F3F3);
  // Once the class follows the theme, the next hint is a dark one.
  UpdateHintWindowClass();
  // Updating the class after the theme change destroys the light hint window instead of
  // recolouring it.
  EXPECT_EQ(ApplicationHints().HintWindow(), nullptr) << "the light window is gone";
  // The pointer leaves the control and the pause passes, so showHint's move back over the control
  // starts a fresh hint, now of the dark class.
  window.MoveMouse(150, 80);
  Application().AdvanceTime(ApplicationHints().HintPause());
  ASSERT_TRUE(showHint());
  auto* dark = dynamic_cast<FXDarkTooltip*>(ApplicationHints().HintWindow());
  ASSERT_NE(dark, nullptr);
  EXPECT_EQ(WindowOf(*dark).Pixel(dark->Width() - 4, dark->Height() / 2), 0x202020);
}

// With compositing, the shadow makes the window larger than the body. The body must still start at
// the same (120, 140) as the unshadowed hint in the test above, so the window itself sits up and
// to the left of that point.
TEST_F(TooltipTest, OnACompositingDesktopTheHintsBodyStaysBelowThePointer) {
  HostOf().SetCompositing(true);
  TForm* form = MakeForm(200, 100);
  auto* control = new TProbe(form, nullptr, "Mute", TRect{10, 10, 60, 40});
  control->SetHint("Mute");
  control->SetShowHint(true);
  THeadlessWindow& window = Show(form);
  UpdateHintWindowClass();
  window.MoveMouse(20, 20);
  Application().AdvanceTime(ApplicationHints().HintPause());
  auto* tip = dynamic_cast<FXCustomTooltip*>(ApplicationHints().HintWindow());
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->ShadowShown());
  EXPECT_EQ(tip->Left() + tip->BodyRect().Left, 120);
  EXPECT_EQ(tip->Top() + tip->BodyRect().Top, 140);
}

}  // namespace
