// The toolkit's slider: its position from a click, a drag, the keys and
// the wheel, held within Min and Max over the whole 64-bit range, OnChange
// only for a real change, the thumb's dot animated over the thumb alone,
// the value in the hint popup above the thumb, and handlers that free it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FormReader.h"
#include "platform/core/Math.h"
#include "platform/core/Timer.h"
#include "platform/ui/ApplicationHints.h"
#include "platform/ui/HintWindow.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/HintPopup.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/Tooltip.h"
#include "toolkit/drawing/ColorUtils.h"

namespace {

// Checks the slider control through a headless window run by a manual clock. Each test builds a
// rig with Fresh and drives it by clicks, drags, keys, wheel turns, calls from the program or a
// stored text. It then compares the position, the thumb's drawn place, the recorded OnChange
// events, the hint popup and sampled pixels with worked values. Most tests are tables of rows,
// each run in a fresh rig under SCOPED_TRACE. Advance moves the application's time and pumps
// messages, which is how the dot's animation and the hint's hiding are stepped. Lowest and
// Highest, the int64_t limits, test the full 64-bit range.
constexpr int64_t Lowest = std::numeric_limits<int64_t>::min();
constexpr int64_t Highest = std::numeric_limits<int64_t>::max();

// A shown form of 300 x 120 at (100, 100) on the screen, holding one new
// slider at its top-left corner, with its OnChange events recorded.
struct TRig {
  TForm* Form = nullptr;
  FXSlider* Slider = nullptr;
  THeadlessWindow* Window = nullptr;
  // Positions read inside each OnChange, in order; changes made by a row's Setup are not here,
  // because Fresh watches OnChange only after the form is shown.
  std::vector<int64_t> Changes;
  // Holds "change" and "up" entries in the order the events came, so a test can check that every
  // OnChange fired before OnMouseUp.
  TJournal Journal;
};

// Fixture for every test below: a themed UI base plus a manual clock put into the application, so
// hint and animation timers move only when a test calls Advance.
class SliderTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    Application().SetClock(&Clock);
  }
  void TearDown() override {
    ThemedUITest::TearDown();
    // The clock is taken out only after the base teardown has run, so anything that teardown
    // destroys still sees this clock.
    Application().SetClock(nullptr);
  }

  // A fresh rig; Setup runs before the form is shown and before OnChange is watched.
  std::unique_ptr<TRig> Fresh(const std::function<void(FXSlider&)>& Setup = {}) {
    // The rig lives on the heap so the raw pointer r that the handlers below capture stays valid
    // when the unique_ptr is moved out; those handlers must not fire after the rig is destroyed.
    auto rig = std::make_unique<TRig>();
    TRig* r = rig.get();
    r->Form = MakeForm(300, 120);
    r->Slider = new FXSlider(r->Form);
    r->Slider->SetParent(r->Form);
    if (Setup) Setup(*r->Slider);
    r->Window = &Show(r->Form);
    // Position is read inside the handler, so Changes records the value the slider holds at the
    // moment the event fires.
    r->Slider->OnChange = [r](TObject*) {
      r->Changes.push_back(r->Slider->Position());
      r->Journal.Add("change");
    };
    r->Slider->OnMouseUp = [r](TObject*, TMouseButton, TShiftState, int, int) { r->Journal.Add("up"); };
    return rig;
  }

  static void Advance(int Ms) {
    // Moving time alone only makes timers due; ProcessMessages then runs their handlers and the
    // repaints they ask for.
    Application().AdvanceTime(Ms);
    Application().ProcessMessages();
  }
  // The thumb's centre in the slider's coordinates.
  static TPoint ThumbCentre(const FXSlider& S) {
    // Integer halves of the thumb's rectangle: for IconRect {101, 9, 123, 31} this gives (112,
    // 20).
    return {(S.IconRect().Left + S.IconRect().Right) / 2, (S.IconRect().Top + S.IconRect().Bottom) / 2};
  }
  // Where the thumb of a slider without padding stands for its position.
  static int ThumbPlace(const FXSlider& S) {
    const int length = S.Orientation() == FXOrientation::Horizontal ? S.Width() : S.Height();
    // The thumb travels the length minus one thumb: at width 225 and thumb 22 that is 203, so half
    // way gives Trunc(101.5) = 101 and Max gives 203.
    return static_cast<int>(Trunc((length - S.IconSize()) * S.GetPercentage()));
  }
  // The hint window's centre on the screen.
  static TPoint HintCentre(const FXSlider& S) {
    // BoundsRect is on the screen, so callers compare it with the thumb's centre after
    // ClientToScreen.
    const TRect r = S.HintPopup()->HintWindow()->BoundsRect();
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  }
  static bool HintShown(const FXSlider& S) {
    // Both the popup's own flag and its window's visibility must hold, so a popup marked visible
    // whose window is hidden does not count as shown.
    return S.HintPopup()->IsVisible() && WindowOf(*S.HintPopup()->HintWindow()).Visible();
  }

  // The manual clock starts at 1000 ms and moves only through the application's AdvanceTime.
  TManualClock Clock{1000};
};

TEST_F(SliderTest, TheThumbAndTheFilledTrackStandAtTheValuesPlace) {
  struct Row {
    const char* Name;
    FXOrientation Orientation;
    int64_t Min, Max, Position;
    int PositionDraw;
  };
  // The default slider is 225 by 40 with a 22-pixel thumb, so the travel is 203. Worked values:
  // 523456 / 1000000 of 203 is 106.26, giving 106; -150 in [-200, -100] and 0 in the whole 64-bit
  // range are both half way, giving Trunc(101.5) = 101.
  const Row rows[] = {
      {"at Min", FXOrientation::Horizontal, 0, 100, 0, 0},
      {"half way", FXOrientation::Horizontal, 0, 100, 50, 101},
      {"at Max", FXOrientation::Horizontal, 0, 100, 100, 203},
      {"the mixer's range", FXOrientation::Horizontal, 0, 1000000, 523456, 106},
      {"a range below zero", FXOrientation::Horizontal, -200, -100, -150, 101},
      {"the whole 64-bit range, at zero", FXOrientation::Horizontal, Lowest, Highest, 0, 101},
      {"the whole 64-bit range, at the top", FXOrientation::Horizontal, Lowest, Highest, Highest, 203},
      {"vertical, half way", FXOrientation::Vertical, 0, 100, 50, 101},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([&](FXSlider& S) {
      S.SetOrientation(row.Orientation);
      S.SetMin(row.Min);
      S.SetMax(row.Max);
      S.SetPosition(row.Position);
    });
    const FXSlider& s = *rig->Slider;
    EXPECT_EQ(s.PositionDraw(), row.PositionDraw);
    if (row.Orientation == FXOrientation::Horizontal) {
      // The thumb is a 22-pixel square centred across the 40-pixel height: (40 - 22) / 2 = 9, so
      // it spans rows 9 to 31.
      EXPECT_EQ(s.IconRect(), (TRect{row.PositionDraw, 9, row.PositionDraw + 22, 31}));
      // The track runs the full width and is 6 pixels high, centred as (40 - 6) / 2 = 17.
      EXPECT_EQ(s.SliderRect(), (TRect{0, 17, 225, 23}));
      EXPECT_EQ(s.SliderFull(), (TRect{0, 17, row.PositionDraw + 11, 23}))
          << "the filled part ends under the thumb's centre";
    } else {
      EXPECT_EQ(s.IconRect(), (TRect{9, row.PositionDraw, 31, row.PositionDraw + 22}));
      EXPECT_EQ(s.SliderFull(), (TRect{17, 0, 23, row.PositionDraw + 11}));
    }
  }
}

