// The main window on the headless host with the audio service in memory:
// its stored layout, the rows it makes and destroys for the update logic
// (names, tags, sizes, anchors, icons), the master row, the window menu's
// entries, the status line and the address setting.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/os/Registry.h"
#include "platform/os/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/os/memory/MemoryAudioBackend.h"
#include "platform/ui/Margins.h"
#include "platform/ui/SizeConstraints.h"
#include "platform/ui/SystemMenu.h"
#include "tests/platform/os/TestFiles.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/IconView.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "platform/core/Thread.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/ScrollBoxScrollBar.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TextBox.h"

namespace {

constexpr uint32_t NoSuchProcess = 0x3FFFFFF0;

class MainFormTest : public ThemedUITest {
 public:  // the steps of the tables below act on the fixture
  void SetUp() override {
    ThemedUITest::SetUp();
    SetAudioBackend(Audio);
    CoInitialize(nullptr);
  }
  void TearDown() override {
    ThemedUITest::TearDown();
    CoUninitialize();
    SetAudioBackend(nullptr);
  }

  int AddApp(const std::string& Name, float Volume = 1.0f, bool Mute = false) {
    TMemorySession s;
    s.DisplayName = Name;
    s.Volume = Volume;
    s.Mute = Mute;
    s.ProcessId = NoSuchProcess;
    return Audio->AddSession(s);
  }
  TForm1* Open() {
    Form = NewForm<TForm1>(nullptr);
    Forms.emplace_back(Form);
    return Form;
  }
  // Settings in memory, holding Address as the "WebSite" setting (nullptr: none).
  static void StoreWebSite(const char* Address) {
    SetRegistryStore(TRegistryStore::InMemory());
    if (!Address) return;
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Volume Mixer", true));
    registry.WriteString("WebSite", Address);
  }
  template <class T>
  static T* Child(TComponent* Owner, const std::string& Name) {
    return dynamic_cast<T*>(Owner->FindComponent(Name));
  }

  std::shared_ptr<TMemoryAudio> Audio = std::make_shared<TMemoryAudio>();
  TForm1* Form = nullptr;
};

TEST_F(MainFormTest, TheStoredLayoutGivesTheWindowAndItsSections) {
  TForm1* form = Open();
  EXPECT_EQ(form->Caption(), "Volume Mixer");
  EXPECT_EQ(form->ClientWidth(), 384);
  EXPECT_EQ(form->ClientHeight(), 424);
  EXPECT_EQ(form->Constraints()->MinWidth(), 300);
  EXPECT_EQ(form->Constraints()->MinHeight(), 400);
  EXPECT_EQ(form->BorderIcons(), TBorderIcons{TBorderIcon::biSystemMenu});
  ASSERT_TRUE(form->FXSlider1 && form->FXButton1 && form->FXScrollBox1 && form->UpdateData);
  EXPECT_EQ(form->FXTextBox1->Text(), "Output");
  EXPECT_EQ(form->FXTextBox2->Text(), "Applications");
  EXPECT_EQ(form->FXTextBox3->Text(), "Audio output");
  EXPECT_EQ(form->FXSlider1->Max(), 1000000);
  EXPECT_EQ(form->FXSlider1->SmallChange(), 20000);
  EXPECT_EQ(form->FXButton1->Image()->SelectSegoe(), "\xEE\x85\x9D");       // U+E15D
  EXPECT_EQ(form->FXButton1->StateImage()->SelectSegoe(), "\xEE\x86\x98");  // U+E198
  EXPECT_EQ(form->FXIconView1->Image()->SelectSegoe(), "\xEE\x9F\xB5");     // U+E7F5
  EXPECT_EQ(form->UpdateData->Interval(), 500u);
  EXPECT_TRUE(form->UpdateData->Enabled());
  EXPECT_TRUE(form->MicaEffect());
}

TEST_F(MainFormTest, RowsAreMadeAsTheWindowDescribesThem) {
  AddApp("Music", 0.5f);
  AddApp("Video", 0.25f, true);
  AddApp("Game", 0.75f);
  TForm1* form = Open();
  Show(form);
  ASSERT_EQ(form->MixerCount(), 3);
  struct Row {
    int Tag;
    const char* Name;
    int64_t Position;
    bool Muted;
  } rows[] = {{1, "Music", 500000, false}, {2, "Video", 250000, true}, {3, "Game", 750000, false}};
  int previousTop = -1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    FXPanel* panel = form->RowPanel(row.Tag);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Owner(), form->FXScrollBox1);
    EXPECT_EQ(panel->Parent(), form->FXScrollBox1);
    EXPECT_EQ(panel->Name(), "");
    EXPECT_EQ(panel->Height(), 83);
    EXPECT_EQ(panel->Align(), TAlign::alTop);
    EXPECT_TRUE(panel->AlignWithMargins());
    EXPECT_EQ(panel->Margins()->Top(), 20);
    EXPECT_EQ(panel->Margins()->Left(), 10);
    EXPECT_EQ(panel->Margins()->Right(), 10);
    EXPECT_EQ(panel->Margins()->Bottom(), 0);
    EXPECT_GT(panel->Top(), previousTop) << "each row below the one before";
    previousTop = panel->Top();

