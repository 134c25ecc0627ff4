// Every handler the button calls may free it: the button must touch
// nothing of itself afterwards (checked under the address sanitizer).

#include <gtest/gtest.h>

#include <functional>

#include "tests/toolkit/controls/ButtonTestFixture.h"

namespace {

// Each row makes one handler delete the button, then fires that handler with the input that
// reaches it; any use of the freed button shows under the sanitizer, and freed proves the handler
// ran.
TEST_F(ButtonTest, AHandlerMayFreeTheButton) {
  struct Row {
    const char* Name;
    FXButtonKind Kind;
    // Bind attaches the handler that calls the given function, which deletes the button.
    std::function<void(FXButton*, std::function<void()>)> Bind;
    std::function<void(THeadlessWindow&)> Do;
  };
  const auto click = [](THeadlessWindow& W) { W.Click(40, 30); };
  const Row rows[] = {
      {"OnClick from the mouse", FXButtonKind::Normal,
       [](FXButton* B, auto Free) { B->OnClick = [Free](TObject*) { Free(); }; }, click},
      {"OnClick from Space", FXButtonKind::Normal,
       [](FXButton* B, auto Free) { B->OnClick = [Free](TObject*) { Free(); }; },
       [](THeadlessWindow& W) { W.PressKey(VK_SPACE); }},
      {"OnCheck", FXButtonKind::Toggle, [](FXButton* B, auto Free) { B->OnCheck = [Free](TObject*) { Free(); }; },
       click},
      {"OnDropDown", FXButtonKind::Dropdown,
       [](FXButton* B, auto Free) { B->OnDropDown = [Free](TObject*) { Free(); }; }, click},
      {"OnOpenLink", FXButtonKind::Link, [](FXButton* B, auto Free) { B->OnOpenLink = [Free](TObject*) { Free(); }; },
       click},
      {"OnBeforeModalResult", FXButtonKind::Normal,
       [](FXButton* B, auto Free) { B->OnBeforeModalResult = [Free](TObject*, bool&) { Free(); }; }, click},
      {"OnClick from the repeat", FXButtonKind::Normal,
       [](FXButton* B, auto Free) {
         B->SetRepeatWhenPressed(true);
         B->OnClick = [Free](TObject*) { Free(); };
       },
       [](THeadlessWindow& W) {
         W.Press(TMouseButton::mbLeft, 40, 30);
         // Holding the press 500 ms on the application clock lets the repeat call OnClick while
         // the button is down.
         Application().AdvanceTime(500);
         W.Release(TMouseButton::mbLeft, 40, 30);
       }},
      // Every render runs OnPaintBuffer: the one a change of state, of
      // Checked or of the state text asks for may be the one that frees it.
      {"OnPaintBuffer as the mouse leaves", FXButtonKind::Normal,
       [](FXButton* B, auto Free) {
         // Frees only on the render after the mouse left, not on the earlier hover renders.
         B->OnPaintBuffer = [B, Free](TObject*) {
           if (B->InteractionState() == FXControlState::None) Free();
         };
       },
       [this](THeadlessWindow& W) {
         // Ending the hover fade first makes the leaving render the one that frees.
         FinishFades();
         W.MoveMouse(250, 150);
       }},
      {"OnPaintBuffer as a click checks it", FXButtonKind::Toggle,
       [](FXButton* B, auto Free) {
         B->OnPaintBuffer = [B, Free](TObject*) {
           if (B->Checked()) Free();
         };
       },
       click},
      {"OnPaintBuffer as a click shows the state", FXButtonKind::Normal,
       [](FXButton* B, auto Free) {
         // With AutoStateToggle the click turns the state on, so the render showing it frees the
         // button.
         B->SetAutoStateToggle(true);
         B->OnPaintBuffer = [B, Free](TObject*) {
           if (B->StateEnabled()) Free();
         };
       },
       click},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row needs a new button, because the row before deleted its own.
    Fresh();
    Button->SetButtonKind(row.Kind);
    THeadlessWindow& window = Show(Form);
    Button->SetFocus();
    window.MoveMouse(40, 30);
    // The deleting lambda captures this copy by reference.
    FXButton* button = Button;
    bool freed = false;
    row.Bind(button, [&] {
      // Guards against a second delete should the handler run again.
      if (freed) return;
      freed = true;
      delete button;
    });
    row.Do(window);
    // Any fade still running must end without reaching the freed button.
    FinishFades();
    EXPECT_TRUE(freed);
  }
}

}  // namespace
