#pragma once
// For tests of the mixer's own window on a display: what ThemedDisplayTest
// gives, plus a private audio server with the program's audio client on it,
// the light theme forced and the hint window class the program uses. The
// window goes before the audio client it talks to, and the test's own
// clients before the server they play on.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/MainForm.h"
#include "platform/os/Com.h"
#include "platform/os/pulse/PulseAudioBackend.h"
#include "platform/ui/ApplicationUI.h"
#include "support/AudioServer.h"
#include "support/SessionBus.h"
#include "tests/e2e/ThemedDisplayTest.h"
#include "toolkit/controls/TooltipClass.h"
#include "toolkit/theme/ThemeManager.h"

class MixerOnDisplayTest : public ThemedDisplayTest {
 protected:
  void SetUp() override {
    if (std::string missing = TAudioServer::MissingTools(ServerKind()); !missing.empty()) GTEST_SKIP() << missing;
    ThemedDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Server = std::make_unique<TAudioServer>(ServerKind());
    ASSERT_TRUE(Server->Start());
    SetAudioBackend(CreatePulseAudioBackend());
    CoInitialize(nullptr);
    ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceLight);
    UpdateHintWindowClass();
    AudioStarted = true;
  }
  void TearDown() override {
    if (AudioStarted) {
      FreeApplicationForms();
      CoUninitialize();
      SetAudioBackend(nullptr);
      StopClients();
      Server.reset();
    }
    ThemedDisplayTest::TearDown();
  }

  // The mixer's window opened at (60, 40) on the display, once the window
  // manager shows it and it is active; nullptr when it never shows. Its
  // window's id goes to MixerWindow.
  TForm1* OpenMixerWindow() {
    using namespace std::chrono_literals;
    auto* form = NewForm<TForm1>(ApplicationComponent());
    form->SetLeft(60);
    form->SetTop(40);
    form->Show();
    std::optional<unsigned long> id;
    PumpUntil([&] {
      id = Display->FindWindow("Volume Mixer");
      return id && Display->WindowViewable(*id);
    });
    if (!id) return nullptr;
    MixerWindow = *id;
    PumpUntil([&] { return form->Active(); }, 2s);
    Pump(300ms);
    return form;
  }

  // The server to start; a test run on each kind answers its parameter.
  virtual TAudioServerKind ServerKind() const { return TAudioServerKind::PulseAudio; }
  // Ends the test's own streams while their server still runs.
  virtual void StopClients() {}

  std::unique_ptr<TAudioServer> Server;
  bool AudioStarted = false;
  unsigned long MixerWindow = 0;
};

// Base with the desktop's own settings service on a private bus, the colour
// scheme at "default" (light), and the theme left to follow the desktop as
// the program lets it (the settings bridge of InitializeTheme): switching
// the scheme with Bus->SetColorScheme is the desktop's own switch.
template <class Base>
class FollowingTheDesktop : public Base {
 protected:
  void SetUp() override {
    if (std::string missing = TSessionBus::MissingTools(true); !missing.empty()) GTEST_SKIP() << missing;
    // The services come first: the settings bridge finds the bus when it starts.
    Bus = std::make_unique<TSessionBus>();
    ASSERT_TRUE(Bus->Start());
    Bus->SetColorScheme("default");
    ASSERT_TRUE(Bus->StartPortal());
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    InitializeTheme();
    ThemeManager().SetDarkThemeMode(FXDarkSetting::Auto);
  }
  void TearDown() override {
    // The windows and the bridge go while the host is there.
    FreeApplicationForms();
    FinalizeTheme();
    Base::TearDown();
    Bus.reset();
  }

  std::unique_ptr<TSessionBus> Bus;
};
