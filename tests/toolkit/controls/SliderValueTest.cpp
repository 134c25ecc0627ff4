// The toolkit's slider, its value: the position from a click, a drag, the
// keys and the wheel, held within Min and Max over the whole 64-bit range,
// OnChange only for a real change, the sides swapped by the orientation, a
// stored position and range, and a new resolution.

#include "tests/toolkit/controls/SliderTestFixture.h"

namespace {

using namespace slidertest;

// Each row sets the orientation, range and position before the form is shown, then checks where
// the thumb and the filled track were laid out. With the default 225-pixel track and 22-pixel
// thumb, the thumb travels 203 pixels, and PositionDraw is that travel times the fraction,
// truncated. Half way gives Trunc(101.5) = 101, Max gives 203, and 523456 of 1000000 gives
// Trunc(106.26) = 106.
TEST_F(SliderTest, TheThumbAndTheFilledTrackStandAtTheValuesPlace) {
  struct Row {
    const char* Name;
    FXOrientation Orientation;
    int64_t Min, Max, Position;
    int PositionDraw;
  };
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
    // Setup runs before Show, so the values are in place for the first layout and none of them is
    // recorded as a change.
    auto rig = Fresh([&](FXSlider& S) {
      S.SetOrientation(row.Orientation);
      S.SetMin(row.Min);
      S.SetMax(row.Max);
      S.SetPosition(row.Position);
    });
    const FXSlider& s = *rig->Slider;
    EXPECT_EQ(s.PositionDraw(), row.PositionDraw);
    if (row.Orientation == FXOrientation::Horizontal) {
      // The 22-pixel thumb spans the 40-pixel height from 9 to 31. The track is a 6-pixel band
      // from 17 to 23 along the whole width.
      EXPECT_EQ(s.IconRect(), (TRect{row.PositionDraw, 9, row.PositionDraw + 22, 31}));
      EXPECT_EQ(s.SliderRect(), (TRect{0, 17, 225, 23}));
      EXPECT_EQ(s.SliderFull(), (TRect{0, 17, row.PositionDraw + 11, 23}))
          << "the filled part ends under the thumb's centre";
    } else {
      // Vertical swaps the axes: the thumb moves down the height and the filled part grows from
      // the top.
      EXPECT_EQ(s.IconRect(), (TRect{9, row.PositionDraw, 31, row.PositionDraw + 22}));
      EXPECT_EQ(s.SliderFull(), (TRect{17, 0, 23, row.PositionDraw + 11}));
    }
  }
}

// A click at (X, 20) sets Min plus Round((X - 11) / (Width - 22) * (Max - Min)), clamped to the
// range. For a quarter of the mixer's range, (62 - 11) / 203 = 0.25123..., and times 1000000 that
// is 251231.5, rounded to 251232. With Width 222 the travel is 200, so X 111 is exactly half and
// the 64-bit range lands on 0.
TEST_F(SliderTest, AClickPutsThePositionWhereTheTrackWasClicked) {
  struct Row {
    const char* Name;
    int64_t Min, Max, Start;
    int Width;
    int X;
    int64_t Expected;
    size_t Changes;
  };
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
      // The width is set first, so the position is laid out against the row's track.
      S.SetWidth(row.Width);
      S.SetMin(row.Min);
      S.SetMax(row.Max);
      S.SetPosition(row.Start);
    });
    FXSlider& s = *rig->Slider;
    rig->Window->Click(row.X, 20);
    EXPECT_EQ(s.Position(), row.Expected);
    // ASSERT stops the row on a wrong count, so back() below only runs when a change was recorded.
    ASSERT_EQ(rig->Changes.size(), row.Changes);
    if (row.Changes) {
      EXPECT_EQ(rig->Changes.back(), row.Expected) << "OnChange sees the new position";
    }
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s)) << "after the release the thumb stands at the value's place";
    // Every row expects the hint, including rows where the click changed nothing.
    EXPECT_TRUE(HintShown(s)) << "the value is shown";
    EXPECT_EQ(s.HintPopup()->Text(), std::to_string(row.Expected));
  }
}

