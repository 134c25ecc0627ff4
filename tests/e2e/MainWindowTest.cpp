// The mixer in its window, as a user meets it: a private display with a
// window manager and a private audio server with streams playing. The rows
// show the streams; dragging a row's slider and clicking its mute button
// change the stream on the server; changes made with pactl show at the next
// tick; streams that start and end add and remove rows; releasing the
// master slider plays the warning sound; a dark theme, forced or the
// desktop's own switch, turns everything dark.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/MainForm.h"
#include "platform/core/Application.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/SystemMenuPopup.h"
#include "support/AudioServer.h"
#include "support/Display.h"
#include "support/SessionBus.h"
#include "tests/e2e/MixerOnDisplayTest.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/HintPopup.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TextBox.h"
#include "toolkit/theme/ThemeManager.h"

using namespace std::chrono_literals;

namespace {

class MainWindowOnDisplay : public MixerOnDisplayTest {
 protected:
  void StopClients() override { Streams.clear(); }

  void Play(const std::vector<std::string>& Clients) {
    for (const auto& c : Clients) {
      Streams.push_back(Server->PlayStream(c));
      ASSERT_TRUE(Server->WaitStreams({Streams.back()}, 20s)) << c;
    }
  }
  TForm1* Open() { return OpenMixerWindow(); }
  std::vector<std::string> Names(TForm1* Form) {
    std::vector<std::string> names;
    for (int i = 1; i <= Form->MixerCount(); ++i) names.push_back(Form->Row(i)->NameText());
    return names;
  }
  static FXSlider* SliderOf(TForm1* Form, int Row) {
    return dynamic_cast<FXSlider*>(Form->RowPanel(Row)->FindComponent("VolumeSlider_" + std::to_string(Row)));
  }
  static FXButton* MuteOf(TForm1* Form, int Row) {
    return dynamic_cast<FXButton*>(Form->RowPanel(Row)->FindComponent("VolumeMute_" + std::to_string(Row)));
  }
  static TPoint Centre(TControl* Control) {
    return Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2});
  }
  static TPoint ThumbOf(FXSlider* Slider) {
    const TRect& r = Slider->IconRect();
    return Slider->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // Whether the window on a screenshot is dark where a user looks: its
  // background, its title bar, the output section and every row.
  void ExpectDark(TForm1* Form, const TScreenshot& Shot, bool Dark) {
    auto dark = [&](TPoint P) {
      const TRgba p = Shot.Pixel(P.X, P.Y);
      return Dark ? p.R < 70 && p.G < 70 && p.B < 70 : p.R > 180 && p.G > 180 && p.B > 180;
    };
    const char* look = Dark ? "dark" : "light";
    EXPECT_TRUE(dark(Form->ClientToScreen({4, 60}))) << "the window's background is not " << look << ": " << Shot.Path();
    EXPECT_TRUE(dark(Form->ClientToScreen({Form->ClientWidth() - 60, 8}))) << "the title bar is not " << look;
    EXPECT_TRUE(dark(Form->FXPanel5->ClientToScreen({Form->FXPanel5->Width() - 10, 10})))
        << "the output section is not " << look;
    const int listBottom = Form->FXScrollBox1->ClientToScreen({0, Form->FXScrollBox1->ClientHeight()}).Y;
    for (int row = 1; row <= Form->MixerCount(); ++row) {
      const TPoint at = Form->RowPanel(row)->ClientToScreen({Form->RowPanel(row)->Width() - 30, 10});
      ASSERT_LT(at.Y, listBottom) << "row " << row << " is scrolled out of sight; make the window taller";
      EXPECT_TRUE(dark(at)) << "row " << row << " is not " << look;
    }
  }
  bool EventSoundOfOurs() {
    for (const TServerSinkInput& s : Server->SinkInputs())
      if (s.Client == "Volume Mixer" && s.Role == "event") return true;
    return false;
  }

  std::vector<TServerStream> Streams;
};

