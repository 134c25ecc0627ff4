#pragma once
// For end-to-end tests of themed windows: a private display with a window
// manager, the SDL host on it, settings in memory (the user's are never
// read) and a fresh theme manager, light unless the test says otherwise;
// the application's forms are freed with the test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/core/Application.h"
#include "platform/graphics/Color.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ApplicationUI.h"
#include "support/Display.h"
#include "toolkit/theme/ThemeManager.h"

class ThemedDisplayTest : public TDisplayTest {
 protected:
  void SetUp() override {
    TDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    PreviousStore = RegistryStore();
    SetRegistryStore(TRegistryStore::InMemory());
    SetHost(CreateSdlHost());
    SetThemeManager(std::make_unique<FXThemeManager>());
    Started = true;
  }
  void TearDown() override {
    if (Started) {
      FreeApplicationForms();
      SetThemeManager(nullptr);
      SetHost(nullptr);
      SetRegistryStore(PreviousStore);
    }
    TDisplayTest::TearDown();
  }

  // Runs the message loop until Done holds or Timeout passes.
  bool PumpUntil(const std::function<bool()>& Done,
                 std::chrono::milliseconds Timeout = std::chrono::seconds(5)) {
    return Application().ProcessUntil(Done, Timeout.count());
  }
  // Runs the message loop for For, sleeping in between as the program would.
  void Pump(std::chrono::milliseconds For) { PumpUntil([] { return false; }, For); }
  // Whether a pixel of a screenshot has colour C, each channel within Tolerance.
  static bool Is(const TRgba& P, TColor C, int Tolerance = 3) {
    return std::abs(P.R - GetRValue(C)) <= Tolerance && std::abs(P.G - GetGValue(C)) <= Tolerance &&
           std::abs(P.B - GetBValue(C)) <= Tolerance;
  }

  std::shared_ptr<TRegistryStore> PreviousStore;
  bool Started = false;
};