// The slider is focused and fed one key or typed text per row. The expected value is Start plus or
// minus SmallChange, clamped, and a SmallChange of 0 or below acts as a step of 1. Highest - 5
// plus 10 stops at Highest rather than wrapping.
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
  // Each helper binds its key or text into a closure that is later run against the shown window.
  const auto press = [](TKey Key) { return [Key](THeadlessWindow& W) { W.PressKey(Key); }; };
  const auto type = [](const char* Text) { return [Text](THeadlessWindow& W) { W.Type(Text); }; };
  const auto H = FXOrientation::Horizontal, V = FXOrientation::Vertical;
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
    // Keys reach only the focused control, so the slider takes the focus first.
    s.SetFocus();
    row.Input(*rig->Window);
    EXPECT_EQ(s.Position(), row.Expected);
    EXPECT_EQ(rig->Changes.size(), row.Changes);
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s));
    if (row.Changes) {
      EXPECT_TRUE(HintShown(s)) << "a key shows the value";
      EXPECT_EQ(s.HintPopup()->Text(), std::to_string(row.Expected));
      // A key's hint goes by itself, while a drag's hint stays; the drag test checks the other
      // case.
      EXPECT_TRUE(s.HintPopup()->AutoHide()) << "and lets it go by itself";
    }
  }
}

// A wheel delta of 120 is one notch and one step, and 360 in one message is three steps. Parts of
// a notch add up across messages (60 + 60), a lone 60 does nothing, and 60, -60, 60 ends with no
// change.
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
    // The wheel is turned at (20, 20), which is over the slider.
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
  // Each row starts from position 50 in 0..100, set before OnChange is watched, so only the row's
  // own calls are counted.
  struct Row {
    const char* Name;
    std::function<void(FXSlider&)> Change;
    int64_t Min, Max, Expected;
    size_t Changes;
  };
  const Row rows[] = {
      {"a new position", [](FXSlider& S) { S.SetPosition(70); }, 0, 100, 70, 1},
      {"equal value: no event", [](FXSlider& S) { S.SetPosition(50); }, 0, 100, 50, 0},
      {"past Max: held at Max", [](FXSlider& S) { S.SetPosition(150); }, 0, 100, 100, 1},
      {"below Min: held at Min", [](FXSlider& S) { S.SetPosition(-5); }, 0, 100, 0, 1},
      {"clamped back to the old value raises OnChange",
       [](FXSlider& S) {
         // SetPositionSilently reaches the end without an event, so the SetPosition that follows
         // clamps back to the value already held.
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
         // With csLoading and csReading set, SetPosition stores 150 unclamped. Loaded, run after
         // csReading is cleared, brings it to 100 without raising OnChange.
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
         // Going from 50 to Highest is one change and from Highest to Lowest is another, which
         // makes two.
         S.SetMin(Lowest);
         S.SetMax(Highest);
         S.SetPosition(Highest);
         S.SetPosition(Lowest);
       },
       Lowest, Highest, Lowest, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([](FXSlider& S) { S.SetPosition(50); });
    FXSlider& s = *rig->Slider;
    row.Change(s);
    EXPECT_EQ(s.Position(), row.Expected);
    EXPECT_EQ(s.Min(), row.Min);
    EXPECT_EQ(s.Max(), row.Max);
    EXPECT_EQ(rig->Changes.size(), row.Changes);
    // ThumbPlace recomputes the place from the position, so each row checks that the thumb moved
    // with it.
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s)) << "the thumb follows the position";
  }
}

