// The toolkit's scroll bar: its parts for each setting, the thin and full
// looks (pixels read back), the fade between them, arrows that repeat while
// held, dragging the thumb, the keys, the value rules,
// and handlers that free the bar.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FormReader.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/ScrollBar.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

// Light theme: the bar's surface, its track when expanded, and the thumb
// (the track colour 75 darker).
constexpr TColor LightSurface = 0xF3F3F3;
// The expanded track is a lighter shade than the surface; the thumb is this track colour with 75
// taken off each channel: 0xFB is 251, and 251 - 75 = 176 is 0xB0.
constexpr TColor LightTrack = 0xFBFBFB;
constexpr TColor LightThumb = 0xB0B0B0;

// Each test starts from the form made by Build in SetUp. Tests with rows call Build again for
// every row, so no row sees an earlier row's position, handlers or presses.
class ScrollBarTest : public ThemedUITest {
 protected:
  // The manual clock is handed to Application before Build makes the first form. Only Advance
  // moves time, so the fade and arrow-repeat timings below are exact.
  void SetUp() override {
    ThemedUITest::SetUp();
    Application().SetClock(&Clock);
    Build();
  }
  // The clock is unset only after the base TearDown has run. Clock is a member, so Application
  // must not keep a pointer to it once the fixture is destroyed.
  void TearDown() override {
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
  }

  // A fresh white form of 260 x 240 holding a 12 x 207 vertical bar at
  // (10, 10), 0 to 100, whose changes are counted. Earlier forms go.
  void Build() {
    Forms.clear();
    Form = MakeForm(260, 240);
    Bar = new FXScrollbar(Form);
    Bar->SetParent(Form);
    Bar->SetBounds(10, 10, 12, 207);
    // Changes is reset before the handler is attached, so the count covers only what happens to
    // this bar.
    Changes = 0;
    Bar->OnChange = [this](TObject*) { ++Changes; };
  }

  THeadlessWindow& Shown() { return Show(Form); }
  // Form pixels of a point of the bar.
  TColor BarPixel(int X, int Y) { return PixelAt(Form, Bar->Left() + X, Bar->Top() + Y); }
  void Advance(int Ms) { Application().AdvanceTime(Ms); }
  // Form coordinates of a point of the bar.
  int FX(int X) const { return Bar->Left() + X; }
  int FY(int Y) const { return Bar->Top() + Y; }

  // Time starts at this value and moves only when the tests advance it.
  TManualClock Clock{1000};
  TForm* Form = nullptr;
  FXScrollbar* Bar = nullptr;
  int Changes = 0;
};

