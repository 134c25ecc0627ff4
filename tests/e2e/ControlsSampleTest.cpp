// The toolkit's interactive controls in a real window with a window manager,
// driven as a user drives them: the pointer drags a slider's thumb and the
// level shows above it, the wheel scrolls the list of rows, Tab walks the
// controls and the arrows move the focused slider. Light and dark pictures
// of the window are kept for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "examples/controls/ControlsSampleForm.h"
#include "platform/core/Application.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ApplicationUI.h"
#include "support/Display.h"
#include "tests/e2e/ThemedDisplayTest.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/HintPopup.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/ScrollBoxScrollBar.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/Tooltip.h"
#include "toolkit/controls/TooltipClass.h"
#include "toolkit/theme/ThemeManager.h"

using namespace std::chrono_literals;

namespace {

class ControlsOnDisplay : public ThemedDisplayTest {
 protected:
  // Opens the sample in the given theme and waits until it is on the screen.
  TControlsSampleForm* Open(bool Dark) {
    SetThemeManager(std::make_unique<FXThemeManager>());  // fresh for each window of a test
    ThemeManager().SetDarkThemeMode(Dark ? FXDarkSetting::ForceDark : FXDarkSetting::ForceLight);
    UpdateHintWindowClass();
    auto* form = NewForm<TControlsSampleForm>(ApplicationComponent());
    form->SetLeft(40);
    form->SetTop(40);
    form->Show();
    std::optional<unsigned long> id;
    PumpUntil([&] {
      id = Display->FindWindow("Toolkit controls");
      return id && Display->WindowViewable(*id);
    });
    if (!id) return nullptr;
    // The window manager gives the window the focus; wait for it so that
    // keys reach the form.
    PumpUntil([&] { return Display->FocusedWindow() != 0 && form->Active(); }, 2s);
    Pump(200ms);
    return form;
  }

  // The centre of a slider's thumb on the screen.
  static TPoint ThumbOnScreen(FXSlider* Slider) {
    const TRect& icon = Slider->IconRect();
    return Slider->ClientToScreen({(icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2});
  }
  // How many pixels of Area differ between two pictures.
  static int Changed(const TScreenshot& A, const TScreenshot& B, const TRect& Area) {
    int n = 0;
    for (int y = Area.Top; y < Area.Bottom; ++y)
      for (int x = Area.Left; x < Area.Right; ++x) {
        const TRgba p = A.Pixel(x, y), q = B.Pixel(x, y);
        n += std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 30;
      }
    return n;
  }
};

TEST_F(ControlsOnDisplay, DraggingTheThumbMovesTheLevelAndShowsItAboveTheThumb) {
  TControlsSampleForm* form = Open(false);
  ASSERT_TRUE(form);
  FXSlider* slider = form->Master();
  int changes = 0;
  slider->OnChange = [&](TObject*) { ++changes; };
  const TScreenshot before = Display->Screenshot();

  const TPoint from = ThumbOnScreen(slider);
  Display->MoveMouse(from.X, from.Y);
  Pump(50ms);
  Display->MouseDown();
  Pump(50ms);
  for (int step = 1; step <= 8; ++step) {
    Display->MoveMouse(from.X + step * 10, from.Y + (step % 2));
    Pump(30ms);
  }
  // While the button is held the hint shows the level in percent, above the
  // thumb, and the thumb is under the pointer.
  ASSERT_TRUE(PumpUntil([&] { return slider->HintPopup()->IsVisible(); }, 2s)) << "no hint while dragging";
  const int64_t position = slider->Position();
  EXPECT_GT(position, 500'000);
  EXPECT_GT(changes, 0);
  char percent[32];
  std::snprintf(percent, sizeof percent, "%g", std::nearbyint(position / 1000.0) / 10.0);
  EXPECT_EQ(slider->HintPopup()->Text(), percent) << "OnHint rewrites the text";
  EXPECT_NEAR(ThumbOnScreen(slider).X, from.X + 80, 3) << "the thumb follows the pointer";

  const TRect hint = slider->HintPopup()->HintWindow()->BoundsRect();
  EXPECT_LT(hint.Bottom, ThumbOnScreen(slider).Y) << "the hint lies above the thumb";
  EXPECT_TRUE(hint.Left < ThumbOnScreen(slider).X && ThumbOnScreen(slider).X < hint.Right)
      << "the hint is centred over the thumb";
  const TScreenshot during = Display->Screenshot();
  std::cout << "[ picture  ] dragging: " << during.Path() << "\n";
  // The hint's fill is close to the section's; its text and outline are not.
  EXPECT_GT(Changed(before, during, hint), hint.Width() + hint.Height()) << "the hint is not on the screen";

  Display->MouseUp();
  Pump(100ms);
  const int64_t released = slider->Position();
  // Moving the pointer after the release moves nothing.
  Display->MoveMouse(from.X - 60, from.Y);
  Pump(150ms);
  EXPECT_EQ(slider->Position(), released);
  // The hint goes after its time.
  EXPECT_TRUE(PumpUntil([&] { return !slider->HintPopup()->IsVisible(); }, 3s));
}

TEST_F(ControlsOnDisplay, TheWheelScrollsTheListExceptOverASlider) {
  TControlsSampleForm* form = Open(false);
  ASSERT_TRUE(form);
  FXScrollBox* list = form->List();
  FXSlider* first = form->RowSliders()[0];
  const int64_t level = first->Position();

  // Over a row's name the wheel scrolls the list, smoothly, in steps.
  const TPoint name = list->ClientToScreen({120, 20});
  Display->MoveMouse(name.X, name.Y);
  Pump(100ms);
  const TScreenshot unscrolled = Display->Screenshot();
  Display->Click(5);
  ASSERT_TRUE(PumpUntil([&] { return list->ContentOffset().Y > 0 && !list->Scrolling(); }, 3s));
  Pump(100ms);
  const int scrolled = list->ContentOffset().Y;
  EXPECT_EQ(first->Position(), level);
  EXPECT_EQ(first->ClientToScreen({0, 0}).Y, list->ClientToScreen({0, 0}).Y + 44 - scrolled)
      << "the rows move with the scroll position";
  // On the screen the rows moved up by as much: what showed at a point
  // before shows that far higher now (the bar's column and the strip that
  // came into view aside).
  const TScreenshot after = Display->Screenshot();
  std::cout << "[ picture  ] scrolled: " << after.Path() << "\n";
  const TPoint top = list->ClientToScreen({0, 0});
  int moved = 0, total = 0;
  for (int y = top.Y; y < top.Y + list->Height() - scrolled; y += 2)
    for (int x = top.X; x < top.X + list->Width() - 20; x += 2) {
      const TRgba was = unscrolled.Pixel(x, y + scrolled), now = after.Pixel(x, y);
      moved += was.R == now.R && was.G == now.G && was.B == now.B;
      ++total;
    }
  EXPECT_GT(moved, total * 95 / 100) << "the pixels on the screen did not move with the rows";

  // Over a slider the wheel moves the slider instead (a row's level), and
  // the list stays where it is.
  FXSlider* visible = nullptr;
  for (FXSlider* s : form->RowSliders())
    if (s->ClientToScreen({0, 0}).Y > list->ClientToScreen({0, 0}).Y + 10) {
      visible = s;
      break;
    }
  ASSERT_TRUE(visible);
  const int64_t before = visible->Position();
  const TPoint onSlider = visible->ClientToScreen({visible->Width() / 2, visible->Height() / 2});
  Display->MoveMouse(onSlider.X, onSlider.Y);
  Pump(50ms);
  Display->Click(4);
  EXPECT_TRUE(PumpUntil([&] { return visible->Position() != before; }, 2s));
  Pump(100ms);
  EXPECT_EQ(list->ContentOffset().Y, scrolled);
}

TEST_F(ControlsOnDisplay, TabWalksTheControlsAndKeysMoveTheFocusedOne) {
  TControlsSampleForm* form = Open(false);
  ASSERT_TRUE(form);
  FXSlider* master = form->Master();
  ASSERT_TRUE(PumpUntil([&] { return master->Focused(); }, 2s)) << "the first control has the focus";

  const int64_t start = master->Position();
  Display->Key("Right");
  ASSERT_TRUE(PumpUntil([&] { return master->Position() == start + master->SmallChange(); }, 2s));
  Display->Key("minus");
  Display->Key("minus");
  ASSERT_TRUE(PumpUntil([&] { return master->Position() == start - master->SmallChange(); }, 2s));

  // Tab moves on to the mute button, where Space presses it.
  int clicks = 0;
  form->Mute()->OnClick = [&](TObject*) { ++clicks; };
  Display->Key("Tab");
  ASSERT_TRUE(PumpUntil([&] { return form->Mute()->Focused(); }, 2s));
  Display->Key("space");
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }, 2s));
  Display->Key("Return");
  EXPECT_TRUE(PumpUntil([&] { return clicks == 2; }, 2s));

