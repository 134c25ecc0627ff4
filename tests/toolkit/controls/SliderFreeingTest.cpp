// The toolkit's slider and handlers that free it: every event it raises may
// be the last thing it does.

#include "tests/toolkit/controls/SliderTestFixture.h"

namespace {

using namespace slidertest;

// Each row sets a handler that deletes the slider and then drives the input that raises that
// event, so the slider is freed while it is still handling that event.
TEST_F(SliderTest, EveryHandlerMayFreeTheSlider) {
  struct Row {
    const char* Name;
    // Sets the handler that frees the slider (through Free), then acts.
    std::function<void(TRig&, const std::function<void()>& Free)> Run;
  };
  using TFree = const std::function<void()>&;
  // In the drag and release rows the handler is set only after the press, so the press cannot free
  // the slider; the freeing comes from the later move or release.
  const Row rows[] = {
      {"OnChange on a click",
       [](TRig& R, TFree Free) {
         // Free is a reference to the loop's free, which lives for the whole row, so the handler
         // can still call it after Run returns.
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Window->Click(150, 20);
       }},
      {"OnChange on a key",
       [](TRig& R, TFree Free) {
         R.Slider->SetFocus();
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Window->PressKey(VK_RIGHT);
       }},
      {"OnChange on the wheel",
       [](TRig& R, TFree Free) {
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Window->Wheel(120, 20, 20);
       }},
      {"OnChange while dragging",
       [](TRig& R, TFree Free) {
         R.Window->MoveMouse(11, 20);
         R.Window->Press(TMouseButton::mbLeft, 11, 20);
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Window->MoveMouse(120, 20);
         R.Window->Release(TMouseButton::mbLeft, 120, 20);
       }},
      {"OnChange from the program",
       [](TRig& R, TFree Free) {
         R.Slider->OnChange = [&Free](TObject*) { Free(); };
         R.Slider->SetPosition(70);
       }},
      {"OnHint while dragging",
       [](TRig& R, TFree Free) {
         R.Slider->OnHint = [&Free](FXSlider*, std::string&) { Free(); };
         R.Window->MoveMouse(11, 20);
         R.Window->Press(TMouseButton::mbLeft, 11, 20);
         R.Window->MoveMouse(120, 20);
       }},
      {"OnHint on release",
       [](TRig& R, TFree Free) {
         R.Window->MoveMouse(11, 20);
         R.Window->Press(TMouseButton::mbLeft, 11, 20);
         R.Slider->OnHint = [&Free](FXSlider*, std::string&) { Free(); };
         R.Window->Release(TMouseButton::mbLeft, 11, 20);
       }},
      {"OnHint of the resting hint",
       [](TRig& R, TFree Free) {
         R.Slider->OnHint = [&Free](FXSlider*, std::string&) { Free(); };
         R.Window->MoveMouse(150, 20);
         // Resting the mouse for the hint pause brings up the resting hint, and with it OnHint.
         Advance(ApplicationHints().HintPause());
       }},
      {"OnHint on a key",
       [](TRig& R, TFree Free) {
         R.Slider->SetFocus();
         R.Slider->OnHint = [&Free](FXSlider*, std::string&) { Free(); };
         R.Window->Type("+");
       }},
      {"OnMouseDown",
       [](TRig& R, TFree Free) {
         R.Slider->OnMouseDown = [&Free](TObject*, TMouseButton, TShiftState, int, int) { Free(); };
         R.Window->Click(150, 20);
       }},
      {"OnMouseUp",
       [](TRig& R, TFree Free) {
         R.Slider->OnMouseUp = [&Free](TObject*, TMouseButton, TShiftState, int, int) { Free(); };
         R.Window->Click(150, 20);
       }},
      {"OnMouseMove while dragging",
       [](TRig& R, TFree Free) {
         R.Window->MoveMouse(11, 20);
         R.Window->Press(TMouseButton::mbLeft, 11, 20);
         R.Slider->OnMouseMove = [&Free](TObject*, TShiftState, int, int) { Free(); };
         R.Window->MoveMouse(120, 20);
       }},
      {"OnKeyDown on an arrow",
       [](TRig& R, TFree Free) {
         R.Slider->SetFocus();
         R.Slider->OnKeyDown = [&Free](TObject*, TKey&, TShiftState) { Free(); };
         R.Window->PressKey(VK_LEFT);
       }},
      {"OnKeyPress",
       [](TRig& R, TFree Free) {
         R.Slider->SetFocus();
         R.Slider->OnKeyPress = [&Free](TObject*, char32_t&) { Free(); };
         R.Window->Type("-");
       }},
      {"OnMouseWheel",
       [](TRig& R, TFree Free) {
         R.Slider->OnMouseWheel = [&Free](TObject*, TShiftState, int, TPoint, bool&) { Free(); };
         R.Window->Wheel(120, 20, 20);
       }},
      {"OnPaintBuffer during the dot's animation",
       [](TRig& R, TFree Free) {
         R.Window->MoveMouse(112, 20);
         R.Slider->OnPaintBuffer = [&Free](TObject*) { Free(); };
         // After one minimum timer interval the dot's animation, started by the hover, takes a
         // step and repaints, which raises OnPaintBuffer.
         Advance(TTimer::MinimumInterval);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row gets a fresh rig with the slider at 50, so a slider freed in one row never reaches
    // the next.
    auto rig = Fresh([](FXSlider& S) { S.SetPosition(50); });
    bool freed = false;
    TRig* r = rig.get();
    // Because of freed, a second call frees nothing. std::exchange clears the rig's pointer before
    // the delete, so the rig no longer holds the freed slider.
    const std::function<void()> free = [r, &freed] {
      if (freed) return;
      freed = true;
      FXSlider* slider = std::exchange(r->Slider, nullptr);
      delete slider;
    };
    row.Run(*rig, free);
    // If the input never raised the event, the handler never ran and the row proves nothing.
    EXPECT_TRUE(freed) << "the handler ran";
    // The form goes on working without it.
    rig->Window->MoveMouse(150, 60);
    Advance(2000);
  }
}

}  // namespace