    const std::string n = std::to_string(row.Tag);
    auto* mute = Child<FXButton>(panel, "VolumeMute_" + n);
    auto* slider = Child<FXSlider>(panel, "VolumeSlider_" + n);
    auto* icon = Child<FXIconView>(panel, "VolumeIcon_" + n);
    auto* name = Child<FXTextBox>(panel, "VolumeName_" + n);
    ASSERT_TRUE(mute && slider && icon && name);
    for (TControl* c : std::vector<TControl*>{mute, slider, icon, name}) {
      EXPECT_EQ(c->Tag(), row.Tag);
      EXPECT_EQ(c->Parent(), panel);
    }
    EXPECT_EQ(mute->BoundsRect(), TRect::FromBounds(10, 42, 40, 40));
    EXPECT_EQ(mute->ButtonKind(), FXButtonKind::Flat);
    EXPECT_EQ(mute->Text(), "");
    EXPECT_EQ(mute->StateImage()->SelectSegoe(), form->FXButton1->StateImage()->SelectSegoe());
    EXPECT_EQ(mute->StateEnabled(), row.Muted);
    EXPECT_EQ(slider->Left(), 56);
    EXPECT_EQ(slider->Top(), 42);
    EXPECT_EQ(slider->Height(), 40);
    EXPECT_EQ(slider->Anchors(), (TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight}));
    EXPECT_EQ(slider->Max(), 1000000);
    EXPECT_EQ(slider->SmallChange(), 20000);
    EXPECT_EQ(slider->Position(), row.Position);
    EXPECT_EQ(icon->BoundsRect(), TRect::FromBounds(10, 6, 40, 30));
    EXPECT_EQ(name->Text(), row.Name);
    EXPECT_EQ(name->Left(), 56);
    EXPECT_EQ(name->Top(), 6);
  }
}

TEST_F(MainFormTest, SessionsThatComeAndGoAddAndRemoveTheLastRows) {
  const int music = AddApp("Music");
  TForm1* form = Open();
  Show(form);
  ASSERT_EQ(form->MixerCount(), 1);
  AddApp("Video");
  AddApp("Game");
  form->Mixer().CompleteUpdate();
  ASSERT_EQ(form->MixerCount(), 3);
  EXPECT_EQ(Child<FXTextBox>(form->RowPanel(3), "VolumeName_3")->Text(), "Game");
  Audio->RemoveSession(music);
  form->Mixer().CompleteUpdate();
  ASSERT_EQ(form->MixerCount(), 2);
  EXPECT_EQ(form->RowPanel(3), nullptr) << "the last row went";
  EXPECT_EQ(Child<FXTextBox>(form->RowPanel(1), "VolumeName_1")->Text(), "Video");
  EXPECT_EQ(Child<FXTextBox>(form->RowPanel(2), "VolumeName_2")->Text(), "Game");
  // The rows' controls still reach the sessions they now stand for.
  Child<FXSlider>(form->RowPanel(2), "VolumeSlider_2")->SetPosition(300000);
  EXPECT_NEAR(Audio->Session(Audio->Sessions()[1]).Volume, 0.3f, 1e-4);
}

