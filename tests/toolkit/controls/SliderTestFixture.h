#pragma once
// The slider's test fixture: a shown form holding one new slider, its
// OnChange events recorded, on a manual clock; shared by the slider's tests
// of its value, its look and its handlers.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FormReader.h"
#include "platform/core/Math.h"
#include "platform/core/Timer.h"
#include "platform/ui/ApplicationHints.h"
#include "platform/ui/HintWindow.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/HintPopup.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/Tooltip.h"
#include "toolkit/drawing/ColorUtils.h"

namespace slidertest {

constexpr int64_t Lowest = std::numeric_limits<int64_t>::min();
constexpr int64_t Highest = std::numeric_limits<int64_t>::max();

// A shown form of 300 x 120 at (100, 100) on the screen, holding one new
// slider at its top-left corner, with its OnChange events recorded.
struct TRig {
  TForm* Form = nullptr;
  FXSlider* Slider = nullptr;
  THeadlessWindow* Window = nullptr;
  std::vector<int64_t> Changes;
  TJournal Journal;
};

class SliderTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    Application().SetClock(&Clock);
  }
  void TearDown() override {
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
  }

  // A fresh rig; Setup runs before the form is shown and before OnChange is watched.
  std::unique_ptr<TRig> Fresh(const std::function<void(FXSlider&)>& Setup = {}) {
    auto rig = std::make_unique<TRig>();
    TRig* r = rig.get();
    r->Form = MakeForm(300, 120);
    r->Slider = new FXSlider(r->Form);
    r->Slider->SetParent(r->Form);
    if (Setup) Setup(*r->Slider);
    r->Window = &Show(r->Form);
    r->Slider->OnChange = [r](TObject*) {
      r->Changes.push_back(r->Slider->Position());
      r->Journal.Add("change");
    };
    r->Slider->OnMouseUp = [r](TObject*, TMouseButton, TShiftState, int, int) { r->Journal.Add("up"); };
    return rig;
  }

  static void Advance(int Ms) {
    Application().AdvanceTime(Ms);
    Application().ProcessMessages();
  }
  // The thumb's centre in the slider's coordinates.
  static TPoint ThumbCentre(const FXSlider& S) {
    return {(S.IconRect().Left + S.IconRect().Right) / 2, (S.IconRect().Top + S.IconRect().Bottom) / 2};
  }
  // Where the thumb of a slider without padding stands for its position.
  static int ThumbPlace(const FXSlider& S) {
    const int length = S.Orientation() == FXOrientation::Horizontal ? S.Width() : S.Height();
    return static_cast<int>(Trunc((length - S.IconSize()) * S.GetPercentage()));
  }
  // The hint window's centre on the screen.
  static TPoint HintCentre(const FXSlider& S) {
    const TRect r = S.HintPopup()->HintWindow()->BoundsRect();
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  }
  static bool HintShown(const FXSlider& S) {
    return S.HintPopup()->IsVisible() && WindowOf(*S.HintPopup()->HintWindow()).Visible();
  }

  TManualClock Clock{1000};
};

}  // namespace slidertest
