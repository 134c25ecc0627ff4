#pragma once
// TFormInput: takes the input a form's window reports and routes it to the
// form's controls. The mouse goes to the topmost control under it, or to
// the control holding the capture while the button pressed on it is held;
// presses and releases become clicks and double clicks; the wheel goes to
// the control under the mouse and then to its parents, and the rest of a
// turn of the wheel to the control that took its first notch; keys go to the
// focused control after the form's preview and the dialog keys. The window
// shows the cursor of the control under the mouse.

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/ui/ControlTypes.h"
#include "platform/ui/Input.h"

class TControl;
class TCustomForm;
class TWinControl;

class TFormInput {
 public:
  explicit TFormInput(TCustomForm& AForm);

  // What the window reports (client pixels). Any handler on the way may
  // free controls or the form; the routing ends where they went.
  void MouseMove(int X, int Y, TShiftState Shift);
  void MouseDown(TMouseButton Button, int X, int Y, TShiftState Shift, int Clicks);
  void MouseUp(TMouseButton Button, int X, int Y, TShiftState Shift);
  void MouseWheel(int Delta, int X, int Y, TShiftState Shift);
  void MouseLeave();
  void KeyDown(TKey Key, TShiftState Shift);
  void KeyUp(TKey Key, TShiftState Shift);
  void TextInput(const std::string& Text);
  // Tab and Shift+Tab move the focus through the tab stops, the arrows
  // among those that share the focused control's parent: true when Key
  // was one of them.
  bool FocusKey(TKey Key, TShiftState Shift);

  // The control that gets the mouse while a button pressed on it is held.
  TControl* CaptureControl() const { return FCaptureControl.Get(); }
  // The control the mouse is over.
  TControl* MouseControl() const { return FMouseControl.Get(); }
  // The control that took the last notch of the wheel, which takes the
  // next one too while the turn goes on: a notch within WheelGesturePause
  // ms of the last, the mouse not moved meanwhile.
  TControl* WheelControl() const { return FWheelControl.Get(); }
  static constexpr int64_t WheelGesturePause = 400;
  // The mouse moves onto Control (null: off every control): the former one
  // hears that the mouse left, then Control that it entered.
  void SetMouseControl(TControl* Control);
  void ReleaseCapture();
  // Shows the screen's cursor, or else that of the control holding the
  // capture or under the mouse (or of its nearest parent that has one).
  void UpdateCursor();
  // The form has a new window, which shows the default cursor.
  void WindowCreated();

  // Control and everything inside it are being freed: forgotten quietly.
  void ControlRemoving(TControl* Control);
  // Control and everything inside it stop taking input (hidden, disabled):
  // they lose the capture and the press, and the mouse leaves them.
  void ControlStopsTakingInput(TControl* Control);
  // The form is going: everything is forgotten, with no events.
  void Clear();

 private:
  TControl* TargetAt(TPoint P) const;
  TWinControl* KeyTarget() const;
  void ApplyCursor(TCursor Cursor);

  TCustomForm& FForm;
  TObjectRef<TControl> FMouseControl;
  TObjectRef<TControl> FCaptureControl;
  TMouseButton FCaptureButton = TMouseButton::mbLeft;
  // The control the left button went down on, for the click.
  TObjectRef<TControl> FClickControl;
  // The control of the last left press, and how many presses in a row it
  // has had, for double clicks.
  TObjectRef<TControl> FPressControl;
  int FPressesInARow = 0;
  // The turn of the wheel in progress: who took its last notch, where the
  // mouse was, and when (the application's clock).
  TObjectRef<TControl> FWheelControl;
  TPoint FWheelPoint{-1, -1};
  int64_t FWheelTime = 0;
  TCursor FShownCursor = TCursor::crDefault;
  // The key going down was taken by an open popup (which may have closed
  // on it): the text the host reports for that key, after it, goes nowhere.
  bool FKeyTextTaken = false;
};
