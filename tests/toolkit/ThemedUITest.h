#pragma once
// For tests of the toolkit's controls: a fresh headless host, settings in
// memory (the user's are never read) and a fresh theme manager per test,
// light unless the test says otherwise; forms freed with the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/os/RegistryStore.h"
#include "tests/platform/ui/UITestSupport.h"
#include "toolkit/theme/ThemeManager.h"

class ThemedUITest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    PreviousStore = RegistryStore();
    SetRegistryStore(TRegistryStore::InMemory());
    SetThemeManager(std::make_unique<FXThemeManager>());
  }
  void TearDown() override {
    UITest::TearDown();
    SetThemeManager(nullptr);
    SetRegistryStore(PreviousStore);
  }

  // Shows Form and runs its pending paint.
  THeadlessWindow& Show(TForm* Form) {
    Form->Show();
    Application().ProcessMessages();
    return WindowOf(*Form);
  }
  // The presented pixel once every pending paint ran.
  TColor PixelAt(TForm* Form, int X, int Y) {
    Application().ProcessMessages();
    return WindowOf(*Form).Pixel(X, Y);
  }
  static bool Near(TColor A, TColor B, int Tolerance = 3) {
    return std::abs(GetRValue(A) - GetRValue(B)) <= Tolerance && std::abs(GetGValue(A) - GetGValue(B)) <= Tolerance &&
           std::abs(GetBValue(A) - GetBValue(B)) <= Tolerance;
  }

  std::shared_ptr<TRegistryStore> PreviousStore;
};