  // On into the list: its scroll bar (a tab stop, as every bar is), then
  // the first row's slider, whose arrows move it alone.
  FXSlider* row = form->RowSliders()[0];
  Display->Key("Tab");
  ASSERT_TRUE(PumpUntil([&] { return form->List()->ScrollBarVert()->Focused(); }, 2s));
  Display->Key("Tab");
  ASSERT_TRUE(PumpUntil([&] { return row->Focused(); }, 2s));
  const int64_t level = row->Position();
  const int64_t masterLevel = master->Position();
  Display->Key("Left");
  ASSERT_TRUE(PumpUntil([&] { return row->Position() == level - row->SmallChange(); }, 2s));
  EXPECT_EQ(master->Position(), masterLevel);
  // Shift+Tab goes back.
  Display->Key("shift+Tab");
  EXPECT_TRUE(PumpUntil([&] { return form->List()->ScrollBarVert()->Focused(); }, 2s));
}

TEST_F(ControlsOnDisplay, LightAndDarkWindowsTakeTheThemesColours) {
  struct Row {
    const char* Name;
    bool Dark;
    TColor Section, Content;
  };
  const Row rows[] = {
      {"light", false, 0xF3F3F3, 0xFBFBFB},
      {"dark", true, 0x202020, 0x2B2B2B},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    FreeApplicationForms();
    Pump(100ms);
    TControlsSampleForm* form = Open(row.Dark);
    ASSERT_TRUE(form);
    const TScreenshot shot = Display->Screenshot();
    std::cout << "[ picture  ] " << row.Name << ": " << shot.Path() << "\n";
    const TPoint origin = form->ClientToScreen({0, 0});
    auto at = [&](int X, int Y) { return shot.Pixel(origin.X + X, origin.Y + Y); };
    EXPECT_TRUE(Is(at(250, 20), row.Section)) << "the output section";
    EXPECT_TRUE(Is(at(250, 140), row.Content)) << "the list of rows";
    // The master slider's filled part (left of the thumb) in the accent.
    const TPoint thumb = form->Master()->ScreenToClient(ThumbOnScreen(form->Master()));
    const TPoint filled = form->Master()->ClientToScreen({thumb.X / 2, thumb.Y});
    EXPECT_TRUE(Is(shot.Pixel(filled.X, filled.Y), ThemeManager().AccentColor(), 40)) << "the filled track";
  }
}

}  // namespace
