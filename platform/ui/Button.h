#pragma once
// TButton: a plain push button. A click (mouse, Space, or Enter while it has
// the focus) raises OnClick and, when ModalResult is set, ends its form's
// modal loop with it. Enter anywhere on the form clicks the Default button,
// Escape the Cancel one.

#include "platform/ui/CustomControl.h"

class TButton : public TCustomControl {
  DECLARE_CLASS(TButton, TCustomControl)

  explicit TButton(TComponent* AOwner);

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }

  // Clicks the button as the user would.
  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyUp(TKey& Key, TShiftState Shift) override;
  bool WantsKey(TKey Key, TShiftState Shift) override;
  bool DialogKey(TKey Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  void SetDown(bool Value);
  void InvalidateEnterTargets();

  TModalResult FModalResult = mrNone;
  bool FDefault = false;
  bool FCancel = false;
  // Drawn pushed in: the left button or Space is held on it.
  bool FDown = false;
  bool FMouseHeld = false;
  bool FSpaceHeld = false;
};