TEST_F(MainWindowOnDisplay, RowsShowTheStreamsAndDriveThem) {
  Play({"Music", "Video", "Game"});
  TForm1* form = Open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 3; }));
  EXPECT_EQ(Names(form), (std::vector<std::string>{"Music", "Video", "Game"}));
  const TScreenshot shot = Display->Screenshot();
  std::cout << "[ picture  ] three rows: " << shot.Path() << "\n";

  // Dragging the first row's thumb to the left sets Music's volume, and
  // the hint shows the level while the button is held. (The window shows
  // the first row whole; the others are further down the list.)
  FXSlider* music = SliderOf(form, 1);
  const TPoint from = ThumbOf(music);
  Display->MoveMouse(from.X, from.Y);
  Pump(50ms);
  Display->MouseDown();
  for (int step = 1; step <= 6; ++step) {
    Display->MoveMouse(from.X - step * 20, from.Y);
    Pump(30ms);
  }
  ASSERT_TRUE(PumpUntil([&] { return music->HintPopup()->IsVisible(); }, 2s));
  EXPECT_EQ(music->HintPopup()->Text(), TMixer::ShortIntValue(music->Position()));
  Display->MouseUp();
  Pump(100ms);
  const int percent = static_cast<int>((music->Position() + 5000) / 10000);
  EXPECT_LT(percent, 90);
  EXPECT_TRUE(TAudioServer::WaitUntil([&] { return std::abs(Server->SinkInput("Music")->Percent() - percent) <= 1; }))
      << "the server has " << Server->SinkInput("Music")->Percent() << " %, the slider " << percent << " %";
  EXPECT_EQ(Server->SinkInput("Video")->Percent(), 100);
  EXPECT_FALSE(EventSoundOfOurs()) << "a row's slider plays no sound";

  // A click on the first row's mute button mutes Music.
  const TPoint mute = Centre(MuteOf(form, 1));
  Display->MoveMouse(mute.X, mute.Y);
  Pump(50ms);
  Display->Click();
  EXPECT_TRUE(PumpUntil([&] { return Server->SinkInput("Music")->Mute; }, 3s));
  EXPECT_TRUE(PumpUntil([&] { return MuteOf(form, 1)->StateEnabled(); }, 2s));

  // Changes made elsewhere show at the next tick.
  Server->Pactl({"set-sink-input-volume", std::to_string(Server->SinkInput("Game")->Index), "30%"});
  EXPECT_TRUE(PumpUntil([&] { return std::abs(SliderOf(form, 3)->Position() - 300000) < 20; }, 2s));
  Server->Pactl({"set-sink-input-mute", std::to_string(Server->SinkInput("Music")->Index), "0"});
  EXPECT_TRUE(PumpUntil([&] { return !MuteOf(form, 1)->StateEnabled(); }, 2s));

  // A fourth stream adds a row below the third; a stream that ends takes
  // the last row away.
  Play({"Chat"});
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 4; }, 3s));
  EXPECT_GT(form->RowPanel(4)->Top(), form->RowPanel(3)->Top());
  Server->StopStream(Streams.back());
  EXPECT_TRUE(PumpUntil([&] { return form->MixerCount() == 3; }, 3s));
  EXPECT_EQ(Names(form), (std::vector<std::string>{"Music", "Video", "Game"}));
}