TEST_F(MainFormTest, TheMasterRowAndARowFollowTheirControls) {
  Audio->Volume = 0.4f;
  AddApp("Music", 0.5f);
  TForm1* form = Open();
  Show(form);
  EXPECT_EQ(form->FXSlider1->Position(), 400000);
  form->FXSlider1->SetPosition(600000);
  EXPECT_NEAR(Audio->Volume, 0.6f, 1e-4);
  form->FXButton1->Click();
  EXPECT_TRUE(Audio->Mute);
  EXPECT_TRUE(form->FXButton1->StateEnabled());
  auto* mute = Child<FXButton>(form->RowPanel(1), "VolumeMute_1");
  mute->Click();
  EXPECT_TRUE(Audio->Session(Audio->Sessions()[0]).Mute);
  EXPECT_TRUE(mute->StateEnabled());
  std::string hint;
  form->ShortIntValue(form->FXSlider1, hint);
  EXPECT_EQ(hint, "60");
}

// The wheel turned over a row's name scrolls the list, and goes on
// scrolling it (or nothing, at the end) while the turn goes on, although
// the rows slide under the mouse and bring a slider there: no level moves.
// A turn begun over a slider moves that slider.
TEST_F(MainFormTest, TheWheelOverARowsNameScrollsTheListAndChangesNoLevel) {
  TManualClock clock{1000};
  Application().SetClock(&clock);
  struct TRestore {
    ~TRestore() { Application().SetClock(nullptr); }
  } restore;
  const int music = AddApp("Music", 1.0f);
  const int video = AddApp("Video", 1.0f);
  const int game = AddApp("Game", 1.0f);
  TForm1* form = Open();
  THeadlessWindow& window = Show(form);
  ASSERT_EQ(form->MixerCount(), 3);

  // A turn begun over a slider moves that slider, a notch at a time.
  FXSlider* first = Child<FXSlider>(form->RowPanel(1), "VolumeSlider_1");
  const TPoint on = form->ScreenToClient(first->ClientToScreen({first->Width() / 2, first->Height() / 2}));
  window.MoveMouse(on.X, on.Y);
  window.Wheel(-120, on.X, on.Y);
  EXPECT_EQ(first->Position(), 980000);
  EXPECT_NEAR(Audio->Session(music).Volume, 0.98f, 1e-6);
  EXPECT_EQ(form->FXScrollBox1->ScrollBarVert()->Position(), 0) << "and not the list";

  // Six notches 80 ms apart over the first row's name, the list's smooth
  // scroll running between them.
  clock.Advance(1000);
  auto* name = Child<FXTextBox>(form->RowPanel(1), "VolumeName_1");
  const TPoint at = form->ScreenToClient(name->ClientToScreen({20, 10}));
  window.MoveMouse(at.X, at.Y);
  const float before[] = {Audio->Session(music).Volume, Audio->Session(video).Volume, Audio->Session(game).Volume};
  for (int notch = 0; notch < 6; ++notch) {
    window.Wheel(-120, at.X, at.Y);
    for (int t = 0; t < 8; ++t) Application().AdvanceTime(10);
  }
  for (int t = 0; t < 50; ++t) Application().AdvanceTime(10);
  EXPECT_GT(form->FXScrollBox1->ScrollBarVert()->Position(), 0) << "the list scrolled";
  const float after[] = {Audio->Session(music).Volume, Audio->Session(video).Volume, Audio->Session(game).Volume};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]) << "row " << i + 1 << "'s level moved";
}