TEST_F(SliderTest, AClickPutsThePositionWhereTheTrackWasClicked) {
  struct Row {
    const char* Name;
    int64_t Min, Max, Start;
    int Width;
    int X;
    int64_t Expected;
    size_t Changes;
  };
  // A click at X asks for (X - 11) / 203 of the range, measured from the thumb's half width. For
  // example, x 112 gives 101 / 203 = 49.75, rounded to 50; x 62 on the mixer's range gives 51 /
  // 203 * 1000000 = 251231.5, rounded to 251232; x 0 and x 224 fall outside the travel and are
  // clamped. Width 222 makes the travel 200, so x 111 is exactly half of the 64-bit range, which
  // is 0.
  const Row rows[] = {
      {"the middle", 0, 100, 0, 225, 112, 50, 1},
      {"the left end: below Min, held at Min", 0, 100, 50, 225, 0, 0, 1},
      {"the right end: past Max, held at Max", 0, 100, 50, 225, 224, 100, 1},
      {"a quarter of the mixer's range", 0, 1000000, 0, 225, 62, 251232, 1},
      {"the left end at Min: clamped back, still a change", 0, 100, 0, 225, 0, 0, 1},
      {"the right end at Max: clamped back, still a change", 0, 100, 100, 225, 224, 100, 1},
      {"where the value already is: no change", 0, 100, 50, 225, 112, 50, 0},
      {"64-bit range, the left end", Lowest, Highest, 0, 225, 0, Lowest, 1},
      {"64-bit range, the right end", Lowest, Highest, 0, 225, 224, Highest, 1},
      {"64-bit range, the exact middle", Lowest, Highest, Lowest, 222, 111, 0, 1},
      {"an empty range: no change", 5, 5, 5, 225, 200, 5, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([&](FXSlider& S) {
      S.SetWidth(row.Width);
      S.SetMin(row.Min);
      S.SetMax(row.Max);
      S.SetPosition(row.Start);
    });
    FXSlider& s = *rig->Slider;
    // Row 20 is the middle of the 40-pixel height, on the track.
    rig->Window->Click(row.X, 20);
    EXPECT_EQ(s.Position(), row.Expected);
    // ASSERT rather than EXPECT, so back() below is only read when the count is right.
    ASSERT_EQ(rig->Changes.size(), row.Changes);
    if (row.Changes) {
      EXPECT_EQ(rig->Changes.back(), row.Expected) << "OnChange sees the new position";
    }
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s)) << "after the release the thumb stands at the value's place";
    EXPECT_TRUE(HintShown(s)) << "the value is shown";
    // The hint shows the position in decimal, including the 64-bit ends.
    EXPECT_EQ(s.HintPopup()->Text(), std::to_string(row.Expected));
  }
}

TEST_F(SliderTest, EachKeyMovesThePositionBySmallChange) {
  struct Row {
    const char* Name;
    FXOrientation Orientation;
    int64_t Max, Start;
    int SmallChange;
    std::function<void(THeadlessWindow&)> Input;
    int64_t Expected;
    size_t Changes;
  };
  // press and type turn a key or a text into a row's input, so one table can hold both kinds of
  // key event.
  const auto press = [](TKey Key) { return [Key](THeadlessWindow& W) { W.PressKey(Key); }; };
  const auto type = [](const char* Text) { return [Text](THeadlessWindow& W) { W.Type(Text); }; };
  const auto H = FXOrientation::Horizontal, V = FXOrientation::Vertical;
  // The rows' expected values show that SmallChange 0 or below falls back to a step of 1. Highest
  // - 5 plus 10 must stop at Highest rather than wrap. Only the arrows of the slider's own axis
  // count, with down moving a vertical slider towards Max.
  const Row rows[] = {
      {"right arrow", H, 100, 50, 1, press(VK_RIGHT), 51, 1},
      {"left arrow", H, 100, 50, 1, press(VK_LEFT), 49, 1},
      {"\"+\"", H, 100, 50, 1, type("+"), 51, 1},
      {"\"=\", the \"+\" key without Shift", H, 100, 50, 1, type("="), 51, 1},
      {"\"-\"", H, 100, 50, 1, type("-"), 49, 1},
      {"other characters: no change", H, 100, 50, 1, type("a5 *"), 50, 0},
      {"a step of 5", H, 100, 50, 5, press(VK_RIGHT), 55, 1},
      {"the mixer's step of 2 %", H, 1000000, 500000, 20000, press(VK_RIGHT), 520000, 1},
      {"a step past Max stops at Max", H, 100, 98, 5, type("+"), 100, 1},
      {"right arrow at Max: clamped back, still a change", H, 100, 100, 1, press(VK_RIGHT), 100, 1},
      {"\"-\" at Min: clamped back, still a change", H, 100, 0, 1, type("-"), 0, 1},
      {"a step past the 64-bit end stops there", H, Highest, Highest - 5, 10, type("+"), Highest, 1},
      {"SmallChange 0 is ignored", H, 100, 50, 0, press(VK_RIGHT), 51, 1},
      {"SmallChange below 0 is ignored", H, 100, 50, -3, press(VK_LEFT), 49, 1},
      {"vertical: down arrow towards Max", V, 100, 50, 1, press(VK_DOWN), 51, 1},
      {"vertical: up arrow towards Min", V, 100, 50, 1, press(VK_UP), 49, 1},
      {"vertical: the right arrow is not the slider's", V, 100, 50, 1, press(VK_RIGHT), 50, 0},
      {"horizontal: the down arrow is not the slider's", H, 100, 50, 1, press(VK_DOWN), 50, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([&](FXSlider& S) {
      S.SetOrientation(row.Orientation);
      S.SetMax(row.Max);
      S.SetPosition(row.Start);
      S.SetSmallChange(row.SmallChange);
    });
    FXSlider& s = *rig->Slider;
    // Keys go to the focused control, so without this no row would change anything.
    s.SetFocus();
    row.Input(*rig->Window);
    EXPECT_EQ(s.Position(), row.Expected);
    EXPECT_EQ(rig->Changes.size(), row.Changes);
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s));
    if (row.Changes) {
      EXPECT_TRUE(HintShown(s)) << "a key shows the value";
      EXPECT_EQ(s.HintPopup()->Text(), std::to_string(row.Expected));
      // AutoHide marks a hint that goes by itself; a drag's hint is checked later to have it off.
      EXPECT_TRUE(s.HintPopup()->AutoHide()) << "and lets it go by itself";
    }
  }
}

