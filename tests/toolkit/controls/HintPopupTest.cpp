// The hint popup: a text shown at a screen point when asked, in the
// theme's tooltip colours, hidden by itself after its time when AutoHide
// says so.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/ui/HintWindow.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/HintPopup.h"
#include "toolkit/controls/Tooltip.h"
#include "toolkit/drawing/ColorUtils.h"

namespace {

class HintPopupTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    // On the manual clock, a timer fires only through Advance, so durations can be checked to the
    // millisecond.
    Application().SetClock(&Clock);
  }
  void TearDown() override {
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
  }

  static void Advance(int Ms) { Application().AdvanceTime(Ms); }
  // Whether the popup says it is shown and its window is on the screen.
  static bool OnScreen(const FXHintPopup& Popup) {
    // A window never shown has no place on the screen yet.
    const bool shown = Popup.HintWindow()->HostWindow() && WindowOf(*Popup.HintWindow()).Visible();
    // Checked on every call, so the IsVisible flag and the window must agree at each step of each
    // row.
    EXPECT_EQ(Popup.IsVisible(), shown) << "the popup's flag and its window agree";
    return shown;
  }
  // The size the window takes for Text at the popup's maximum width.
  static TSize Measured(FXHintPopup& Popup, const std::string& Text) {
    // Measured through the hint window's own CalcHintRect at the popup's maximum width, so the
    // expected sizes follow the font and margins in force.
    const TRect r = Popup.HintWindow()->CalcHintRect(Popup.MaxWidth(), Text);
    return {r.Width(), r.Height()};
  }

  TManualClock Clock{1000};
};

