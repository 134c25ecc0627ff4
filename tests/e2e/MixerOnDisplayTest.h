#pragma once
// For tests of the mixer's own window on a display: what ThemedDisplayTest
// gives, plus a private audio server with the program's audio client on it,
// the light theme forced and the hint window class the program uses. The
// window goes before the audio client it talks to, and the test's own
// clients before the server they play on.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/Com.h"
#include "platform/os/pulse/PulseAudioBackend.h"
#include "platform/ui/ApplicationUI.h"
#include "support/AudioServer.h"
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

  // The server to start; a test run on each kind answers its parameter.
  virtual TAudioServerKind ServerKind() const { return TAudioServerKind::PulseAudio; }
  // Ends the test's own streams while their server still runs.
  virtual void StopClients() {}

  std::unique_ptr<TAudioServer> Server;
  bool AudioStarted = false;
};