TEST_F(SliderTest, TheWheelMovesThePositionANotchAtATime) {
  struct Row {
    const char* Name;
    FXOrientation Orientation;
    int64_t Start;
    std::vector<int> Deltas;
    int64_t Expected;
    size_t Changes;
  };
  const auto H = FXOrientation::Horizontal, V = FXOrientation::Vertical;
  // A notch is a wheel delta of 120 and moves the position by one. Partial deltas are kept until
  // they make a whole notch (60 + 60 = 1), and a positive delta on a vertical slider lowers the
  // position (50 becomes 49).
  const Row rows[] = {
      {"one notch up", H, 50, {120}, 51, 1},
      {"one notch down", H, 50, {-120}, 49, 1},
      {"three notches at once", H, 50, {360}, 53, 1},
      {"two half notches add up to one", H, 50, {60, 60}, 51, 1},
      {"half a notch alone: no change", H, 50, {60}, 50, 0},
      {"turning back drops the half notch", H, 50, {60, -60, 60}, 50, 0},
      {"up at Max: clamped back, still a change", H, 100, {120}, 100, 1},
      {"down at Min: clamped back, still a change", H, 0, {-120}, 0, 1},
      {"vertical: up moves the thumb up", V, 50, {120}, 49, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([&](FXSlider& S) {
      S.SetOrientation(row.Orientation);
      S.SetPosition(row.Start);
    });
    FXSlider& s = *rig->Slider;
    // Each delta is sent as its own wheel event at (20, 20), which is inside the slider.
    for (int delta : row.Deltas) rig->Window->Wheel(delta, 20, 20);
    EXPECT_EQ(s.Position(), row.Expected);
    EXPECT_EQ(rig->Changes.size(), row.Changes);
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s));
  }
}

// The position's one writer compares the value asked for with the one
// held before it clamps: a request beyond an end is heard even when it
// clamps back to where the slider stands.
TEST_F(SliderTest, TheProgramsPositionIsHeldInTheRangeAndRaisesOnChangeForEveryRequest) {
  struct Row {
    const char* Name;
    std::function<void(FXSlider&)> Change;
    int64_t Min, Max, Expected;
    size_t Changes;
  };
  // The loading row shows that the clamp waits for Loaded and that loading raises no event. The
  // Min and Max rows show the position and the other bound following a bound quietly. The 64-bit
  // row raises two events, one for each end.
  const Row rows[] = {
      {"a new position", [](FXSlider& S) { S.SetPosition(70); }, 0, 100, 70, 1},
      {"equal value: no event", [](FXSlider& S) { S.SetPosition(50); }, 0, 100, 50, 0},
      {"past Max: held at Max", [](FXSlider& S) { S.SetPosition(150); }, 0, 100, 100, 1},
      {"below Min: held at Min", [](FXSlider& S) { S.SetPosition(-5); }, 0, 100, 0, 1},
      {"clamped back to the old value raises OnChange",
       [](FXSlider& S) {
         S.SetPositionSilently(100);
         S.SetPosition(150);
       },
       0, 100, 100, 1},
      {"clamped back at Min raises OnChange too",
       [](FXSlider& S) {
         S.SetPositionSilently(0);
         S.SetPosition(-1);
       },
       0, 100, 0, 1},
      {"while loading: no clamp, no event; brought inside once loaded",
       [](FXSlider& S) {
         // Both flags are set while reading; only csReading is cleared before Loaded, leaving the
         // state the way a finished read leaves it.
         S.IncludeState(TComponentStateFlag::csLoading);
         S.IncludeState(TComponentStateFlag::csReading);
         S.SetPosition(150);
         EXPECT_EQ(S.Position(), 150) << "kept as read: the range may come later";
         S.ExcludeState(TComponentStateFlag::csReading);
         S.Loaded();
       },
       0, 100, 100, 0},
      {"silently: moved without OnChange", [](FXSlider& S) { S.SetPositionSilently(70); }, 0, 100, 70, 0},
      {"Min raised above the position: it follows quietly", [](FXSlider& S) { S.SetMin(60); }, 60, 100, 60, 0},
      {"Max lowered below the position: it follows quietly", [](FXSlider& S) { S.SetMax(40); }, 0, 40, 40, 0},
      {"Min raised past Max takes Max along", [](FXSlider& S) { S.SetMin(150); }, 150, 150, 150, 0},
      {"Max lowered past Min takes Min along", [](FXSlider& S) { S.SetMax(-10); }, -10, -10, -10, 0},
      {"the 64-bit ends",
       [](FXSlider& S) {
         S.SetMin(Lowest);
         S.SetMax(Highest);
         S.SetPosition(Highest);
         S.SetPosition(Lowest);
       },
       Lowest, Highest, Lowest, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Every row starts at 50 in [0, 100], and OnChange is watched only from here on.
    auto rig = Fresh([](FXSlider& S) { S.SetPosition(50); });
    FXSlider& s = *rig->Slider;
    row.Change(s);
    EXPECT_EQ(s.Position(), row.Expected);
    EXPECT_EQ(s.Min(), row.Min);
    EXPECT_EQ(s.Max(), row.Max);
    EXPECT_EQ(rig->Changes.size(), row.Changes);
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s)) << "the thumb follows the position";
  }
}

