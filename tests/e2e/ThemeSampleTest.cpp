// A window that follows the desktop's theme, end to end: the desktop's real
// settings service on a private bus, the setting changed with gsettings as
// a user's settings panel does, and the window on a private display turning
// dark and light; the accent from a stand-in service (the real one here
// has none), arriving as one colourisation message.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "examples/theme/ThemeSampleForm.h"
#include "platform/core/Application.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ApplicationUI.h"
#include "support/Display.h"
#include "support/SessionBus.h"
#include "toolkit/theme/ThemeManager.h"

using namespace std::chrono_literals;

namespace {

constexpr TColor LightBackground = 0xF3F3F3;
constexpr TColor DarkBackground = 0x202020;

// Counts the desktop's accent broadcasts the window receives.
class TCountingSampleForm : public TThemeSampleForm {
 public:
  using TThemeSampleForm::TThemeSampleForm;
  int Colorizations = 0;

 protected:
  void ColorizationChanged() override {
    ++Colorizations;
    TThemeSampleForm::ColorizationChanged();
  }
};

class ThemeSampleOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = TSessionBus::MissingTools(true) + TDisplay::MissingTools(false); !missing.empty())
      GTEST_SKIP() << missing;
    // The settings of the user running the tests are not touched.
    PreviousStore = RegistryStore();
    SetRegistryStore(TRegistryStore::InMemory());
    Bus = std::make_unique<TSessionBus>();
    ASSERT_TRUE(Bus->Start());
  }
  void TearDown() override {
    if (IsSkipped()) return;
    FreeApplicationForms();
    FinalizeTheme();
    SetHost(nullptr);
    Display.reset();
    Bus.reset();
    SetRegistryStore(PreviousStore);
  }

  // Starts our display (after the services, which keep theirs) and the window on it.
  void OpenWindow() {
    Display = std::make_unique<TDisplay>(false);
    ASSERT_TRUE(Display->Start());
    SetHost(CreateSdlHost());
    InitializeTheme();
    Form = NewForm<TCountingSampleForm>(ApplicationComponent());
    Form->SetLeft(40);
    Form->SetTop(40);
    Form->Show();
    std::optional<unsigned long> id;
    ASSERT_TRUE(Application().ProcessUntil(
        [&] {
          id = Display->FindWindow("Theme sample");
          return id && Display->WindowViewable(*id);
        },
        5000));
    Application().ProcessUntil([] { return false; }, 200);
    auto client = Display->WindowGeometry(*id);
    ASSERT_TRUE(client);
    Client = *client;
  }

  static bool Is(const TRgba& P, TColor C) {
    return std::abs(P.R - GetRValue(C)) <= 2 && std::abs(P.G - GetGValue(C)) <= 2 && std::abs(P.B - GetBValue(C)) <= 2;
  }
  // The screen's pixel at a point of the window's client area, once it is C (or the time is up).
  bool ScreenShows(TPoint At, TColor C, std::chrono::milliseconds Timeout = 2s) {
    return Application().ProcessUntil(
        [&] { return Is(Display->Screenshot().Pixel(Client.Left + At.X, Client.Top + At.Y), C); },
        Timeout.count());
  }
  // How long until the window has taken the dark flag Dark, in milliseconds (-1: never).
  double MillisecondsUntilDark(bool Dark) {
    const auto start = std::chrono::steady_clock::now();
    if (!Application().ProcessUntil([&] { return Form->DarkShown() == Dark; }, 3000)) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

  std::shared_ptr<TRegistryStore> PreviousStore;
  std::unique_ptr<TSessionBus> Bus;
  std::unique_ptr<TDisplay> Display;
  TCountingSampleForm* Form = nullptr;
  TRect Client;
};

TEST_F(ThemeSampleOnDisplay, TheDesktopsColourSchemeTurnsTheWindowDarkAndLight) {
  Bus->SetColorScheme("default");
  ASSERT_TRUE(Bus->StartPortal());
  OpenWindow();
  ASSERT_FALSE(HasFatalFailure());
  const TPoint background{340, 170};
  EXPECT_FALSE(Form->DarkShown());
  EXPECT_TRUE(ScreenShows(background, LightBackground)) << Display->Screenshot().Path();

  Bus->SetColorScheme("prefer-dark");
  const double toDark = MillisecondsUntilDark(true);
  ASSERT_GE(toDark, 0) << "the window never turned dark";
  EXPECT_TRUE(ScreenShows(background, DarkBackground)) << Display->Screenshot().Path();
  // The service's signal, the monitor's period (100 ms) and a paint: well within a second,
  // even on a busy machine.
  EXPECT_LT(toDark, 1000);

  Bus->SetColorScheme("default");
  const double toLight = MillisecondsUntilDark(false);
  ASSERT_GE(toLight, 0) << "the window never turned light again";
  EXPECT_TRUE(ScreenShows(background, LightBackground)) << Display->Screenshot().Path();
  EXPECT_LT(toLight, 1000);
  // Only a new accent is broadcast; the colour scheme reaches the window through the monitor.
  EXPECT_EQ(Form->Colorizations, 0);
  std::cout << "[ measure  ] gsettings to window re-themed: " << toDark << " ms to dark, " << toLight
            << " ms to light\n";
}

TEST_F(ThemeSampleOnDisplay, TheDesktopsAccentArrivesAsOneColorizationMessage) {
  TStandInOptions options;
  options.Initial = {{"color-scheme", "uint32 1"}, {"accent-color", "(0.0, 0.0, 1.0)"}};
  ASSERT_TRUE(Bus->StartStandIn(options));
  OpenWindow();
  ASSERT_FALSE(HasFatalFailure());
  const TPoint accent{TThemeSampleForm::AccentRect().Left + 10, TThemeSampleForm::AccentRect().Top + 10};
  EXPECT_TRUE(Form->DarkShown());
  EXPECT_EQ(Form->Accent(), RGB(50, 50, 255)) << "the desktop's accent, lightened";
  EXPECT_TRUE(ScreenShows(accent, RGB(50, 50, 255))) << Display->Screenshot().Path();

  Bus->StandIn("set accent-color (1.0, 0.0, 0.0)");
  ASSERT_TRUE(Application().ProcessUntil([&] { return Form->Accent() == RGB(255, 50, 50); }, 3000))
      << "the window kept the accent " << std::hex << Form->Accent();
  EXPECT_TRUE(ScreenShows(accent, RGB(255, 50, 50))) << Display->Screenshot().Path();
  Application().ProcessUntil([] { return false; }, 300);
  EXPECT_EQ(Form->Colorizations, 1);
}

}  // namespace
