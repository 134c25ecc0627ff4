// What a user meets in the first minute with the mixer, on each audio
// server: three streams, the window at its stored size, the desktop's own
// settings service on a private bus. The wheel over a row's name scrolls
// the list and moves no level; a list made tall enough shows from its top
// with no bar; after a stream ends every row's slider ends where the others
// do; and a row's menu opened again after the desktop switched to dark is
// dark.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "platform/ui/ApplicationUI.h"
#include "support/AudioServer.h"
#include "support/Display.h"
#include "support/SessionBus.h"
#include "tests/e2e/MixerOnDisplayTest.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/ScrollBoxScrollBar.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TextBox.h"
#include "toolkit/theme/ThemeManager.h"

using namespace std::chrono_literals;

namespace {

class FirstMinuteOnDisplay : public FollowingTheDesktop<MixerOnDisplayTest>,
                             public ::testing::WithParamInterface<TAudioServerKind> {
 protected:
  TAudioServerKind ServerKind() const override { return GetParam(); }
  void StopClients() override { Streams.clear(); }

  // The mouse away from the window, and the window's paints done.
  void Rest() {
    Display->MoveMouse(1200, 760);
    Pump(400ms);
  }
  // Notches of the wheel (up: away from the user) at the mouse, 80 ms apart,
  // the window running between them as it would.
  void Wheel(int Notches, bool Up = false) {
    for (int i = 0; i < Notches; ++i) {
      Display->Xdotool({"click", Up ? "4" : "5"});
      Pump(80ms);
    }
  }
  // Runs the window until the list's smooth scroll has ended.
  void SettleList(TForm1* Form) {
    PumpUntil([&] { return !Form->FXScrollBox1->Scrolling(); }, 3s);
    Pump(200ms);
  }
  // Levels of the streams on the server, in percent.
  std::vector<int> Levels() {
    std::vector<int> levels;
    for (const char* client : {"Music", "Video", "Game"})
      if (auto input = Server->SinkInput(client)) levels.push_back(input->Percent());
    return levels;
  }
  static TRect OnScreen(TControl* Control) {
    const TPoint at = Control->ClientToScreen({0, 0});
    return TRect::FromBounds(at.X, at.Y, Control->Width(), Control->Height());
  }
  static int Shade(const TRgba& P) { return (P.R + P.G + P.B) / 3; }
  // The last column of a slider's thumb, found on a screenshot along the
  // thumb's middle from the slider's right end.
  static int ThumbEnd(const TScreenshot& Shot, FXSlider* Slider) {
    const TRect r = OnScreen(Slider);
    const int y = r.Top + (Slider->IconRect().Top + Slider->IconRect().Bottom) / 2 - 4;
    const TRgba back = Shot.Pixel(r.Right + 2, y);
    for (int x = r.Right - 1; x > r.Left; --x) {
      const TRgba p = Shot.Pixel(x, y);
      if (std::abs(p.R - back.R) + std::abs(p.G - back.G) + std::abs(p.B - back.B) > 6) return x;
    }
    return -1;
  }
  static FXSlider* SliderOf(TForm1* Form, int Row) {
    return dynamic_cast<FXSlider*>(Form->RowPanel(Row)->FindComponent("VolumeSlider_" + std::to_string(Row)));
  }
  // Opens row Row's menu with a right click on its name; the menu once open.
  FXPopupMenu* OpenRowMenu(TForm1* Form, int Row) {
    auto* name = dynamic_cast<TControl*>(Form->RowPanel(Row)->FindComponent("VolumeName_" + std::to_string(Row)));
    auto* menu = dynamic_cast<FXPopupMenu*>(Form->RowPanel(Row)->FindComponent("RowMenu_" + std::to_string(Row)));
    if (!name || !menu) return nullptr;
    const TPoint at = name->ClientToScreen({20, 10});
    Display->MoveMouse(at.X, at.Y);
    Pump(100ms);
    Display->Click(3);
    if (!PumpUntil([&] { return menu->MenuOpen() && menu->Window()->Visible(); }, 3s)) return nullptr;
    Pump(700ms);  // the opening animation
    return menu;
  }
  // The shade of the menu's window right of its second item's text, where
  // its backdrop shows.
  int MenuShade(FXPopupMenu* Menu) {
    const TRect item = Menu->GetMenuItem(1)->Bounds();
    const TPoint at = Menu->Window()->ClientToScreen({item.Right - 15, (item.Top + item.Bottom) / 2});
    const TScreenshot shot = Display->Screenshot();
    std::cout << "[ picture  ] a row's menu: " << shot.Path() << "\n";
    return Shade(shot.Pixel(at.X, at.Y));
  }

  std::vector<TServerStream> Streams;
};

TEST_P(FirstMinuteOnDisplay, TheWheelTheListsSizeTheRowsWidthAndTheMenusTheme) {
  for (const char* client : {"Music", "Video", "Game"}) {
    Streams.push_back(Server->PlayStream(client));
    ASSERT_TRUE(Server->WaitStreams({Streams.back()}, 20s)) << client;
  }
  TForm1* form = OpenMixerWindow();
  ASSERT_TRUE(form);
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 3; }));
  ASSERT_EQ(Levels(), (std::vector<int>{100, 100, 100}));
  FXScrollBox* list = form->FXScrollBox1;
  FXScrollBoxScrollBar* bar = list->ScrollBarVert();
  ASSERT_TRUE(bar->Visible()) << "three rows reach past the list at the stored size";

  // 1. Six notches over the first row's name scroll the list, and no level.
  auto* name = dynamic_cast<TControl*>(form->RowPanel(1)->FindComponent("VolumeName_1"));
  ASSERT_TRUE(name);
  const TPoint over = name->ClientToScreen({20, 10});
  Display->MoveMouse(over.X, over.Y);
  Pump(200ms);
  Wheel(6);
  SettleList(form);
  EXPECT_GT(bar->Position(), 0) << "the list scrolled";
  Pump(1200ms);  // two ticks: any level written would show on the server
  EXPECT_EQ(Levels(), (std::vector<int>{100, 100, 100})) << "the wheel moved a level";

  // 2. Back to the top, turning the wheel over the list's own margin left
  // of the rows (a turn begun over a slider would move the slider); the
  // list's top as it looks there. Two notches down over the first row's
  // name, then the window tall enough for every row: the top looks the same
  // and the bar is gone.
  const TPoint margin = list->ClientToScreen({4, 100});
  Display->MoveMouse(margin.X, margin.Y);
  Pump(200ms);
  Wheel(12, true);
  SettleList(form);
  ASSERT_EQ(bar->Position(), 0);
  Rest();
  const TRect top = OnScreen(list);
  const TScreenshot before = Display->Screenshot();
  Display->MoveMouse(over.X, over.Y);
  Pump(200ms);
  Wheel(2);
  SettleList(form);
  ASSERT_GT(bar->Position(), 0);
  form->SetBounds(form->Left(), form->Top(), form->Width(), 760);
  ASSERT_TRUE(PumpUntil([&] {
    const auto g = Display->WindowGeometry(MixerWindow);
    return g && g->Height() >= 760 - 40;
  }));
  Rest();
  const TScreenshot after = Display->Screenshot();
  std::cout << "[ picture  ] the list made tall: " << after.Path() << "\n";
  EXPECT_FALSE(bar->Visible()) << "a list that fits shows no bar";
  EXPECT_EQ(bar->Position(), 0);
  // The left part of the first row and its gap above: what the bar's column
  // and the rows' new width leave alone.
  int differing = 0;
  for (int y = top.Top; y < top.Top + 100; ++y)
    for (int x = top.Left; x < top.Left + 200; ++x) {
      const TRgba a = before.Pixel(x, y), b = after.Pixel(x, y);
      differing += a.R != b.R || a.G != b.G || a.B != b.B;
    }
  EXPECT_EQ(differing, 0) << "the list's top moved: " << before.Path() << " and " << after.Path();

  // 3. A stream ends: every row's slider ends where the others' do.
  Server->StopStream(Streams[1]);
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 2; }, 3s));
  Rest();
  const TScreenshot rows = Display->Screenshot();
  std::cout << "[ picture  ] a stream ended: " << rows.Path() << "\n";
  const int master = ThumbEnd(rows, form->FXSlider1);
  ASSERT_GT(master, 0);
  for (int n = 1; n <= form->MixerCount(); ++n) EXPECT_EQ(ThumbEnd(rows, SliderOf(form, n)), master) << "row " << n;

  // 4. A row's menu in the light theme; the desktop switches to dark; the
  // same menu opened again is dark.
  FXPopupMenu* menu = OpenRowMenu(form, 1);
  ASSERT_TRUE(menu) << "the right click opened no menu";
  EXPECT_GT(MenuShade(menu), 170) << "light";
  Display->Key("Escape");
  ASSERT_TRUE(PumpUntil([&] { return !menu->MenuOpen(); }, 2s));
  Bus->SetColorScheme("prefer-dark");
  ASSERT_TRUE(PumpUntil([] { return ThemeManager().DarkTheme(); }, 3s)) << "the desktop's switch never arrived";
  Pump(700ms);  // the window's fade
  menu = OpenRowMenu(form, 1);
  ASSERT_TRUE(menu);
  EXPECT_LT(MenuShade(menu), 90) << "dark";
  Display->Key("Escape");
  Pump(200ms);
}

INSTANTIATE_TEST_SUITE_P(Servers, FirstMinuteOnDisplay, ::testing::ValuesIn(AudioServerKinds), AudioServerTestName);

}  // namespace
