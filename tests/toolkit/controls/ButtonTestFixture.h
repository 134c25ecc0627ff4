#pragma once
// The button tests' fixture: a 300 x 200 form with one button at
// (20, 20, 140 x 35), on a manual clock so that a test steps the cross-fade
// itself, and helpers that read the body's and the icon's pixels back.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"
#include "platform/graphics/Canvas.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Button.h"

inline constexpr TColor Red = 0x000000FF;
inline constexpr TColor Blue = 0x00FF0000;

class ButtonTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    Application().SetClock(&Clock);
    Form = MakeForm(300, 200);
    Button = MakeButton<FXButton>();
  }
  void TearDown() override {
    FinishFades();
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
  }

  template <class T>
  T* MakeButton() {
    auto* button = new T(Form);
    button->SetParent(Form);
    button->SetBounds(20, 20, 140, 35);
    return button;
  }

  // A fresh form and button for one row of a table.
  void Fresh() {
    FinishFades();
    Forms.clear();
    Form = MakeForm(300, 200);
    Button = MakeButton<FXButton>();
  }

  // Serves the fade's callbacks until it sleeps between two steps or has ended.
  void ServeStep() {
    ASSERT_TRUE(Application().ProcessUntil(
        [&] { return Clock.PendingSleepers() > 0 || TThread::ActiveCount() == 0; }, 5000))
        << "the fade neither slept nor ended";
  }
  // Wakes the sleeping fade for its next step.
  void WakeFade() {
    if (auto wake = Clock.NextWake()) Clock.Set(*wake);
  }
  void FinishFades() {
    while (TThread::ActiveCount() > 0) {
      ServeStep();
      WakeFade();
    }
    Application().ProcessMessages();
  }

  // A body pixel left of the caption, in form coordinates.
  TColor BodyPixel() {
    Application().ProcessMessages();
    return WindowOf(*Form).Pixel(Button->Left() + 5, Button->Top() + Button->Height() / 2);
  }
  TColor StateBack(FXControlState State) const { return Button->ButtonColors().GetColor(false, State); }

  // A square bitmap of one colour, for icons whose pixels are easy to find.
  static std::unique_ptr<FXIconSelect> SolidIcon(TColor Color) {
    TBitmap bitmap(16, 16);
    bitmap.Canvas().Brush().SetColor(Color);
    bitmap.Canvas().FillRect({0, 0, 16, 16});
    auto icon = std::make_unique<FXIconSelect>();
    icon->SetSelectBitmap(&bitmap);
    icon->SetIconType(FXIconType::BitMap);
    icon->SetEnabled(true);
    return icon;
  }
  TColor ImagePixel() {
    Application().ProcessMessages();
    const TRect& r = Button->ImageRect();
    return WindowOf(*Form).Pixel(Button->Left() + (r.Left + r.Right) / 2, Button->Top() + (r.Top + r.Bottom) / 2);
  }

  TManualClock Clock;
  TForm* Form = nullptr;
  FXButton* Button = nullptr;
};