// Every row's slider and name end the same distance from the row's right
// edge, as the output section's do, whenever the row was made: before the
// list's bar showed or after, before the window was widened or after, and
// once rows went and the bar hid.
TEST_F(MainFormTest, EveryRowsControlsEndWhereTheOthersDo) {
  struct Row {
    const char* Name;
    std::function<void(MainFormTest&, TForm1&)> Change;
    int Rows;
  };
  const Row rows[] = {
      {"rows made before and after the bar showed", [](MainFormTest& T, TForm1& F) {
         T.AddApp("Video");
         T.AddApp("Game");
         T.AddApp("Radio");
         F.Mixer().CompleteUpdate();
       },
       4},
      {"then rows went and the bar hid", [](MainFormTest& T, TForm1& F) {
         for (const char* name : {"Video", "Game", "Radio"}) T.AddApp(name);
         F.Mixer().CompleteUpdate();
         for (int i = 0; i < 3; ++i) T.Audio->RemoveSession(T.Audio->Sessions().back());
         F.Mixer().CompleteUpdate();
       },
       1},
      {"a row made after the window was widened", [](MainFormTest& T, TForm1& F) {
         F.SetWidth(F.Width() + 100);
         T.AddApp("Video");
         F.Mixer().CompleteUpdate();
       },
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Audio = std::make_shared<TMemoryAudio>();
    SetAudioBackend(Audio);
    AddApp("Music");
    TForm1* form = Open();
    Show(form);
    row.Change(*this, *form);
    Application().ProcessMessages();
    ASSERT_EQ(form->MixerCount(), row.Rows);
    auto gap = [](TControl* C) { return C->Parent()->ClientWidth() - (C->Left() + C->Width()); };
    const int slider = gap(form->FXSlider1);
    for (int n = 1; n <= row.Rows; ++n) {
      const std::string suffix = std::to_string(n);
      EXPECT_EQ(gap(Child<FXSlider>(form->RowPanel(n), "VolumeSlider_" + suffix)), slider) << "row " << n;
      EXPECT_EQ(gap(Child<FXSlider>(form->RowPanel(n), "VolumeSlider_" + suffix)), 13) << "row " << n;
    }
    Forms.clear();
  }
}

// Mute follows the level at both ends of a slider: a row at 0 % that the
// user unmuted with its button is muted again by anything that asks for
// less (the clamped request still changes the slider), and a muted row at
// 100 % is unmuted by anything that asks for more.
TEST_F(MainFormTest, MuteFollowsTheLevelAtBothEndsOfASlider) {
  struct Row {
    const char* Name;
    int Tag;       // 0: the master row
    float Level;   // where it stands, muted
    bool Unmute;   // unmuted with its button first
    std::function<void(THeadlessWindow&, TForm1&, FXSlider&)> Act;
    bool Muted;    // afterwards
  };
  const auto press = [](TKey Key) {
    return [Key](THeadlessWindow& W, TForm1&, FXSlider& S) {
      S.SetFocus();
      W.PressKey(Key);
    };
  };
  const auto type = [](const char* Text) {
    return [Text](THeadlessWindow& W, TForm1&, FXSlider& S) {
      S.SetFocus();
      W.Type(Text);
    };
  };
  const auto click = [](int X) {
    return [X](THeadlessWindow& W, TForm1& F, FXSlider& S) {
      const TPoint at = F.ScreenToClient(S.ClientToScreen({X, S.Height() / 2}));
      W.Click(at.X, at.Y);
    };
  };
  const Row rows[] = {
      {"0 %, unmuted: Left mutes it again", 1, 0.0f, true, press(VK_LEFT), true},
      {"0 %, unmuted: \"-\" mutes it again", 1, 0.0f, true, type("-"), true},
      {"0 %, unmuted: a press at the far left mutes it again", 1, 0.0f, true, click(0), true},
      {"100 %, muted: Right unmutes it", 1, 1.0f, false, press(VK_RIGHT), false},
      {"100 %, muted: \"+\" unmutes it", 1, 1.0f, false, type("+"), false},
      {"the output at 0 %, unmuted: Left mutes it again", 0, 0.0f, true, press(VK_LEFT), true},
      {"the output at 100 %, muted: Right unmutes it", 0, 1.0f, false, press(VK_RIGHT), false},
      {"0 %, unmuted: a key that asks for nothing changes nothing", 1, 0.0f, true, type("x"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Audio = std::make_shared<TMemoryAudio>();
    SetAudioBackend(Audio);
    Audio->Volume = row.Tag == 0 ? row.Level : 0.5f;
    Audio->Mute = row.Tag == 0;
    const int music = AddApp("Music", row.Tag == 0 ? 0.5f : row.Level, row.Tag != 0);
    TForm1* form = Open();
    THeadlessWindow& window = Show(form);
    FXPanel* panel = form->RowPanel(1);
    FXSlider* slider = row.Tag == 0 ? form->FXSlider1 : Child<FXSlider>(panel, "VolumeSlider_1");
    FXButton* mute = row.Tag == 0 ? form->FXButton1 : Child<FXButton>(panel, "VolumeMute_1");
    auto muted = [&] { return row.Tag == 0 ? Audio->Mute : Audio->Session(music).Mute; };
    ASSERT_TRUE(muted()) << "opening the window changes no mute state";
    if (row.Unmute) {
      mute->Click();
      ASSERT_FALSE(muted());
    }
    row.Act(window, *form, *slider);
    EXPECT_EQ(muted(), row.Muted);
    EXPECT_EQ(mute->StateEnabled(), row.Muted) << "the button shows it";
    const float level = row.Tag == 0 ? Audio->Volume : Audio->Session(music).Volume;
    EXPECT_EQ(level, row.Level) << "the level stays at its end";
    Forms.clear();
  }
}

TEST_F(MainFormTest, TheWindowMenuGainsItsTwoCommandsAndASeparator) {
  TForm1* form = Open();
  TSystemMenu* menu = form->SystemMenu();
  ASSERT_TRUE(menu);
  ASSERT_GE(menu->ItemCount(), 9);
  EXPECT_EQ(menu->Item(6).Command, CommandClassicMixer);
  EXPECT_EQ(menu->Item(6).Text, "Open Classic Sound Mixer");
  EXPECT_TRUE(menu->Item(6).CanChoose());
  EXPECT_EQ(menu->Item(7).Command, CommandWebSite);
  EXPECT_EQ(menu->Item(7).Text, "Visit Tavrik Software");
  EXPECT_TRUE(menu->Item(8).IsSeparator());
  EXPECT_FALSE(menu->Item(8).CanChoose()) << "the separator shares command 24 but cannot be chosen";
}

TEST_F(MainFormTest, TheStatusLineShowsAndClears) {
  TForm1* form = Open();
  Show(form);
  ASSERT_TRUE(form->StatusText());
  EXPECT_FALSE(form->StatusText()->Visible());
  form->ShowStatus("The level of Music could not be read.");
  EXPECT_TRUE(form->StatusText()->Visible());
  EXPECT_EQ(form->StatusText()->Text(), "The level of Music could not be read.");
  form->ClearStatus();
  EXPECT_FALSE(form->StatusText()->Visible());
}

// The program's README, found from the program's own folder: as the
// install step lays it out (whatever the prefix), else in the source of the
// build folder the program runs from; nothing when neither holds it.
TEST_F(MainFormTest, TheDocumentationIsFoundFromTheProgramsOwnFolder) {
  struct Row {
    const char* Name;
    bool Installed;      // a README where the install step puts it, beside a bin folder
    bool FromBuild;      // the program runs from the build folder
    std::string Expected;
  };
  ostest::TTempDir prefix;
  const std::string installed =
      (std::filesystem::path(prefix.Path()) / "bin" / MIXER_DOC_FROM_BINDIR).lexically_normal().string();
  const std::string source = (std::filesystem::path(MIXER_SOURCE_DIR) / "README.md").lexically_normal().string();
  const Row rows[] = {
      {"installed: beside the program, as installed", true, false, "file://" + installed},
      {"a build folder's program: the source's", false, true, "file://" + source},
      {"neither: nothing", false, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::filesystem::remove_all(prefix.Path() / "share");
    std::filesystem::create_directories(prefix.Path() / "bin");
    if (row.Installed) {
      std::filesystem::create_directories(std::filesystem::path(installed).parent_path());
      std::ofstream(installed) << "# Volume Mixer\n";
    }
    TForm1::SetProgramDirectory(row.FromBuild ? std::string(MIXER_BUILD_DIR) : (prefix.Path() / "bin").string());
    EXPECT_EQ(TForm1::DocumentationAddress(), row.Expected);
  }
  TForm1::SetProgramDirectory("");
}

TEST_F(MainFormTest, TheAddressComesFromTheSettingsWhenItIsAnAddress) {
  struct Row {
    const char* Name;
    const char* Stored;  // nullptr: no value
    bool Taken;
  } rows[] = {
      {"no value: the default", nullptr, false},
      {"a web address", "https://example.org/mixer", true},
      {"a file address", "file:///usr/share/doc/mixer/index.html", true},
      {"a plain path is not an address", "/usr/bin/xterm", false},
      {"an option is not an address", "--help", false},
      {"empty", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    StoreWebSite(row.Stored);
    EXPECT_EQ(TForm1::WebSiteAddress(), row.Taken ? row.Stored : TForm1::DocumentationAddress());
  }
}

// What the window menu's commands start, with the address setting made
// hostile: a program is only ever started directly with its arguments as
// given (never a command interpreter), and a setting that is not a web or
// file address starts nothing of its own (the program's documentation is
// opened instead).
TEST_F(MainFormTest, TheWindowMenusCommandsStartOnlyWhatTheySay) {
  struct Row {
    const char* Name;
    unsigned Command;
    const char* Stored;         // the WebSite setting; nullptr: none
    std::string ExpectProgram;  // what is started
    std::string ExpectArgument; // its one argument; empty: none
  };
  // The program is taken to run from the build folder, whose source holds
  // the documentation.
  TForm1::SetProgramDirectory(MIXER_BUILD_DIR);
  const std::string doc = TForm1::DocumentationAddress();
  ASSERT_FALSE(doc.empty());
  const Row rows[] = {
      {"the classic mixer, by name, without arguments", CommandClassicMixer, nullptr, "pavucontrol", ""},
      {"a web address, as it is", CommandWebSite, "https://example.org/a b;c&d", "xdg-open", "https://example.org/a b;c&d"},
      {"a command in the setting opens the documentation", CommandWebSite, "$(touch /tmp/owned)", "xdg-open", doc},
      {"an option in the setting opens the documentation", CommandWebSite, "--help", "xdg-open", doc},
      {"a program's path opens the documentation", CommandWebSite, "/bin/sh", "xdg-open", doc},
      {"an address after a blank is no address", CommandWebSite, " https://example.org", "xdg-open", doc},
      {"quotes stay inside the one argument", CommandWebSite, "file:///tmp/x\" && rm -rf ~ \"", "xdg-open",
       "file:///tmp/x\" && rm -rf ~ \""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    StoreWebSite(row.Stored);
    std::vector<std::vector<std::string>> started;
    // Recorded, not started.
    SetSpawnObserver([&](const std::string& Program, const std::vector<std::string>& Args) {
      std::vector<std::string> line{Program};
      line.insert(line.end(), Args.begin(), Args.end());
      started.push_back(line);
      return false;
    });
    // The message that it could not be started is answered without a box.
    SetMessageBoxResponder([](const TMessageBoxInfo&) { return mrOk; });
    TForm1* form = Open();
    form->PerformSysCommand(row.Command);
    SetSpawnObserver(nullptr);
    SetMessageBoxResponder(nullptr);
    std::vector<std::string> expected{row.ExpectProgram};
    if (!row.ExpectArgument.empty()) expected.push_back(row.ExpectArgument);
    EXPECT_EQ(started, std::vector<std::vector<std::string>>{expected});
    for (const auto& line : started)
      for (const char* shell : {"sh", "bash", "/bin/sh", "/bin/bash", "dash"}) EXPECT_NE(line.front(), shell);
  }
  TForm1::SetProgramDirectory("");
}

// Without an address in the settings and without the documentation beside
// the program, the command says so and starts nothing.
TEST_F(MainFormTest, WithNothingToOpenTheWebSiteCommandSaysSo) {
  ostest::TTempDir nowhere;
  TForm1::SetProgramDirectory(nowhere.Path().string());
  StoreWebSite(nullptr);
  std::vector<std::string> started;
  SetSpawnObserver([&](const std::string& Program, const std::vector<std::string>&) {
    started.push_back(Program);
    return false;
  });
  std::vector<std::string> messages;
  SetMessageBoxResponder([&](const TMessageBoxInfo& Info) {
    messages.push_back(Info.Text);
    return mrOk;
  });
  TForm1* form = Open();
  form->PerformSysCommand(CommandWebSite);
  SetSpawnObserver(nullptr);
  SetMessageBoxResponder(nullptr);
  TForm1::SetProgramDirectory("");
  EXPECT_TRUE(started.empty()) << "the opener was started on " << started.front();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("README.md"), std::string::npos) << messages[0];
}

}  // namespace

namespace {

// The rows' context menu (an addition of this program): a right click on a
// row's control opens it, and its two commands act on the service.
TEST_F(MainFormTest, ARowsContextMenuMutesTheOthersOrResetsTheRow) {
  struct Row {
    const char* Name;
    int ClickedRow;  // 0: the master row
    int Command;     // 0 "Mute other applications", 1 "Reset to 100 %"
    std::vector<bool> Muted;
    std::vector<float> Volumes;
    bool MasterMuted;
    float MasterVolume;
  };
  const Row rows[] = {
      {"mute the others from the second row", 2, 0, {true, false, true}, {1.0f, 0.3f, 1.0f}, true, 0.5f},
      {"mute every application from the master row", 0, 0, {true, true, true}, {1.0f, 0.3f, 1.0f}, true, 0.5f},
      {"reset the second row: full and heard", 2, 1, {false, false, false}, {1.0f, 1.0f, 1.0f}, true, 0.5f},
      {"reset the master row", 0, 1, {false, true, false}, {1.0f, 0.3f, 1.0f}, false, 1.0f},
  };
  for (const Row& r : rows) {
    TearDown();
    Audio = std::make_shared<TMemoryAudio>();
    SetUp();
    Audio->Mute = true;
    const int a = AddApp("First");
    const int b = AddApp("Second", 0.3f, r.Command == 1 && r.ClickedRow == 2);
    const int c = AddApp("Third");
    if (r.ClickedRow == 0 && r.Command == 1) Audio->Session(b).Mute = true;
    TForm1* form = Open();
    Show(form);
    ASSERT_EQ(form->MixerCount(), 3) << r.Name;
    TComponent* rowOwner = r.ClickedRow == 0 ? static_cast<TComponent*>(form->FXPanel5) : form->RowPanel(2);
    auto* target = dynamic_cast<TControl*>(r.ClickedRow == 0 ? static_cast<TComponent*>(form->FXTextBox3)
                                                             : rowOwner->FindComponent("VolumeName_2"));
    ASSERT_TRUE(target) << r.Name;
    // A right click on the row's name.
    const TPoint at = target->ClientToScreen({10, 10});
    const TPoint client = form->ScreenToClient(at);
    THeadlessWindow& window = WindowOf(*form);
    window.MoveMouse(client.X, client.Y);
    window.Press(TMouseButton::mbRight, client.X, client.Y);
    window.Release(TMouseButton::mbRight, client.X, client.Y);
    Application().ProcessMessages();
    auto* menu = dynamic_cast<FXPopupMenu*>(rowOwner->FindComponent("RowMenu_" + std::to_string(r.ClickedRow)));
    ASSERT_TRUE(menu) << r.Name;
    ASSERT_TRUE(menu->MenuOpen()) << r.Name << ": the right click opened no menu";
    // The opening animation runs to its end.
    Application().ProcessUntil([] { return false; }, 500);
    ASSERT_EQ(menu->Items()->Count(), 2);
    EXPECT_EQ(menu->GetMenuItem(0)->Text(), "Mute other applications");
    EXPECT_EQ(menu->GetMenuItem(1)->Text(), "Reset to 100 %");
    // Chosen with the mouse, in the menu's window.
    const TRect item = menu->GetMenuItem(r.Command)->Bounds();
    THeadlessWindow& popup = WindowOf(*menu->Window());
    popup.MoveMouse((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2);
    popup.Click((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2);
    Application().ProcessMessages();
    TThread::WaitForAll();
    const int handles[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Audio->Session(handles[i]).Mute, r.Muted[i]) << r.Name << ": row " << i + 1 << " mute";
      EXPECT_FLOAT_EQ(Audio->Session(handles[i]).Volume, r.Volumes[i]) << r.Name << ": row " << i + 1 << " level";
    }
    EXPECT_EQ(Audio->Mute, r.MasterMuted) << r.Name << ": the output's mute";
    EXPECT_FLOAT_EQ(Audio->Volume, r.MasterVolume) << r.Name << ": the output's level";
  }
}

}  // namespace