// The rows' context menu (an addition of this program): a right click on a
// row's name, then "Mute other applications".
TEST_F(MainWindowOnDisplay, MutingTheOtherApplicationsFromARowsMenu) {
  Play({"Music", "Video", "Podcast"});
  TForm1* form = Open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 3; }));
  auto* name = dynamic_cast<TControl*>(form->RowPanel(2)->FindComponent("VolumeName_2"));
  ASSERT_TRUE(name);
  const std::string second = form->Row(2)->NameText();
  const TPoint at = name->ClientToScreen({20, 10});
  Display->MoveMouse(at.X, at.Y);
  Display->Click(3);
  auto* menu = dynamic_cast<FXPopupMenu*>(form->RowPanel(2)->FindComponent("RowMenu_2"));
  ASSERT_TRUE(menu);
  ASSERT_TRUE(PumpUntil([&] { return menu->MenuOpen() && menu->Window() && menu->Window()->Visible(); }))
      << "the right click opened no menu";
  Pump(700ms);  // the opening animation
  const TRect first = menu->GetMenuItem(0)->Bounds();
  EXPECT_EQ(menu->GetMenuItem(0)->Text(), "Mute other applications");
  const TPoint item = menu->Window()->ClientToScreen({(first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2});
  Display->MoveMouse(item.X, item.Y);
  Pump(200ms);
  Display->Click();
  for (const std::string client : {"Music", "Video", "Podcast"}) {
    const bool other = client != second;
    EXPECT_TRUE(PumpUntil([&] { return Server->SinkInput(client)->Mute == other; }, 3s))
        << client << (other ? " is not muted" : " was muted too");
  }
}

TEST_F(MainWindowOnDisplay, ReleasingTheMasterSliderPlaysTheWarningSound) {
  TForm1* form = Open();
  ASSERT_TRUE(form);
  const TPoint thumb = ThumbOf(form->FXSlider1);
  Display->MoveMouse(thumb.X - 40, thumb.Y);
  Pump(50ms);
  Display->Click();
  EXPECT_TRUE(TAudioServer::WaitUntil([&] {
    Application().ProcessMessages();
    return EventSoundOfOurs();
  })) << Server->StreamReport();
}

TEST_F(MainWindowOnDisplay, TheWindowKeepsItsMinimumSizeAndWidensItsSliders) {
  Play({"Music"});
  TForm1* form = Open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 1; }));
  const int slider = SliderOf(form, 1)->Width();
  const int master = form->FXSlider1->Width();
  form->SetBounds(form->Left(), form->Top(), form->Width() + 100, form->Height());
  Pump(200ms);
  EXPECT_EQ(SliderOf(form, 1)->Width(), slider + 100);
  EXPECT_EQ(form->FXSlider1->Width(), master + 100);
  form->SetBounds(form->Left(), form->Top(), 100, 100);
  Pump(200ms);
  EXPECT_GE(form->Width(), 300);
  EXPECT_GE(form->Height(), 400);
}

TEST_F(MainWindowOnDisplay, ADarkThemeTurnsTheWindowAndItsRowsDark) {
  Play({"Music"});
  TForm1* form = Open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 1; }));
  ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
  Pump(600ms);  // the theme's fade
  const TScreenshot shot = Display->Screenshot();
  std::cout << "[ picture  ] dark: " << shot.Path() << "\n";
  ExpectDark(form, shot, true);
}

// The desktop's own switch: its settings service on a private bus, the
// colour scheme changed with gsettings as the desktop's settings panel does,
// and the mixer following it as the program starts it (the settings bridge
// of InitializeTheme, the theme left to follow the desktop).
class MainWindowFollowingTheDesktop : public FollowingTheDesktop<MainWindowOnDisplay> {};

TEST_F(MainWindowFollowingTheDesktop, SwitchingTheDesktopToDarkTurnsTheWindowAndAllRowsDark) {
  Play({"Music", "Radio", "Podcast"});
  TForm1* form = Open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 3; }));
  form->SetHeight(560);  // every row in sight
  Pump(300ms);
  ExpectDark(form, Display->Screenshot(), false);

  Bus->SetColorScheme("prefer-dark");
  ASSERT_TRUE(PumpUntil([] { return ThemeManager().DarkTheme(); }, 3s)) << "the desktop's switch never arrived";
  Pump(600ms);  // the theme's fade
  const TScreenshot shot = Display->Screenshot();
  std::cout << "[ picture  ] the desktop switched to dark: " << shot.Path() << "\n";
  ExpectDark(form, shot, true);

  Bus->SetColorScheme("default");
  ASSERT_TRUE(PumpUntil([] { return !ThemeManager().DarkTheme(); }, 3s)) << "the switch back never arrived";
  Pump(600ms);
  ExpectDark(form, Display->Screenshot(), false);
}

}  // namespace