// At either end of its travel the thumb is drawn whole: its ring as round
// at the far side as at the near one, and no end of the track showing
// beside it (the filled part at Min, the track at Max).
TEST_F(SliderTest, AtEitherEndTheThumbIsWholeAndNothingShowsBesideIt) {
  struct Row {
    const char* Name;
    int64_t Position;
  };
  const Row rows[] = {{"at Max", 100}, {"at Min", 0}, {"half way", 50}};
  // The grey level of a colour, so the ring can be compared by brightness alone.
  auto shade = [](TColor C) { return (GetRValue(C) + GetGValue(C) + GetBValue(C)) / 3; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Not a tab stop: the focus line would be drawn over the thumb's end.
    auto rig = Fresh([&](FXSlider& S) {
      S.SetTabStop(false);
      S.SetPosition(row.Position);
    });
    FXSlider& s = *rig->Slider;
    const TRect thumb = s.IconRect();
    const TRect track = s.SliderRect();
    // Pixels are read from the form; the slider sits at its top-left corner, so slider and form
    // coordinates match.
    auto at = [&](int X, int Y) { return shade(PixelAt(rig->Form, X, Y)); };
    // The ring mirrors itself top to bottom, and left to right away from the track.
    for (int x = thumb.Left; x < thumb.Right; ++x)
      EXPECT_NEAR(at(x, thumb.Top), at(x, thumb.Bottom - 1), 2) << "column " << x;
    for (int y = thumb.Top; y < thumb.Bottom; ++y) {
      // Rows where the track meets the thumb, one pixel either side, differ left to right by
      // design, so only the rows above and below the track are mirrored.
      if (y >= track.Top - 1 && y <= track.Bottom) continue;
      EXPECT_NEAR(at(thumb.Left, y), at(thumb.Right - 1, y), 2) << "row " << y;
    }
    // At an end, the thumb's outer column over the track is the thumb's
    // edge against the background, not the track's end.
    if (row.Position == 50) continue;
    // At Max the outer side is the right edge; at Min it is the left.
    const int outer = row.Position == 100 ? thumb.Right - 1 : thumb.Left;
    const int fill = shade(s.IconColors().BackGroundInterior());
    // Each track row of that outer column must be no darker than the thumb's interior, less 3
    // shades of tolerance; a darker track end showing there fails this.
    for (int y = track.Top; y < track.Bottom; ++y) EXPECT_GE(at(outer, y), fill - 3) << "row " << y;
  }
}

TEST_F(SliderTest, APositionSetByTheProgramRepaintsOnlyWhereTheThumbWasAndIs) {
  auto rig = Fresh([](FXSlider& S) {
    // Moved down to 60 so the checks below can tell the slider's band from the rest of the form.
    S.SetTop(60);
    S.SetPosition(10);
  });
  FXSlider& s = *rig->Slider;
  const TRect before = s.IconRect();
  // Worked places: 10 % of 203 is Trunc(20.3) = 20 and 90 % is Trunc(182.7) = 182, so the repaint
  // may span x 19 to 205 in form coordinates.
  s.SetPosition(90);
  Application().ProcessMessages();
  const TRect after = s.IconRect();
  // Everything composed lies in the thumb's band, between the old place and the new one.
  ASSERT_FALSE(rig->Form->LastComposed().empty());
  for (const TRect& r : rig->Form->LastComposed()) {
    // Vertically the repaint stays within the thumb's 22 rows, offset by the slider's top of 60,
    // with one pixel of slack either side.
    EXPECT_GE(r.Top, 60 + before.Top - 1);
    EXPECT_LE(r.Bottom, 60 + before.Bottom + 1);
    EXPECT_GE(r.Left, before.Left - 1);
    EXPECT_LE(r.Right, after.Right + 1);
  }
  // And the pixels there are the new ones: the dot at the new place, the filled track behind.
  EXPECT_TRUE(Near(PixelAt(rig->Form, ThumbCentre(s).X, 60 + ThumbCentre(s).Y), s.IconColors().Accent()));
  // x 31 is the old thumb's centre column (20 + 11), and row 80 is the track's middle at 60 + 20;
  // after the move it lies in the filled part.
  EXPECT_TRUE(Near(PixelAt(rig->Form, before.Left + 11, 60 + 20), s.DrawColors().Accent()))
      << "the track where the thumb was is filled now";
}

TEST_F(SliderTest, TheDotGrowsUnderTheMouseAndShrinksWhilePressedRepaintingOnlyTheThumb) {
  auto rig = Fresh([](FXSlider& S) { S.SetPosition(50); });
  FXSlider& s = *rig->Slider;
  THeadlessWindow& w = *rig->Window;
  TRect area = s.IconRect();
  // One pixel of slack around the thumb for antialiased edges; every animation repaint must stay
  // inside it.
  area.Inflate(1, 1);
  const TPoint centre = ThumbCentre(s);
  // A column the dot covers when hovered (14 pixels) and not at rest (12).
  const int edge = s.IconRect().Left + 4;
  EXPECT_TRUE(Near(PixelAt(rig->Form, edge, centre.Y), s.IconColors().BackGroundInterior(), 12)) << "at rest";

  // Runs the dot's clock a tick at a time until it rests, checking each
  // repaint. The slider asks for 1 ms; the loop keeps no timer shorter than
  // its minimum, so each step is one minimum interval, and the change can
  // be seen.
  const auto settle = [&](int Expected, int Steps) {
    // The paint the change of state asked for goes first.
    Application().ProcessMessages();
    int steps = 0;
    // The cap of 50 steps ends the loop if the fill never reaches its target, and the step count
    // then fails.
    while (s.CenterFill() != s.DestinedFill() && steps < 50) {
      const int presents = w.PresentCount();
      Advance(1);
      EXPECT_EQ(w.PresentCount(), presents) << "no step sooner than the minimum interval";
      Advance(TTimer::MinimumInterval - 1);
      ++steps;
      ASSERT_GT(w.PresentCount(), presents) << "every step repaints";
      for (const TRect& r : rig->Form->LastComposed()) {
        EXPECT_GE(r.Left, area.Left);
        EXPECT_GE(r.Top, area.Top);
        EXPECT_LE(r.Right, area.Right);
        EXPECT_LE(r.Bottom, area.Bottom);
      }
    }
    EXPECT_EQ(s.CenterFill(), Expected);
    EXPECT_EQ(steps, Steps);
    const int presents = w.PresentCount();
    // 20 ms is several minimum intervals, so any repaint here would mean the animation timer was
    // still running.
    Advance(20);
    EXPECT_EQ(w.PresentCount(), presents) << "at rest the clock stops";
  };

  w.MoveMouse(centre.X, centre.Y);
  // The target is set as soon as the mouse enters the thumb; CenterFill moves towards it only on
  // timer ticks.
  EXPECT_EQ(s.DestinedFill(), 65);
  // Expected runs: 50 to 65 in 8 steps, 65 to 45 in 10, 45 to 65 in 10 and 65 to 50 in 8.
  settle(65, 8);
  EXPECT_TRUE(Near(PixelAt(rig->Form, edge, centre.Y), s.IconColors().Accent(), 12)) << "hovered: 14 pixels";

  w.Press(TMouseButton::mbLeft, centre.X, centre.Y);
  // x 112 is already the thumb's centre for 50: a click there asks for 101 / 203 of 100, which
  // rounds to 50, so nothing changes.
  EXPECT_EQ(rig->Changes.size(), 0u) << "pressed where the value is";
  settle(45, 10);
  w.Release(TMouseButton::mbLeft, centre.X, centre.Y);
  settle(65, 10);
  // (250, 100) is outside the 225 by 40 slider, so the mouse has left and the fill returns to its
  // rest value.
  w.MoveMouse(250, 100);
  settle(50, 8);
}