// The same drag runs with and without AlwaysSnap. The press at (112, 20) lands on the thumb
// (101..123), so it changes nothing. The move to x 150 gives (150 - 11) / 203 * 100 = 68.47,
// rounded to 68. The thumb then stands under the mouse at 139, or with AlwaysSnap at Trunc(203 *
// 0.68) = 138.
TEST_F(SliderTest, DraggingMovesTheThumbWithTheMouseAndShowsTheValueAboveIt) {
  struct Row {
    const char* Name;
    bool AlwaysSnap;
  };
  const Row rows[] = {{"the thumb under the mouse", false}, {"the thumb at the value's place", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto rig = Fresh([&](FXSlider& S) {
      S.SetPosition(50);
      S.SetAlwaysSnap(row.AlwaysSnap);
    });
    FXSlider& s = *rig->Slider;
    THeadlessWindow& w = *rig->Window;
    w.MoveMouse(112, 20);
    w.Press(TMouseButton::mbLeft, 112, 20);
    EXPECT_TRUE(rig->Changes.empty()) << "pressed on the thumb: no change";

    w.MoveMouse(150, 25);
    EXPECT_EQ(s.Position(), 68) << "Round(139 / 203 * 100)";
    EXPECT_EQ(s.PositionDraw(), row.AlwaysSnap ? 138 : 139);
    ASSERT_TRUE(HintShown(s)) << "the value shows while dragging";
    EXPECT_EQ(s.HintPopup()->Text(), "68");
    EXPECT_FALSE(s.HintPopup()->AutoHide()) << "and stays while the drag goes on";
    // The thumb's centre is moved into screen coordinates, the same frame HintCentre uses.
    const TPoint thumb = s.ClientToScreen(ThumbCentre(s));
    const TPoint hint = HintCentre(s);
    EXPECT_NEAR(hint.X, thumb.X, 1) << "centred over the thumb";
    EXPECT_NEAR(hint.Y, thumb.Y - 2 * 22, 1) << "two thumbs above it";

    // Both moves past the right end raise OnChange, though the second leaves the position at 100.
    w.MoveMouse(300, 25);
    w.MoveMouse(400, 25);
    EXPECT_EQ(s.Position(), 100);
    EXPECT_EQ(s.PositionDraw(), 203) << "the thumb stops at the end";
    w.MoveMouse(-50, 25);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(rig->Changes, (std::vector<int64_t>{68, 100, 100, 0})) << "every move past the end is heard";

    // The move to x 50 gives 39 / 203 * 100 = 19.2, rounded to 19. That is the fifth change, and
    // it comes before the release's "up".
    w.MoveMouse(50, 25);
    w.Release(TMouseButton::mbLeft, 50, 25);
    EXPECT_EQ(s.Position(), 19);
    EXPECT_EQ(s.PositionDraw(), ThumbPlace(s)) << "released: the thumb snaps to the value's place";
    EXPECT_EQ(rig->Journal.Take(), "change change change change change up");
    EXPECT_TRUE(HintShown(s)) << "the final value stays";
    EXPECT_EQ(s.HintPopup()->Text(), "19");
    // Advance moves the manual clock and processes messages. Five seconds alone do not hide a
    // drag's hint.
    Advance(5000);
    EXPECT_TRUE(HintShown(s)) << "until something lets it go";
    // (280, 100) is inside the 300 x 120 form but below the 40-pixel-high slider.
    w.MoveMouse(280, 100);
    Advance(999);
    EXPECT_TRUE(HintShown(s));
    Advance(1);
    EXPECT_FALSE(HintShown(s)) << "leaving the slider hides it a second later";
  }
}

// Setting the orientation at run time turns the default 225 x 40 into 40 x 225, with the thumb 101
// pixels down the height.
TEST_F(SliderTest, OrientationSwapsTheSidesAtRunTimeButOnlyStoresWhileRead) {
  auto rig = Fresh([](FXSlider& S) { S.SetPosition(50); });
  FXSlider& s = *rig->Slider;
  s.SetOrientation(FXOrientation::Vertical);
  EXPECT_EQ(s.Width(), 40);
  EXPECT_EQ(s.Height(), 225);
  EXPECT_EQ(s.IconRect(), (TRect{9, 101, 31, 123}));

  // The name binds "object Stored" in the text to this second slider.
  auto* stored = new FXSlider(rig->Form);
  stored->SetName("Stored");
  stored->SetParent(rig->Form);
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
  // The stored height of 300 is the track's length: Trunc(278 * 0.5) = 139.
  EXPECT_EQ(stored->PositionDraw(), Trunc((300 - 22) * 0.5));
}

// Properties are read in each row's order. A position beyond a range read later is kept until
// Loaded and then clamped; 9223372036854775807, the int64 maximum, is held at the default Max of
// 100. A Min read above Max leaves both at 10.
TEST_F(SliderTest, AStoredPositionAndRangeComeTogetherOnceLoaded) {
  struct Row {
    const char* Name;
    const char* Properties;
    int64_t Min, Max, Position;
    int PositionDraw;
  };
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
    // The counter is captured by reference and outlives the read.
    stored->OnChange = [&](TObject*) { ++changes; };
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
  const Row rows[] = {
      {"150 %", 144, 33, 9, 338},
      {"125 %: 27.5 and 7.5 round to even", 120, 28, 8, 281},
      {"175 %: 38.5 and 10.5 round to even, the width away from zero", 168, 38, 10, 394},
      {"the same resolution: nothing", 96, 22, 6, 225},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The position at the default Max of 100 puts the thumb at the track's end, Width - IconSize.
    // At 144 dpi that is 338 - 33 = 305.
    auto rig = Fresh([](FXSlider& S) { S.SetPosition(100); });
    FXSlider& s = *rig->Slider;
    // ChangeDpi scales from 96. At 144 the factor is 1.5: 22 becomes 33, 6 becomes 9, and 337.5
    // becomes 338.
    rig->Window->ChangeDpi(row.Dpi);
    EXPECT_EQ(s.IconSize(), row.IconSize);
    EXPECT_EQ(s.SliderHeight(), row.SliderHeight);
    EXPECT_EQ(s.Width(), row.Width);
    EXPECT_EQ(s.PositionDraw(), row.Width - row.IconSize) << "the thumb still ends at the track's end";
    EXPECT_EQ(s.IconRect().Width(), row.IconSize);
  }
}

}  // namespace