namespace {

TEST_F(MainWindowOnDisplay, TheWindowMenuStartsTheClassicMixer) {
  // A stand-in first on PATH records that it ran, and with what.
  const std::string bin = Server->Directory() + "/bin";
  const std::string record = Server->Directory() + "/classic-mixer-ran";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin + "/pavucontrol");
    // Written aside and renamed, so that the record appears whole: the test
    // reads it as soon as it exists.
    script << "#!/bin/sh\necho \"ran $#\" > '" << record << ".new' && mv '" << record << ".new' '" << record
           << "'\n";
  }
  std::filesystem::permissions(bin + "/pavucontrol", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string previous = path ? path : "";
  setenv("PATH", (bin + ":" + previous).c_str(), 1);
  TForm1* form = Open();
  ASSERT_TRUE(form);
  // The menu opens with a right click on the title bar; its item 6 is the command.
  const TPoint bar = form->ClientToScreen({60, form->GetTitlebarHeight() / 2});
  Display->MoveMouse(bar.X, bar.Y);
  Pump(50ms);
  Display->Click(3);
  ASSERT_TRUE(PumpUntil([&] { return form->SystemMenu()->IsOpen(); }, 2s));
  // A click on "Open Classic Sound Mixer"; the separator below it, which
  // carries the same command, does nothing when clicked.
  TSystemMenuPopup* popup = form->SystemMenu()->PopupForm();
  ASSERT_TRUE(popup);
  ASSERT_EQ(popup->Items()[6].Text, "Open Classic Sound Mixer");
  auto centreOf = [&](int Index) {
    const TRect r = popup->ItemRect(Index);
    return popup->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  const TPoint separator = centreOf(8);
  Display->MoveMouse(separator.X, separator.Y);
  Pump(50ms);
  Display->Click();
  Pump(300ms);
  EXPECT_FALSE(std::filesystem::exists(record)) << "the separator started the classic mixer";
  if (!form->SystemMenu()->IsOpen()) {
    Display->MoveMouse(bar.X, bar.Y);
    Pump(50ms);
    Display->Click(3);
    ASSERT_TRUE(PumpUntil([&] { return form->SystemMenu()->IsOpen(); }, 2s));
  }
  const TPoint item = centreOf(6);
  Display->MoveMouse(item.X, item.Y);
  Pump(50ms);
  Display->Click();
  EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(record); }, 5s));
  std::ifstream ran(record);
  std::string line;
  std::getline(ran, line);
  EXPECT_EQ(line, "ran 0") << "started with no arguments";
  setenv("PATH", previous.c_str(), 1);
}

}  // namespace

namespace {

TEST_F(MainWindowOnDisplay, AServerRestartLeavesTheWindowOpenAndTheRowsComeBack) {
  Play({"Music"});
  TForm1* form = Open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(PumpUntil([&] { return form->MixerCount() == 1; }));
  Server->Stop();
  Streams.clear();
  // Told once in the window, which stays open.
  ASSERT_TRUE(PumpUntil([&] { return form->StatusText()->Visible(); }, 3s));
  EXPECT_NE(form->StatusText()->Text().find("No audio service"), std::string::npos) << form->StatusText()->Text();
  const std::optional<unsigned long> id = Display->FindWindow("Volume Mixer");
  ASSERT_TRUE(id);
  Pump(1200ms);
  EXPECT_TRUE(Display->WindowViewable(*id));
  ASSERT_TRUE(Server->Start());
  Play({"Radio", "Podcast"});
  // Within two ticks of 500 ms once the server answers (and the backend's
  // pause between connection attempts).
  EXPECT_TRUE(PumpUntil([&] { return Names(form) == std::vector<std::string>{"Radio", "Podcast"}; }, 1500ms))
      << form->MixerCount() << " rows";
  EXPECT_FALSE(form->StatusText()->Visible());
}

}  // namespace