TEST_F(ScrollBarTest, PartsForEachSetting) {
  struct Row {
    const char* Name;
    std::function<void(FXScrollbar&)> Set;
    // The thumb's rectangle in the bar's own coordinates. The bar is 12 wide and 207 high, with
    // 12-pixel arrow buttons at each end and a 3-pixel inset around the thumb.
    TRect Slider;
  } rows[] = {
      {"at Min", [](FXScrollbar&) {}, {3, 15, 9, 55}},
      {"at Max", [](FXScrollbar& b) { b.SetPosition(100); }, {3, 146, 9, 186}},
      {"half way", [](FXScrollbar& b) { b.SetPosition(50); }, {3, 80, 9, 120}},
      {"PageSize 50 makes the thumb half the track at once", [](FXScrollbar& b) { b.SetPageSize(50); },
       {3, 15, 9, 100}},
      {"a custom thumb length", [](FXScrollbar& b) { b.SetCustomScrollbarSize(60); }, {3, 15, 9, 75}},
      {"a custom length as long as the bar is ignored", [](FXScrollbar& b) { b.SetCustomScrollbarSize(207); },
       {3, 15, 9, 55}},
      {"without buttons the thumb has the whole length", [](FXScrollbar& b) { b.SetEnableButtons(false); },
       {3, 3, 9, 43}},
      {"without buttons, at Max", [](FXScrollbar& b) {
         b.SetEnableButtons(false);
         b.SetPosition(100);
       },
       {3, 158, 9, 198}},
      {"a range of one value keeps the thumb at the start", [](FXScrollbar& b) { b.SetMax(0); }, {3, 15, 9, 55}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    row.Set(*Bar);
    EXPECT_EQ(Bar->SliderRect(), row.Slider);
    // The button rectangles are expected unchanged in every row, including the rows that turn the
    // buttons off.
    EXPECT_EQ(Bar->Button1(), (TRect{0, 0, 12, 12}));
    EXPECT_EQ(Bar->Button2(), (TRect{0, 195, 12, 207}));
  }

  Build();
  Bar->SetOrientation(FXOrientation::Horizontal);
  // The 12 x 207 bar becomes 207 x 12, and the same parts are laid out along x.
  EXPECT_EQ(Bar->Width(), 207) << "turning the bar swaps its sides";
  EXPECT_EQ(Bar->Height(), 12);
  Bar->SetPosition(100);
  EXPECT_EQ(Bar->SliderRect(), (TRect{146, 3, 186, 9}));
  EXPECT_EQ(Bar->Button2(), (TRect{195, 0, 207, 12}));
  Bar->SetCustomScrollbarSize(100);
  EXPECT_EQ(Bar->CustomScrollbarSize(), 100) << "a horizontal bar takes lengths up to its width";
}

TEST_F(ScrollBarTest, ThinWhileTheMouseIsAwayFullWithArrowsWhenItComes) {
  struct Row {
    const char* Name;
    bool PreferLeft;
    // The thin thumb is 3 wide: x 6 to 9 against the right edge, x 3 to 6 against the left. So x =
    // 7 and x = 4 each fall on the thumb in one row and on the surface in the other.
    TColor ThinThumbAt;  // what x = 7 shows in the thin look (x = 4 shows the other)
  } rows[] = {
      {"thin thumb against the right edge", false, LightThumb},
      {"thin thumb against the left edge", true, LightSurface},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    Bar->SetPreferLeftSide(row.PreferLeft);
    THeadlessWindow& window = Shown();
    EXPECT_TRUE(Bar->Minimised());
    EXPECT_EQ(Bar->ThumbRect(), row.PreferLeft ? (TRect{3, 15, 6, 55}) : (TRect{6, 15, 9, 55}));
    EXPECT_TRUE(Near(BarPixel(7, 35), row.ThinThumbAt)) << std::hex << BarPixel(7, 35);
    EXPECT_TRUE(Near(BarPixel(4, 35), row.PreferLeft ? LightThumb : LightSurface)) << std::hex << BarPixel(4, 35);
    EXPECT_TRUE(Near(BarPixel(6, 100), LightSurface)) << "the thin look's track is the surface";
    EXPECT_TRUE(Near(BarPixel(6, 8), LightSurface)) << "no arrow";
    EXPECT_TRUE(Near(BarPixel(6, 200), LightSurface)) << "no arrow";

    // A move onto the track switches the look. Seventeen steps of 10 ms let the fade finish before
    // the pixels are read.
    window.MoveMouse(FX(6), FY(100));
    Advance(17 * 10);
    EXPECT_FALSE(Bar->Minimised());
    EXPECT_TRUE(Near(BarPixel(4, 35), LightThumb)) << "the full thumb";
    EXPECT_TRUE(Near(BarPixel(7, 35), LightThumb));
    EXPECT_TRUE(Near(BarPixel(6, 100), LightTrack)) << std::hex << BarPixel(6, 100);
    // The arrows are drawn in the thumb's colour only in the full look; in the thin look the same
    // pixels are surface.
    EXPECT_TRUE(Near(BarPixel(6, 8), LightThumb)) << "the up arrow";
    EXPECT_TRUE(Near(BarPixel(6, 199), LightThumb)) << "the down arrow";
    EXPECT_TRUE(Near(BarPixel(6, 12), LightTrack)) << "below the up arrow";

    // Point (200, 200) on the form lies outside the bar, which covers x 10 to 22.
    window.MoveMouse(200, 200);
    Advance(17 * 10);
    EXPECT_TRUE(Bar->Minimised());
    EXPECT_TRUE(Near(BarPixel(6, 100), LightSurface));
    EXPECT_TRUE(Near(BarPixel(6, 8), LightSurface));
  }
}

TEST_F(ScrollBarTest, TheLooksInTheDarkThemeAndDisabled) {
  // The theme is switched before Build, so the fresh bar takes the dark colours from the start.
  ThemeManager().SetDarkTheme(true);
  Build();
  Shown();
  // Dark: the surface 0x202020, the track 0x2B2B2B, the thumb 75 lighter.
  EXPECT_TRUE(Near(BarPixel(7, 35), 0x767676)) << std::hex << BarPixel(7, 35);
  EXPECT_TRUE(Near(BarPixel(4, 35), 0x202020));
  Bar->SetEnabled(false);
  // Adding 20 to 0x20 (32) gives 52, which is 0x34.
  EXPECT_EQ(Bar->DrawColors().BackGround(), 0x343434) << "a disabled bar's surface is 20 lighter";
  EXPECT_TRUE(Near(BarPixel(0, 0), 0x343434)) << std::hex << BarPixel(0, 0);
}

TEST_F(ScrollBarTest, TheTrackFadesBetweenTheLooksIn17StepsRepaintingOnlyTheBar) {
  // Custom colours far apart, so that every step shows.
  Bar->CustomColors()->SetEnabled(true);
  // The thin look's track is black and the expanded track is red 255, so each step of the fade
  // changes the red channel visibly.
  Bar->CustomColors()->SetLightBackGround(0x000000);
  Bar->CustomColors()->SetLightBackGroundInterior(0x0000FF);
  // UpdateTheme is called so that the bar picks up the custom colours before it is first shown.
  Bar->UpdateTheme(false);
  THeadlessWindow& window = Shown();
  EXPECT_EQ(Bar->TrackColor(), 0x000000);

  window.MoveMouse(FX(6), FY(100));
  EXPECT_FALSE(Bar->Minimised()) << "the thumb and arrows change at once";
  EXPECT_EQ(Bar->TrackColor(), 0x000000) << "the fade starts from the thin look";
  // Seventeen steps of 10 ms each add 15 to red: 17 x 15 = 255, which is where AnimationProgress
  // ends.
  for (int step = 1; step <= 17; ++step) {
    SCOPED_TRACE(step);
    Advance(10);
    EXPECT_EQ(Bar->TrackColor(), RGB(15 * step, 0, 0));
    EXPECT_EQ(GetRValue(BarPixel(6, 100)), 15 * step);
    // {10, 10, 22, 217} is the bar's own bounds on the form: left 10, top 10, width 12, height
    // 207.
    EXPECT_EQ(Form->LastComposed(), (std::vector<TRect>{{10, 10, 22, 217}})) << "only the bar";
  }
  EXPECT_EQ(Bar->AnimationProgress(), 255);
  // With no new paint after the last step, the fade's timer has no more work to do.
  const int paints = Form->PaintCount();
  Advance(100);
  Application().ProcessMessages();
  EXPECT_EQ(Form->PaintCount(), paints) << "the fade has ended";

  window.MoveMouse(200, 200);
  EXPECT_TRUE(Bar->Minimised());
  Advance(10);
  // The way back runs through the same steps in reverse: one 10 ms step takes red down from 255 to
  // 240, and sixteen more reach black.
  EXPECT_EQ(Bar->TrackColor(), RGB(255 - 15, 0, 0)) << "and back";
  Advance(16 * 10);
  EXPECT_EQ(Bar->TrackColor(), 0x000000);
}

TEST_F(ScrollBarTest, AHeldArrowStepsAtOnceAfterHalfASecondThenEvery50Ms) {
  struct Row {
    const char* Name;
    int Start;
    // Y 200 is on the lower button (195 to 207) and y 6 is on the upper one (0 to 12). Each row
    // starts at the end its arrow moves away from.
    int Y;  // where the press is, in the bar
    int Direction;
  } rows[] = {
      {"the down arrow", 0, 200, 1},
      {"the up arrow", 100, 6, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    Bar->SetPosition(row.Start);
    Bar->SetSmallChange(2);
    Changes = 0;
    THeadlessWindow& window = Shown();
    window.MoveMouse(FX(6), FY(row.Y));
    window.Press(TMouseButton::mbLeft, FX(6), FY(row.Y));
    // The distance moved, counted in the arrow's own direction, so both rows expect the same
    // numbers.
    auto moved = [&] { return (Bar->Position() - row.Start) * row.Direction; };
    EXPECT_EQ(moved(), 2) << "at once";
    Advance(499);
    EXPECT_EQ(moved(), 2);
    Advance(1);
    // The delay before repeating is 500 ms: 499 ms gives nothing, one more gives the second step
    // of 2.
    EXPECT_EQ(moved(), 4) << "after 500 ms";
    Advance(50);
    EXPECT_EQ(moved(), 6);
    Advance(100);
    // Two 50 ms repeats in 100 ms take the distance from 6 to 10.
    EXPECT_EQ(moved(), 10);
    // Off the arrow the stepping stops; back on, it goes on.
    window.MoveMouse(FX(6), FY(100));
    Advance(100);
    EXPECT_EQ(moved(), 10);
    window.MoveMouse(FX(6), FY(row.Y));
    Advance(50);
    EXPECT_EQ(moved(), 12);
    window.Release(TMouseButton::mbLeft, FX(6), FY(row.Y));
    Advance(500);
    EXPECT_EQ(moved(), 12) << "nothing after the release";
    // Six steps of SmallChange 2 (2, 4, 6, 8, 10, 12) raise six OnChange events.
    EXPECT_EQ(Changes, 6);
  }
}

// A drag puts the thumb's centre under the mouse, measured along the whole
// bar: the position is Round((y - 20) / (207 - 40) x 100) on this bar, its
// thumb 40 long. The press itself moves nothing; the first move does.
TEST_F(ScrollBarTest, ADragPutsTheThumbsCentreUnderTheMouse) {
  struct Row {
    const char* Name;
    int PressY;
    int ToY;
    int Expected;
    int Changes;
  } rows[] = {
      {"taken on the thumb, half way", 35, 104, 50, 1},
      {"to the end", 35, 187, 100, 1},
      {"past the end", 35, 225, 100, 1},
      {"past the start: clamped back, still a change", 35, -5, 0, 1},
      {"where the centre stands at Min: no change", 35, 20, 0, 0},
      {"a little", 35, 22, 1, 1},
      {"taken on the track below the thumb", 150, 150, 78, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    THeadlessWindow& window = Shown();
    window.MoveMouse(FX(6), FY(row.PressY));
    window.Press(TMouseButton::mbLeft, FX(6), FY(row.PressY));
    EXPECT_EQ(Bar->Position(), 0) << "the press moves nothing";
    // 600 ms passes the 500 ms repeat delay, so a press on the track does not step like a held
    // arrow.
    Advance(600);
    EXPECT_EQ(Bar->Position(), 0) << "nor does holding it";
    window.MoveMouse(FX(6), FY(row.ToY));
    EXPECT_EQ(Bar->Position(), row.Expected);
    window.Release(TMouseButton::mbLeft, FX(6), FY(row.ToY));
    // After the release, a move back to y 35 would give position 9 if the drag were still live.
    window.MoveMouse(FX(6), FY(35));
    EXPECT_EQ(Bar->Position(), row.Expected) << "the drag ended with the release";
    EXPECT_EQ(Changes, row.Changes);
  }
}

// Without arrow buttons the thumb has the whole length and a press starts
// no drag: the bar follows the keys, the wheel of its owner and the program.
TEST_F(ScrollBarTest, WithoutButtonsAPressStartsNoDrag) {
  Bar->SetEnableButtons(false);
  THeadlessWindow& window = Shown();
  // Y 35 is on the thumb and y 150 is on the track. Neither start moves the bar.
  for (int y : {35, 150}) {
    SCOPED_TRACE(y);
    window.MoveMouse(FX(6), FY(y));
    window.Press(TMouseButton::mbLeft, FX(6), FY(y));
    window.MoveMouse(FX(6), FY(120));
    Advance(600);
    window.Release(TMouseButton::mbLeft, FX(6), FY(120));
    EXPECT_EQ(Bar->Position(), 0);
  }
  EXPECT_EQ(Changes, 0);
}

TEST_F(ScrollBarTest, ValueRules) {
  struct Row {
    const char* Name;
    std::function<void(FXScrollbar&)> Set;
    // Min, Position and Max are 64-bit, so the row holding 1 << 40 needs no narrower type.
    int64_t Min, Position, Max;
    int Changes;
  } rows[] = {
      {"past Max stores Max", [](FXScrollbar& b) { b.SetPosition(150); }, 0, 100, 100, 1},
      {"clamped back to the old value raises OnChange", [](FXScrollbar& b) {
         // SetPositionSilently stores 100 without an event. The later SetPosition(150) is clamped
         // to that same 100, yet it still counts one change.
         b.SetPositionSilently(100);
         b.SetPosition(150);
       },
       0, 100, 100, 1},
      {"below Min at Min: clamped back, still OnChange", [](FXScrollbar& b) { b.SetPosition(-5); }, 0, 0, 100, 1},
      {"equal value: no event", [](FXScrollbar& b) { b.SetPosition(0); }, 0, 0, 100, 0},
      {"while loading: no clamp, no event; brought inside once loaded", [](FXScrollbar& b) {
         // Both loading flags are set, as a stream read sets them. Only Reading is cleared before
         // Loaded, which then brings the stored 150 back to Max without an event.
         b.IncludeState(TComponentStateFlag::csLoading);
         b.IncludeState(TComponentStateFlag::csReading);
         b.SetPosition(150);
         EXPECT_EQ(b.Position(), 150) << "kept as read: the range may come later";
         b.ExcludeState(TComponentStateFlag::csReading);
         b.Loaded();
       },
       0, 100, 100, 0},
      {"silently", [](FXScrollbar& b) { b.SetPositionSilently(40); }, 0, 40, 100, 0},
      {"Min above Position raises it quietly", [](FXScrollbar& b) {
         b.SetPositionSilently(10);
         b.SetMin(30);
       },
       30, 30, 100, 0},
      {"Max below Position lowers it quietly", [](FXScrollbar& b) {
         b.SetPositionSilently(80);
         b.SetMax(60);
       },
       0, 60, 60, 0},
      {"Max below Min takes Min down", [](FXScrollbar& b) {
         // Max is set below the current Min, so Min and Position both follow it down to 20.
         b.SetMin(50);
         b.SetMax(20);
       },
       20, 20, 20, 0},
      {"Min above Max takes Max up", [](FXScrollbar& b) { b.SetMin(300); }, 300, 300, 300, 0},
      {"the 64-bit range", [](FXScrollbar& b) {
         // Position 1 << 39 is exactly half of Max.
         b.SetMax(int64_t{1} << 40);
         b.SetPosition(int64_t{1} << 39);
       },
       0, int64_t{1} << 39, int64_t{1} << 40, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    row.Set(*Bar);
    EXPECT_EQ(Bar->Min(), row.Min);
    EXPECT_EQ(Bar->Position(), row.Position);
    EXPECT_EQ(Bar->Max(), row.Max);
    EXPECT_EQ(Changes, row.Changes);
  }

  Build();
  Bar->SetSmallChange(0);
  EXPECT_EQ(Bar->SmallChange(), 1) << "a step must be above 0";
}

TEST_F(ScrollBarTest, TheWholeSigned64BitRange) {
  constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
  constexpr int64_t highest = std::numeric_limits<int64_t>::max();
  // A drag to y 104: (104 - 20) / 167 of the range above Min.
  const double fraction = 84.0 / 167.0;
  // The expected position is worked out in long double. Highest minus lowest does not fit in
  // int64_t, so it cannot be done in integers.
  const auto step = static_cast<int64_t>(
      static_cast<long double>(lowest) +
      std::nearbyint(fraction * (static_cast<long double>(highest) - static_cast<long double>(lowest))));
  struct Row {
    const char* Name;
    std::function<void(THeadlessWindow&)> Act;
    int64_t Expected;
  } rows[] = {
      {"set half way", [](THeadlessWindow&) {}, 0},
      {"dragged a little",
       [this](THeadlessWindow& w) {
         // The press at 150 is on the track below the thumb, and the move to 104 drags, as on the
         // 0 to 100 bar.
         w.Press(TMouseButton::mbLeft, FX(6), FY(150));
         w.MoveMouse(FX(6), FY(104));
         w.Release(TMouseButton::mbLeft, FX(6), FY(104));
       },
       step},
      {"dragged past the end",
       [this](THeadlessWindow& w) {
         w.Press(TMouseButton::mbLeft, FX(6), FY(100));
         w.MoveMouse(FX(6), FY(300));
         w.Release(TMouseButton::mbLeft, FX(6), FY(300));
       },
       highest},
      {"dragged past the start",
       [this](THeadlessWindow& w) {
         w.Press(TMouseButton::mbLeft, FX(6), FY(100));
         w.MoveMouse(FX(6), FY(-100));
         w.Release(TMouseButton::mbLeft, FX(6), FY(-100));
       },
       lowest},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    // Min is set before Max. Position 0 is then the middle of the range, so GetPercentage gives
    // 0.5 and the thumb sits where Position 50 puts it on a 0 to 100 bar.
    Bar->SetMin(lowest);
    Bar->SetMax(highest);
    THeadlessWindow& window = Shown();
    ASSERT_EQ(Bar->Position(), 0);
    EXPECT_DOUBLE_EQ(Bar->GetPercentage(), 0.5);
    EXPECT_EQ(Bar->SliderRect(), (TRect{3, 80, 9, 120})) << "the thumb half way";
    // Y 100 is inside the half-way thumb (80 to 120). Two of the rows press there to drag the
    // thumb itself.
    window.MoveMouse(FX(6), FY(100));
    row.Act(window);
    EXPECT_EQ(Bar->Position(), row.Expected);
  }
}

TEST_F(ScrollBarTest, ABarHiddenWhileHeldStopsScrolling) {
  // Hiding the bar (or what holds it) takes the mouse from it; no release
  // reaches it then, and nothing may go on stepping or dragging after.
  struct Row {
    const char* Name;
    int PressY;
  } rows[] = {
      {"a held arrow", 200},
      {"dragging from the track", 150},
      {"dragging the thumb", 35},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    THeadlessWindow& window = Shown();
    window.MoveMouse(FX(6), FY(row.PressY));
    window.Press(TMouseButton::mbLeft, FX(6), FY(row.PressY));
    // The press on an arrow may already have stepped, so the position after the press is the
    // baseline.
    const int64_t held = Bar->Position();
    Bar->Hide();
    Advance(1000);
    EXPECT_EQ(Bar->Position(), held) << "nothing steps while hidden";
    Bar->Show();
    Application().ProcessMessages();
    // The button is still held as far as the window knows. Moving over the bar and waiting would
    // step or drag if the hidden bar had kept its press.
    window.MoveMouse(FX(6), FY(120));
    Advance(1000);
    EXPECT_EQ(Bar->Position(), held) << "the mouse back over the bar, unpressed, moves nothing";
    window.Release(TMouseButton::mbLeft, FX(6), FY(120));
  }
}

TEST_F(ScrollBarTest, AMovedThumbRepaintsWhereItWasAndWhereItIs) {
  Shown();
  Bar->SetPosition(100);
  Application().ProcessMessages();
  // Both rectangles are the thumb offset by the bar's place (10, 10): {3, 15, 9, 55} at Min and
  // {3, 146, 9, 186} at Max.
  EXPECT_EQ(Form->LastComposed(), (std::vector<TRect>{{13, 25, 19, 65}, {13, 156, 19, 196}}));
}

TEST_F(ScrollBarTest, PlusAndMinusKeysStepTheFocusedBar) {
  struct Row {
    const char* Name;
    const char* Typed;
    int64_t Expected;
    int Changes;
  } rows[] = {
      {"plus", "+", 5, 1},
      {"minus", "-", 3, 1},
      {"twice", "++", 6, 2},
      {"another key", "x", 4, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    // Starting at 4 leaves room to step both ways within 0 to 100.
    Bar->SetPosition(4);
    Bar->SetSmallChange(1);
    Changes = 0;
    THeadlessWindow& window = Shown();
    Bar->SetFocus();
    window.Type(row.Typed);
    EXPECT_EQ(Bar->Position(), row.Expected);
    EXPECT_EQ(Changes, row.Changes);
  }
}

TEST_F(ScrollBarTest, AStoredBarReadsItsValuesInAnyOrderWithoutEvents) {
  Bar->SetName("Bar");
  // Position is read before Max and Min. A clamp while reading would leave it at 100 or 50 too
  // early, and an event would raise Changes.
  ReadComponentFromText(
      "object Bar: FXScrollbar\n"
      "  Position = 80\n"
      "  Max = 50\n"
      "  Min = 10\n"
      "  SmallChange = 5\n"
      "  EnableButtons = False\n"
      "end\n",
      Bar);
  EXPECT_EQ(Bar->Min(), 10);
  EXPECT_EQ(Bar->Max(), 50);
  EXPECT_EQ(Bar->Position(), 50) << "brought within the range once read";
  EXPECT_EQ(Bar->SmallChange(), 5);
  EXPECT_FALSE(Bar->EnableButtons());
  EXPECT_EQ(Changes, 0);
}

TEST_F(ScrollBarTest, AHandlerMayFreeTheBar) {
  struct Row {
    const char* Name;
    std::function<void(THeadlessWindow&)> Act;
  } rows[] = {
      {"pressing an arrow",
       [this](THeadlessWindow& w) {
         w.MoveMouse(FX(6), FY(200));
         w.Press(TMouseButton::mbLeft, FX(6), FY(200));
       }},
      {"dragging from the track",
       [this](THeadlessWindow& w) {
         w.Press(TMouseButton::mbLeft, FX(6), FY(150));
         w.MoveMouse(FX(6), FY(100));
       }},
      {"dragging",
       [this](THeadlessWindow& w) {
         w.Press(TMouseButton::mbLeft, FX(6), FY(35));
         w.MoveMouse(FX(6), FY(100));
       }},
      {"a key",
       [this](THeadlessWindow& w) {
         Bar->SetFocus();
         w.Type("+");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    THeadlessWindow& window = Shown();
    // The handler's last act, as a handler that frees its sender must.
    Bar->OnChange = [this](TObject* Sender) {
      Bar = nullptr;
      delete Sender;
    };
    row.Act(window);
    EXPECT_EQ(Bar, nullptr);
    // After the bar is freed, time passes and the button is released, so a timer or a held press
    // the bar started goes on with the bar gone.
    Advance(1000);
    window.Release(TMouseButton::mbLeft, 50, 50);
  }
}

TEST_F(ScrollBarTest, OnPaintBufferMayFreeTheBar) {
  // Every render runs OnPaintBuffer; the one a moved thumb or a held arrow
  // asks for may be the one that frees the bar.
  struct Row {
    const char* Name;
    // Whether the render now is the one that frees it.
    std::function<bool(FXScrollbar&, int& PressRenders)> FreesNow;
    std::function<void(THeadlessWindow&)> Act;
  } rows[] = {
      {"the thumb moved by a key", [](FXScrollbar& b, int&) { return b.Position() != 0; },
       [this](THeadlessWindow& w) {
         Bar->SetFocus();
         w.Type("+");
       }},
      {"an arrow shown pressed",
       [](FXScrollbar& b, int& PressRenders) {
         // The first render of the press shows the new state; the next one the pressed arrow.
         return b.InteractionState() == FXControlState::Press && ++PressRenders == 2;
       },
       [this](THeadlessWindow& w) {
         w.MoveMouse(FX(6), FY(200));
         w.Press(TMouseButton::mbLeft, FX(6), FY(200));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    THeadlessWindow& window = Shown();
    int pressRenders = 0;
    Bar->OnPaintBuffer = [&](TObject* Sender) {
      // The check on Bar comes first, so a render after the bar is freed never reaches FreesNow.
      if (!Bar || !row.FreesNow(*Bar, pressRenders)) return;
      Bar = nullptr;
      delete Sender;
    };
    row.Act(window);
    EXPECT_EQ(Bar, nullptr);
    Advance(1000);
    window.Release(TMouseButton::mbLeft, 50, 50);
  }
}

}  // namespace