TEST_F(SliderTest, DraggingMovesTheThumbWithTheMouseAndShowsTheValueAboveIt) {
  struct Row {
    const char* Name;
    bool AlwaysSnap;
  };
  // AlwaysSnap chooses where the thumb is drawn during a drag: under the mouse, or at the place of
  // the rounded value.
  const Row rows[] = {{"the thumb under the mouse", false}, {"the thumb at the value's place", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([&](FXSlider& S) {
      S.SetPosition(50);
      S.SetAlwaysSnap(row.AlwaysSnap);
    });
    FXSlider& s = *rig->Slider;
    THeadlessWindow& w = *rig->Window;
    // Hovering first, then pressing on the thumb's centre, starts a drag without changing the
    // value.
    w.MoveMouse(112, 20);
    w.Press(TMouseButton::mbLeft, 112, 20);
    EXPECT_TRUE(rig->Changes.empty()) << "pressed on the thumb: no change";

    w.MoveMouse(150, 25);
    EXPECT_EQ(s.Position(), 68) << "Round(139 / 203 * 100)";
    // Under the mouse the thumb is at 150 - 11 = 139; snapped it is at Trunc(68 / 100 * 203) =
    // Trunc(138.04) = 138.
    EXPECT_EQ(s.PositionDraw(), row.AlwaysSnap ? 138 : 139);
    ASSERT_TRUE(HintShown(s)) << "the value shows while dragging";
    EXPECT_EQ(s.HintPopup()->Text(), "68");
    EXPECT_FALSE(s.HintPopup()->AutoHide()) << "and stays while the drag goes on";
    const TPoint thumb = s.ClientToScreen(ThumbCentre(s));
    const TPoint hint = HintCentre(s);
    EXPECT_NEAR(hint.X, thumb.X, 1) << "centred over the thumb";
    // 44 is two thumb sizes of 22, measured between the centres.
    EXPECT_NEAR(hint.Y, thumb.Y - 2 * 22, 1) << "two thumbs above it";

    w.MoveMouse(300, 25);
    // Two moves past the right end: the second asks for past Max again and, following the
    // one-writer rule above, is heard even though the value stays at 100.
    w.MoveMouse(400, 25);
    EXPECT_EQ(s.Position(), 100);
    EXPECT_EQ(s.PositionDraw(), 203) << "the thumb stops at the end";
    w.MoveMouse(-50, 25);
    EXPECT_EQ(s.Position(), 0);
    // A move to -50 asks for below Min, which is clamped to 0.
    EXPECT_EQ(rig->Changes, (std::vector<int64_t>{68, 100, 100, 0})) << "every move past the end is heard";

    w.MoveMouse(50, 25);
    w.Release(TMouseButton::mbLeft, 50, 25);
    // 50 - 11 = 39, and 39 / 203 * 100 = 19.2, rounded to 19. The release at the same place adds
    // no event, as the Journal below shows.
    EXPECT_EQ(s.Position(), 19);
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s)) << "released: the thumb snaps to the value's place";
    EXPECT_EQ(rig->Journal.Take(), "change change change change change up");
    EXPECT_TRUE(HintShown(s)) << "the final value stays";
    EXPECT_EQ(s.HintPopup()->Text(), "19");
    // After a drag the hint has AutoHide off, so time alone does not remove it.
    Advance(5000);
    EXPECT_TRUE(HintShown(s)) << "until something lets it go";
    w.MoveMouse(280, 100);
    // Leaving the slider starts a one-second timer: 999 ms is not enough and the next millisecond
    // hides the hint.
    Advance(999);
    EXPECT_TRUE(HintShown(s));
    Advance(1);
    EXPECT_FALSE(HintShown(s)) << "leaving the slider hides it a second later";
  }
}

TEST_F(SliderTest, ADragRepaintsOnlyTheThumbsBand) {
  auto rig = Fresh([](FXSlider& S) {
    S.SetTop(60);
    S.SetHeight(80);
    S.SetPosition(50);
  });
  FXSlider& s = *rig->Slider;
  THeadlessWindow& w = *rig->Window;
  // y 100 is the slider's middle row: top 60 plus half of its 80-pixel height.
  w.MoveMouse(112, 100);
  w.Press(TMouseButton::mbLeft, 112, 100);
  Application().ProcessMessages();
  for (int x : {130, 90, 200}) {
    w.MoveMouse(x, 100);
    Application().ProcessMessages();
    ASSERT_FALSE(rig->Form->LastComposed().empty());
    for (const TRect& r : rig->Form->LastComposed()) {
      // Each repaint during the drag stays within the thumb's rows, offset by the slider's top,
      // with one pixel of slack; the whole height of 80 is never redrawn.
      EXPECT_GE(r.Top, 60 + s.IconRect().Top - 1) << x;
      EXPECT_LE(r.Bottom, 60 + s.IconRect().Bottom + 1) << x;
    }
  }
  w.Release(TMouseButton::mbLeft, 200, 100);
}

