// The toolkit's slider, its look: the thumb whole at either end, only the
// changed band repainted, the thumb's dot animated over the thumb alone,
// the hand pointer, the value in the hint popup above the thumb, its
// colours and its tick marks.

#include "tests/toolkit/controls/SliderTestFixture.h"

namespace {

using namespace slidertest;

// At either end of its travel the thumb is drawn whole: its ring as round
// at the far side as at the near one, and no end of the track showing
// beside it (the filled part at Min, the track at Max).
TEST_F(SliderTest, AtEitherEndTheThumbIsWholeAndNothingShowsBesideIt) {
  struct Row {
    const char* Name;
    int64_t Position;
  };
  const Row rows[] = {{"at Max", 100}, {"at Min", 0}, {"half way", 50}};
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
    auto at = [&](int X, int Y) { return shade(PixelAt(rig->Form, X, Y)); };
    // The ring mirrors itself top to bottom, and left to right away from the track.
    for (int x = thumb.Left; x < thumb.Right; ++x)
      EXPECT_NEAR(at(x, thumb.Top), at(x, thumb.Bottom - 1), 2) << "column " << x;
    for (int y = thumb.Top; y < thumb.Bottom; ++y) {
      if (y >= track.Top - 1 && y <= track.Bottom) continue;
      EXPECT_NEAR(at(thumb.Left, y), at(thumb.Right - 1, y), 2) << "row " << y;
    }
    // At an end, the thumb's outer column over the track is the thumb's
    // edge against the background, not the track's end.
    if (row.Position == 50) continue;
    const int outer = row.Position == 100 ? thumb.Right - 1 : thumb.Left;
    const int fill = shade(s.IconColors().BackGroundInterior());
    for (int y = track.Top; y < track.Bottom; ++y) EXPECT_GE(at(outer, y), fill - 3) << "row " << y;
  }
}

TEST_F(SliderTest, APositionSetByTheProgramRepaintsOnlyWhereTheThumbWasAndIs) {
  auto rig = Fresh([](FXSlider& S) {
    S.SetTop(60);
    S.SetPosition(10);
  });
  FXSlider& s = *rig->Slider;
  const TRect before = s.IconRect();
  s.SetPosition(90);
  Application().ProcessMessages();
  const TRect after = s.IconRect();
  // Everything composed lies in the thumb's band, between the old place and the new one.
  ASSERT_FALSE(rig->Form->LastComposed().empty());
  for (const TRect& r : rig->Form->LastComposed()) {
    EXPECT_GE(r.Top, 60 + before.Top - 1);
    EXPECT_LE(r.Bottom, 60 + before.Bottom + 1);
    EXPECT_GE(r.Left, before.Left - 1);
    EXPECT_LE(r.Right, after.Right + 1);
  }
  // And the pixels there are the new ones: the dot at the new place, the filled track behind.
  EXPECT_TRUE(Near(PixelAt(rig->Form, ThumbCentre(s).X, 60 + ThumbCentre(s).Y), s.IconColors().Accent()));
  EXPECT_TRUE(Near(PixelAt(rig->Form, before.Left + 11, 60 + 20), s.DrawColors().Accent()))
      << "the track where the thumb was is filled now";
}

TEST_F(SliderTest, TheDotGrowsUnderTheMouseAndShrinksWhilePressedRepaintingOnlyTheThumb) {
  auto rig = Fresh([](FXSlider& S) { S.SetPosition(50); });
  FXSlider& s = *rig->Slider;
  THeadlessWindow& w = *rig->Window;
  TRect area = s.IconRect();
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
    Advance(20);
    EXPECT_EQ(w.PresentCount(), presents) << "at rest the clock stops";
  };

  w.MoveMouse(centre.X, centre.Y);
  EXPECT_EQ(s.DestinedFill(), 65);
  settle(65, 8);
  EXPECT_TRUE(Near(PixelAt(rig->Form, edge, centre.Y), s.IconColors().Accent(), 12)) << "hovered: 14 pixels";

  w.Press(TMouseButton::mbLeft, centre.X, centre.Y);
  EXPECT_EQ(rig->Changes.size(), 0u) << "pressed where the value is";
  settle(45, 10);
  w.Release(TMouseButton::mbLeft, centre.X, centre.Y);
  settle(65, 10);
  w.MoveMouse(250, 100);
  settle(50, 8);
}

TEST_F(SliderTest, ADragRepaintsOnlyTheThumbsBand) {
  auto rig = Fresh([](FXSlider& S) {
    S.SetTop(60);
    S.SetHeight(80);
    S.SetPosition(50);
  });
  FXSlider& s = *rig->Slider;
  THeadlessWindow& w = *rig->Window;
  w.MoveMouse(112, 100);
  w.Press(TMouseButton::mbLeft, 112, 100);
  Application().ProcessMessages();
  for (int x : {130, 90, 200}) {
    w.MoveMouse(x, 100);
    Application().ProcessMessages();
    ASSERT_FALSE(rig->Form->LastComposed().empty());
    for (const TRect& r : rig->Form->LastComposed()) {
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
    rig->Window->MoveMouse(160, 22);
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
    Advance(3000);
    EXPECT_FALSE(HintShown(s)) << "once while the mouse stays";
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
    ThemeManager().SetDarkTheme(row.Dark);
    TForm* form = MakeForm(300, 120);
    auto* panel = new FXPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 300, 120);
    panel->SetBackgroundColor(FXBackgroundColor::Content);
    auto* s = new FXSlider(form);
    s->SetParent(panel);
    s->SetPosition(50);
    if (row.Custom) {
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
    const TColor surface = row.Custom ? 0x203040 : panel->Background();
    TColor background = surface, track, filled, thumb, dot;
    if (row.Custom) {
      track = 0x00AA00;
      filled = 0x0000DD;
      thumb = 0xCCCCCC;
      dot = 0x0000DD;
    } else if (row.Dark) {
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
      background = ShiftColor(surface, 20);
      filled = background;
    }
    EXPECT_EQ(s->Background(), background);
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
    for (int x : row.NotAt) EXPECT_TRUE(Near(PixelAt(rig->Form, x, 10), s.Background())) << x;
    EXPECT_TRUE(Near(PixelAt(rig->Form, 11, 15), s.Background())) << "clear of the track";
  }
}

}  // namespace