TEST_F(HintPopupTest, ItHidesByItselfOnlyWhileAutoHideIsOn) {
  struct Row {
    const char* Name;
    // Runs the steps; the popup was just made, with a 1000 ms duration.
    std::function<void(FXHintPopup&)> Steps;
  };
  const Row rows[] = {
      {"shown with auto-hide: gone after its duration",
       [](FXHintPopup& P) {
         P.Show();
         Advance(999);
         EXPECT_TRUE(OnScreen(P));
         Advance(1);
         // The clock hides it at exactly 1000 ms, and no timer is left running.
         EXPECT_FALSE(OnScreen(P));
         EXPECT_FALSE(P.AutoHideRunning());
       }},
      {"auto-hide switched on a second after showing: its duration counts from then",
       [](FXHintPopup& P) {
         P.SetAutoHide(false);
         P.Show();
         Advance(1000);
         EXPECT_TRUE(OnScreen(P));
         EXPECT_FALSE(P.AutoHideRunning());
         // Turning auto-hide on while shown starts a full duration from this moment: visible at
         // 999, gone at 1000.
         P.SetAutoHide(true);
         Advance(999);
         EXPECT_TRUE(OnScreen(P));
         Advance(1);
         EXPECT_FALSE(OnScreen(P));
       }},
      {"auto-hide switched off before the tick: it stays, and the clock stops",
       [](FXHintPopup& P) {
         P.Show();
         Advance(500);
         // Turning it off halfway stops the timer, so nothing hides the popup later.
         P.SetAutoHide(false);
         Advance(500);
         EXPECT_TRUE(OnScreen(P));
         EXPECT_FALSE(P.AutoHideRunning());
         Advance(5000);
         EXPECT_TRUE(OnScreen(P));
       }},
      {"auto-hide set again while counting: the clock keeps its start",
       [](FXHintPopup& P) {
         P.Show();
         Advance(600);
         // Setting it on again while it is already counting does not restart the count: 600 + 400
         // hides at the original 1000.
         P.SetAutoHide(true);
         Advance(400);
         EXPECT_FALSE(OnScreen(P));
       }},
      {"duration changed while shown: the running clock keeps its interval, the next show takes it",
       [](FXHintPopup& P) {
         P.Show();
         // The new duration does not change the running timer, which still hides at 1000. The next
         // Show counts 300.
         P.SetDuration(300);
         Advance(999);
         EXPECT_TRUE(OnScreen(P));
         Advance(1);
         EXPECT_FALSE(OnScreen(P));
         P.Show();
         Advance(299);
         EXPECT_TRUE(OnScreen(P));
         Advance(1);
         EXPECT_FALSE(OnScreen(P));
       }},
      {"shown again while counting: the clock starts afresh",
       [](FXHintPopup& P) {
         P.Show();
         Advance(600);
         // A second Show restarts the count: 600 ms later it is still shown, and it goes 1000 ms
         // after that Show.
         P.Show();
         Advance(600);
         EXPECT_TRUE(OnScreen(P));
         Advance(400);
         EXPECT_FALSE(OnScreen(P));
       }},
      {"hidden by hand: the clock runs out without showing it again",
       [](FXHintPopup& P) {
         P.Show();
         // After a manual Hide, the pending timer must not bring the popup back when it runs out.
         P.Hide();
         EXPECT_FALSE(OnScreen(P));
         Advance(2000);
         EXPECT_FALSE(OnScreen(P));
       }},
      {"auto-hide switched on while hidden: nothing starts",
       [](FXHintPopup& P) {
         P.SetAutoHide(false);
         // Toggling auto-hide on a popup that was never shown starts no timer.
         P.SetAutoHide(true);
         EXPECT_FALSE(P.AutoHideRunning());
         EXPECT_FALSE(OnScreen(P));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // A new popup for each row, with the defaults the rows rely on: auto-hide on and a 1000-ms
    // duration.
    FXHintPopup popup;
    row.Steps(popup);
  }
}

TEST_F(HintPopupTest, ItStandsAtItsPositionOrCentredOnIt) {
  struct Row {
    const char* Name;
    TPoint At;
    bool Centred;
    std::string Text;
    // The window's top-left corner, from its size.
    std::function<TPoint(TSize)> Expected;
  };
  const Row rows[] = {
      {"top-left corner at the point",
       {300, 200},
       false,
       "52.3",
       [](TSize) {
         return TPoint{300, 200};
       }},
      {"centred on the point",
       {300, 200},
       true,
       "52.3",
       [](TSize S) {
         return TPoint{300 - S.cx / 2, 200 - S.cy / 2};
       }},
      {"kept on the screen at its right edge",
       {1275, 200},
       false,
       "52.3",
       [](TSize S) {
         // The row implies a 1280-wide screen: placed at x 1275, the window is pushed left until
         // its right edge meets 1280.
         return TPoint{1280 - S.cx, 200};
       }},
      {"kept on the screen at its top",
       {400, 3},
       true,
       "52.3",
       [](TSize S) {
         // Centred on y 3, the window would stand above the screen, so its top is held at 0 while
         // x stays centred.
         return TPoint{400 - S.cx / 2, 0};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    FXHintPopup popup;
    popup.SetText(row.Text);
    popup.SetCenterToPosition(row.Centred);
    popup.ShowAtPoint(row.At);
    const TSize size = Measured(popup, row.Text);
    THintWindow& window = *popup.HintWindow();
    // The popup keeps the point it was asked for, even when the window had to move.
    EXPECT_EQ(popup.Position(), row.At);
    EXPECT_EQ(window.BoundsRect(), TRect::FromBounds(row.Expected(size).X, row.Expected(size).Y, size.cx, size.cy));
    EXPECT_EQ(window.Caption(), row.Text);
    EXPECT_FALSE(WindowOf(window).Active()) << "a hint never takes the activation";
  }
}

TEST_F(HintPopupTest, ChangesTakeEffectAtTheNextShowAndAShownPopupMovesWithoutHiding) {
  FXHintPopup popup;
  popup.SetText("12.5");
  popup.ShowAtPoint({200, 200});
  THintWindow& window = *popup.HintWindow();
  THeadlessWindow& host = WindowOf(window);
  // Baseline for the repaint check after the re-show.
  const int shownBefore = host.PresentCount();

  popup.SetText("a new text");
  popup.SetPosition({500, 300});
  // SetText and SetPosition only store values; the shown window keeps its text and place until
  // Show.
  EXPECT_EQ(window.Caption(), "12.5") << "nothing moves before Show";
  EXPECT_EQ(window.BoundsRect().TopLeft(), (TPoint{200, 200}));

  popup.Show();
  // Show on a visible popup updates it in place rather than hiding and showing again.
  EXPECT_TRUE(host.Visible()) << "re-shown in place, not hidden first";
  EXPECT_EQ(&WindowOf(window), &host) << "the same window";
  EXPECT_EQ(window.Caption(), "a new text");
  EXPECT_EQ(window.BoundsRect().TopLeft(), (TPoint{500, 300}));
  Application().ProcessMessages();
  EXPECT_GT(host.PresentCount(), shownBefore) << "repainted with the new text";

  // A text longer than the maximum width wraps onto more lines.
  const std::string longText = "the level of this application in percent, with one decimal";
  const int oneLine = Measured(popup, "52.3").cy;
  const int oneLineWidth = Measured(popup, longText).cx;
  // The tooltip's margins (its width with no text) lie around the text,
  // which wraps within the maximum width.
  const int margins = Measured(popup, "").cx;
  popup.SetText(longText);
  popup.SetMaxWidth(120);
  popup.Show();
  // At a 120 maximum, the long text must be narrower than on one line, no wider than 120 plus
  // margins, and taller than one and a half lines, so it wraps onto at least two.
  EXPECT_LT(window.Width(), oneLineWidth);
  EXPECT_LE(window.Width(), 120 + margins);
  EXPECT_GT(window.Height(), oneLine + oneLine / 2);
}

TEST_F(HintPopupTest, ItShowsInTheTooltipColoursOfTheThemeInForceWhenShown) {
  struct Row {
    const char* Name;
    bool DarkWhenShown;
    TColor Fill;
  };
  const Row rows[] = {
      {"light", false, 0xF3F3F3},
      {"dark", true, 0x202020},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The popup is first shown and hidden in the opposite theme, so the check proves the colours
    // are taken when shown, not when made.
    ThemeManager().SetDarkTheme(!row.DarkWhenShown);
    FXHintPopup popup;
    popup.SetText("WWWW 52.3");
    popup.Show();
    popup.Hide();
    // The theme switches while the popup is hidden: the next one shows in the new colours.
    ThemeManager().SetDarkTheme(row.DarkWhenShown);
    popup.Show();
    Application().ProcessMessages();
    THeadlessWindow& host = WindowOf(*popup.HintWindow());
    const int w = popup.HintWindow()->Width(), h = popup.HintWindow()->Height();
    // Most of the window is the fill, whatever its frame; the text is in
    // the colour that stands out from it.
    const TColor ink = ContrastTextColor(row.Fill);
    int filled = 0, inked = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        filled += Near(host.Pixel(x, y), row.Fill);
        inked += Near(host.Pixel(x, y), ink, 40);
      }
    // More than half the pixels are the fill colour, and more than 10 lie within 40 of the text
    // colour.
    EXPECT_GT(filled, w * h / 2) << "the fill";
    EXPECT_GT(inked, 10) << "the text";
  }
}

}  // namespace