TEST_F(SliderTest, TheHandPointerShowsOverTheThumb) {
  struct Row {
    const char* Name;
    bool Automatic;
    int X;
    bool Hand;
  };
  // x 112 is the thumb's centre at 50; x 60 is on the track outside the thumb's 101 to 123.
  const Row rows[] = {
      {"over the thumb", true, 112, true},
      {"over the track beside it", true, 60, false},
      {"over the thumb, without the automatic pointer", false, 112, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([&](FXSlider& S) {
      S.SetPosition(50);
      S.SetAutomaticCursorPointer(row.Automatic);
    });
    rig->Window->MoveMouse(row.X, 20);
    EXPECT_EQ(rig->Window->Cursor() == TCursor::crHandPoint, row.Hand);
  }
}

TEST_F(SliderTest, TheHintShowsTheTextOnHintGivesAboveTheThumb) {
  struct Row {
    const char* Name;
    FXOrientation Orientation;
    bool Enabled;
    std::function<void(FXSlider*, std::string&)> OnHint;
    const char* Expected;  // nullptr: no popup
    int HintCalls;
  };
  const auto H = FXOrientation::Horizontal, V = FXOrientation::Vertical;
  // OnHint receives the default text, the position in decimal ("51"), and may rewrite it in place.
  // With the position hint off, OnHint is never called.
  const Row rows[] = {
      {"the position in decimal", H, true, nullptr, "51", 0},
      {"rewritten by OnHint", H, true,
       [](FXSlider* S, std::string& Hint) { Hint = "Level " + Hint + " of " + std::to_string(S->Max()); },
       "Level 51 of 100", 1},
      {"left of a vertical slider's thumb", V, true, nullptr, "51", 0},
      {"EnablePositionHint off: no popup and no OnHint", H, false, [](FXSlider*, std::string& Hint) { Hint = "never"; },
       nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    int calls = 0;
    auto rig = Fresh([&](FXSlider& S) {
      S.SetOrientation(row.Orientation);
      S.SetPosition(50);
      S.SetEnablePositionHint(row.Enabled);
      if (row.OnHint)
        S.OnHint = [&calls, &row](FXSlider* Sender, std::string& Hint) {
          ++calls;
          row.OnHint(Sender, Hint);
        };
    });
    FXSlider& s = *rig->Slider;
    s.SetFocus();
    // Each orientation uses the arrow that moves it towards Max, so every row ends at 51.
    rig->Window->PressKey(row.Orientation == H ? VK_RIGHT : VK_DOWN);
    ASSERT_EQ(s.Position(), 51);
    if (!row.Expected) {
      EXPECT_FALSE(HintShown(s));
      EXPECT_EQ(calls, 0);
      continue;
    }
    EXPECT_EQ(calls, row.HintCalls);
    ASSERT_TRUE(HintShown(s));
    EXPECT_EQ(s.HintPopup()->HintWindow()->Caption(), row.Expected);
    const TPoint thumb = s.ClientToScreen(ThumbCentre(s));
    const TPoint hint = HintCentre(s);
    if (row.Orientation == H) {
      EXPECT_NEAR(hint.X, thumb.X, 1);
      // Horizontally the hint sits 44 (two thumbs) above the thumb; vertically the same distance
      // to its left, as the next branch checks.
      EXPECT_NEAR(hint.Y, thumb.Y - 44, 1);
    } else {
      EXPECT_NEAR(hint.X, thumb.X - 44, 1);
      EXPECT_NEAR(hint.Y, thumb.Y, 1);
    }
    Advance(999);
    EXPECT_TRUE(HintShown(s));
    Advance(1);
    EXPECT_FALSE(HintShown(s)) << "a key's hint goes by itself a second later";
  }
}

TEST_F(SliderTest, TheMouseRestingOnTheSliderShowsTheValueForASecond) {
  struct Row {
    const char* Name;
    // An empty text and a real one both lead to the value being shown, so the hint text does not
    // replace the value.
    const char* HintText;  // the control's own Hint: the platform asks then
  };
  const Row rows[] = {{"without a hint text of its own", ""}, {"with one", "Volume"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([&](FXSlider& S) {
      S.SetPosition(30);
      S.SetHint(row.HintText);
    });
    FXSlider& s = *rig->Slider;
    rig->Window->MoveMouse(150, 20);
    // A second move inside the slider, so the hint pause is counted from the mouse resting after
    // it.
    rig->Window->MoveMouse(160, 22);
    // One millisecond short of the platform's hint pause nothing shows; the pause itself shows the
    // value.
    Advance(ApplicationHints().HintPause() - 1);
    EXPECT_FALSE(HintShown(s));
    Advance(1);
    ASSERT_TRUE(HintShown(s));
    EXPECT_EQ(s.HintPopup()->Text(), "30");
    Advance(999);
    EXPECT_TRUE(HintShown(s));
    Advance(1);
    EXPECT_FALSE(HintShown(s));
    rig->Window->MoveMouse(165, 22);
    // A small move while the mouse stays on the slider does not show it again, even after 3
    // seconds.
    Advance(3000);
    EXPECT_FALSE(HintShown(s)) << "once while the mouse stays";
  }
}

TEST_F(SliderTest, EveryHandlerMayFreeTheSlider) {
  struct Row {
    const char* Name;
    // Sets the handler that frees the slider (through Free), then acts.
    std::function<void(TRig&, const std::function<void()>& Free)> Run;
  };
  using TFree = const std::function<void()>&;
  // Each row puts the freeing handler in place only after any steps that would fire it too early.
  // Pressing at x 11, the place of Min, changes the position under the rig's own recorder, so only
  // the drag's later events reach the freeing handler.
  const Row rows[] = {
      {"OnChange on a click",
       [](TRig& R, TFree Free) {
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Window->Click(150, 20);
       }},
      {"OnChange on a key",
       [](TRig& R, TFree Free) {
         R.Slider->SetFocus();
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Window->PressKey(VK_RIGHT);
       }},
      {"OnChange on the wheel",
       [](TRig& R, TFree Free) {
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Window->Wheel(120, 20, 20);
       }},
      {"OnChange while dragging",
       [](TRig& R, TFree Free) {
         R.Window->MoveMouse(11, 20);
         R.Window->Press(TMouseButton::mbLeft, 11, 20);
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Window->MoveMouse(120, 20);
         R.Window->Release(TMouseButton::mbLeft, 120, 20);
       }},
      {"OnChange from the program",
       [](TRig& R, TFree Free) {
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Slider->SetPosition(70);
       }},
      {"OnHint while dragging",
       [](TRig& R, TFree Free) {
         R.Slider->OnHint = [&Free](FXSlider*, std::string&) { Free(); };
         R.Window->MoveMouse(11, 20);
         R.Window->Press(TMouseButton::mbLeft, 11, 20);
         R.Window->MoveMouse(120, 20);
       }},
      {"OnHint on release",
       [](TRig& R, TFree Free) {
         R.Window->MoveMouse(11, 20);
         R.Window->Press(TMouseButton::mbLeft, 11, 20);
         // Release at the press point: no new position, but the release still asks OnHint for the
         // final value's text.
         R.Slider->OnHint = [&Free](FXSlider*, std::string&) { Free(); };
         R.Window->Release(TMouseButton::mbLeft, 11, 20);
       }},
      {"OnHint of the resting hint",
       [](TRig& R, TFree Free) {
         R.Slider->OnHint = [&Free](FXSlider*, std::string&) { Free(); };
         R.Window->MoveMouse(150, 20);
         Advance(ApplicationHints().HintPause());
       }},
      {"OnHint on a key",
       [](TRig& R, TFree Free) {
         R.Slider->SetFocus();
         R.Slider->OnHint = [&Free](FXSlider*, std::string&) { Free(); };
         R.Window->Type("+");
       }},
      {"OnMouseDown",
       [](TRig& R, TFree Free) {
         R.Slider->OnMouseDown = [&Free](TObject*, TMouseButton, TShiftState, int, int) { Free(); };
         R.Window->Click(150, 20);
       }},
      {"OnMouseUp",
       [](TRig& R, TFree Free) {
         R.Slider->OnMouseUp = [&Free](TObject*, TMouseButton, TShiftState, int, int) { Free(); };
         R.Window->Click(150, 20);
       }},
      {"OnMouseMove while dragging",
       [](TRig& R, TFree Free) {
         R.Window->MoveMouse(11, 20);
         R.Window->Press(TMouseButton::mbLeft, 11, 20);
         R.Slider->OnMouseMove = [&Free](TObject*, TShiftState, int, int) { Free(); };
         R.Window->MoveMouse(120, 20);
       }},
      {"OnKeyDown on an arrow",
       [](TRig& R, TFree Free) {
         R.Slider->SetFocus();
         R.Slider->OnKeyDown = [&Free](TObject*, TKey&, TShiftState) { Free(); };
         R.Window->PressKey(VK_LEFT);
       }},
      {"OnKeyPress",
       [](TRig& R, TFree Free) {
         R.Slider->SetFocus();
         R.Slider->OnKeyPress = [&Free](TObject*, char32_t&) { Free(); };
         R.Window->Type("-");
       }},
      {"OnMouseWheel",
       [](TRig& R, TFree Free) {
         R.Slider->OnMouseWheel = [&Free](TObject*, TShiftState, int, TPoint, bool&) { Free(); };
         R.Window->Wheel(120, 20, 20);
       }},
      {"OnPaintBuffer during the dot's animation",
       [](TRig& R, TFree Free) {
         // Hovering the thumb starts the dot's animation; its first tick, one minimum interval
         // later, repaints and calls OnPaintBuffer.
         R.Window->MoveMouse(112, 20);
         R.Slider->OnPaintBuffer = [&Free](TObject*) { Free(); };
         Advance(TTimer::MinimumInterval);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([](FXSlider& S) { S.SetPosition(50); });
    bool freed = false;
    TRig* r = rig.get();
    const std::function<void()> free = [r, &freed] {
      // The guard makes a second call from the same event a no-op, so the slider is deleted at
      // most once.
      if (freed) return;
      freed = true;
      // r->Slider is cleared before the delete, so the rig never holds a pointer to a freed
      // slider.
      FXSlider* slider = std::exchange(r->Slider, nullptr);
      delete slider;
    };
    row.Run(*rig, free);
    EXPECT_TRUE(freed) << "the handler ran";
    // The form goes on working without it.
    rig->Window->MoveMouse(150, 60);
    Advance(2000);
  }
}

TEST_F(SliderTest, ItsColoursFollowTheThemeTheParentAndItsOwnSet) {
  struct Row {
    const char* Name;
    bool Dark;
    bool Enabled;
    bool Custom;
  };
  const Row rows[] = {
      {"light", false, true, false},
      {"dark", true, true, false},
      {"disabled", false, false, false},
      {"its own colours", false, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The theme is set before the form is built, so the panel and slider take their colours from
    // it when created.
    ThemeManager().SetDarkTheme(row.Dark);
    TForm* form = MakeForm(300, 120);
    auto* panel = new FXPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 300, 120);
    // The panel's content colour is the slider's surface unless it has its own set.
    panel->SetBackgroundColor(FXBackgroundColor::Content);
    auto* s = new FXSlider(form);
    s->SetParent(panel);
    s->SetPosition(50);
    if (row.Custom) {
      // Custom colours only count once the set is enabled; with it, every expected colour below
      // comes from these values and not from the theme.
      FXCompleteColorSets& c = *s->CustomColors();
      c.SetLightBackGround(0x203040);
      c.SetLightBackGroundInterior(0x00AA00);
      c.SetLightForeGround(0xCCCCCC);
      c.SetAccent(0x0000DD);
      c.SetEnabled(true);
    }
    s->SetEnabled(row.Enabled);
    Show(form);
    const FXCompleteColorSet& system = *ThemeManager().SystemColor();
    // Without its own set the slider takes its surface from the panel it sits on.
    const TColor surface = row.Custom ? 0x203040 : panel->Background();
    TColor background = surface, track, filled, thumb, dot;
    if (row.Custom) {
      track = 0x00AA00;
      filled = 0x0000DD;
      thumb = 0xCCCCCC;
      dot = 0x0000DD;
    } else if (row.Dark) {
      // In the dark theme the track is the theme's interior lightened and the thumb is darker than
      // the track; in the light theme the track is darkened and the thumb is the surface shifted
      // by -10.
      track = ShiftColor(system.BackGroundInterior(), 150);
      filled = system.Accent();
      thumb = ShiftColor(track, -100);
      dot = system.Accent();
    } else {
      track = ShiftColor(system.BackGroundInterior(), -100);
      filled = system.Accent();
      thumb = ShiftColor(surface, -10);
      dot = system.Accent();
    }
    if (!row.Enabled) {
      // A disabled slider uses a surface shifted by 20, and its filled part takes that same
      // colour, so it no longer shows.
      background = ShiftColor(surface, 20);
      filled = background;
    }
    EXPECT_EQ(s->Background(), background);
    // Sample points at position 50: (3, 3) is above the track, x 40 is in the filled part, x 180
    // is beyond the thumb, x 104 is in the thumb's ring, and x 112 is its centre, the dot.
    EXPECT_TRUE(Near(PixelAt(form, 3, 3), background)) << "the surface";
    EXPECT_TRUE(Near(PixelAt(form, 40, 20), filled)) << "the filled track";
    EXPECT_TRUE(Near(PixelAt(form, 180, 20), track)) << "the track beyond the thumb";
    EXPECT_TRUE(Near(PixelAt(form, 101 + 3, 20), thumb)) << "the thumb";
    EXPECT_TRUE(Near(PixelAt(form, 101 + 11, 20), dot)) << "the dot";
  }
}

TEST_F(SliderTest, TickMarksStandAtEvenStepsOfTheThumbsTravel) {
  struct Row {
    const char* Name;
    int Ticks;
    std::vector<int> At;
    std::vector<int> NotAt;
  };
  // Ticks split the thumb's centre travel, 11 to 214, into even steps: for five, 11 + k * 203 / 4
  // gives 11, 61.75, 112.5, 163.25 and 214, truncated to 11, 61, 112, 163, with 214 hidden under
  // the thumb. x 36, 86 and 140 lie between ticks.
  const Row rows[] = {
      {"none", 0, {}, {11, 61, 112}},
      {"one, at the start", 1, {11}, {61, 112, 163}},
      {"five", 5, {11, 61, 112, 163}, {36, 86, 140}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // At Max the thumb covers the last place, 214.
    auto rig = Fresh([&](FXSlider& S) {
      S.SetPosition(100);
      S.SetTotalTicks(row.Ticks);
    });
    FXSlider& s = *rig->Slider;
    const TColor mark = s.DrawColors().BackGroundInterior();
    // Both marks of a pair: 5 pixels long, 3 pixels clear of the track (rows 17..22).
    for (int x : row.At)
      for (int y : {10, 12, 27, 29}) EXPECT_TRUE(Near(PixelAt(rig->Form, x, y), mark, 30)) << x << "," << y;
    // Columns without a tick show the slider's surface in row 10.
    for (int x : row.NotAt) EXPECT_TRUE(Near(PixelAt(rig->Form, x, 10), s.Background())) << x;
    // Row 15, between the upper mark and the track, stays clear even at a tick's column.
    EXPECT_TRUE(Near(PixelAt(rig->Form, 11, 15), s.Background())) << "clear of the track";
  }
}

TEST_F(SliderTest, OrientationSwapsTheSidesAtRunTimeButOnlyStoresWhileRead) {
  auto rig = Fresh([](FXSlider& S) { S.SetPosition(50); });
  FXSlider& s = *rig->Slider;
  // At run time a change of orientation swaps the sizes: 225 by 40 becomes 40 by 225, and the
  // thumb at 50 moves to rows 101 to 123.
  s.SetOrientation(FXOrientation::Vertical);
  EXPECT_EQ(s.Width(), 40);
  EXPECT_EQ(s.Height(), 225);
  EXPECT_EQ(s.IconRect(), (TRect{9, 101, 31, 123}));

  auto* stored = new FXSlider(rig->Form);
  stored->SetName("Stored");
  stored->SetParent(rig->Form);
  // Width and Height are read before Orientation, and Position (500000) before Max (1000000), so
  // both the swap and the clamp to the default Max must hold off while reading.
  ReadComponentFromText(
      "object Stored: FXSlider\n"
      "  Width = 60\n"
      "  Height = 300\n"
      "  Orientation = Vertical\n"
      "  Position = 500000\n"
      "  Max = 1000000\n"
      "  SmallChange = 20000\n"
      "end\n",
      stored);
  EXPECT_EQ(stored->Width(), 60) << "read as stored, not swapped";
  EXPECT_EQ(stored->Height(), 300);
  EXPECT_EQ(stored->Position(), 500000) << "a position read before its range is kept";
  // (300 - 22) * 0.5 = 139: the thumb uses the stored height with the range read later.
  EXPECT_EQ(stored->PositionDraw(), Trunc((300 - 22) * 0.5));
}

TEST_F(SliderTest, AStoredPositionAndRangeComeTogetherOnceLoaded) {
  struct Row {
    const char* Name;
    const char* Properties;
    int64_t Min, Max, Position;
    int PositionDraw;
  };
  // Each stored position is brought into the final range only once loading ends.
  // 9223372036854775807 is Highest, held at the default Max of 100. Min 10 read after Max 5 leaves
  // both at 10.
  const Row rows[] = {
      {"past Max", "  Position = 2000000\n  Max = 1000000\n", 0, 1000000, 1000000, 203},
      {"at the 64-bit end, far past the default Max", "  Position = 9223372036854775807\n", 0, 100, 100, 203},
      {"below a Min read after it", "  Position = -5\n  Min = 10\n", 10, 100, 10, 0},
      {"Min above Max", "  Position = 7\n  Min = 10\n  Max = 5\n", 10, 10, 10, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh();
    auto* stored = new FXSlider(rig->Form);
    stored->SetName("Stored");
    stored->SetParent(rig->Form);
    int changes = 0;
    stored->OnChange = [&](TObject*) { ++changes; };
    // OnChange is watched before reading, so any event raised during the read or by Loaded would
    // be counted.
    ReadComponentFromText(std::string("object Stored: FXSlider\n") + row.Properties + "end\n", stored);
    EXPECT_EQ(stored->Min(), row.Min);
    EXPECT_EQ(stored->Max(), row.Max);
    EXPECT_EQ(stored->Position(), row.Position);
    EXPECT_EQ(stored->PositionDraw(), row.PositionDraw);
    EXPECT_EQ(changes, 0) << "reading is not a change";
  }
}

// The thumb and the track scale by Round of the product, halves to even;
// the bounds by the platform's MulDiv (halves away from zero). At 168 dpi
// (7/4) the two differ: 22 x 1.75 = 38.5 and 6 x 1.75 = 10.5 go down.
TEST_F(SliderTest, ANewResolutionScalesTheTrackAndTheThumb) {
  struct Row {
    const char* Name;
    int Dpi;
    int IconSize, SliderHeight, Width;
  };
  // Worked scaling: at 144 dpi, 22 and 6 times 1.5 are 33 and 9, and 225 * 1.5 = 337.5 goes up to
  // 338. At 120, 27.5 and 7.5 go to 28 and 8, and 281.25 to 281. At 168, 38.5 and 10.5 go to 38
  // and 10, and 393.75 to 394.
  const Row rows[] = {
      {"150 %", 144, 33, 9, 338},
      {"125 %: 27.5 and 7.5 round to even", 120, 28, 8, 281},
      {"175 %: 38.5 and 10.5 round to even, the width away from zero", 168, 38, 10, 394},
      {"the same resolution: nothing", 96, 22, 6, 225},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // At Max the thumb ends at the track's end, so PositionDraw equals Width - IconSize at any
    // resolution.
    auto rig = Fresh([](FXSlider& S) { S.SetPosition(100); });
    FXSlider& s = *rig->Slider;
    rig->Window->ChangeDpi(row.Dpi);
    EXPECT_EQ(s.IconSize(), row.IconSize);
    EXPECT_EQ(s.SliderHeight(), row.SliderHeight);
    EXPECT_EQ(s.Width(), row.Width);
    EXPECT_EQ(s.PositionDraw(), row.Width - row.IconSize) << "the thumb still ends at the track's end";
    EXPECT_EQ(s.IconRect().Width(), row.IconSize);
  }
}

}  // namespace
