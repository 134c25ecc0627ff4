#include "platform/ui/FormInput.h"

#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Guard.h"
#include "platform/core/Utf8.h"
#include "platform/ui/ApplicationHints.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/PopupSession.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMenu.h"

namespace {

bool IsNavigationKey(TKey Key) {
  return Key == VK_TAB || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN || Key == VK_RETURN ||
         Key == VK_ESCAPE;
}

// Whether C is Control or lies inside it.
bool Inside(const TControl* C, const TControl* Control) {
  if (!C) return false;
  auto* container = dynamic_cast<const TWinControl*>(Control);
  return C == Control || (container && container->ContainsControl(C));
}

}  // namespace

TFormInput::TFormInput(TCustomForm& AForm) : FForm(AForm) {}

// ---- The control under the mouse, the capture, the cursor ------------------------

TControl* TFormInput::TargetAt(TPoint P) const {
  if (!TRect{0, 0, FForm.Width(), FForm.Height()}.Contains(P)) return nullptr;
  TControl* c = FForm.ControlAtPos(P, false, true);
  return c ? c : &FForm;
}

void TFormInput::SetMouseControl(TControl* Control) {
  TControl* old = FMouseControl.Get();
  if (Control == old) return;
  FMouseControl = Control;
  const TGuard guard(&FForm, Control);
  if (old) {
    old->MouseLeave();
    if (guard.SenderGone()) return;
  }
  // The leave handler may have freed the control the mouse went to, or
  // moved the mouse on.
  if (Control && !guard.TargetGone() && FMouseControl.Get() == Control) Control->MouseEnter();
}

void TFormInput::ReleaseCapture() {
  if (!FCaptureControl.Get()) return;
  FCaptureControl = nullptr;
  if (IHostWindow* window = FForm.HostWindow()) window->SetMouseCapture(false);
}

void TFormInput::UpdateCursor() {
  if (!FForm.HostWindow()) return;
  TCursor cursor = Screen().Cursor();
  if (cursor == TCursor::crDefault) {
    TControl* c = FCaptureControl.Get();
    if (!c) c = FMouseControl.Get();
    for (; c; c = c->Parent())
      if (c->Cursor() != TCursor::crDefault) {
        cursor = c->Cursor();
        break;
      }
  }
  ApplyCursor(cursor);
}

void TFormInput::ApplyCursor(TCursor Cursor) {
  IHostWindow* window = FForm.HostWindow();
  if (Cursor == FShownCursor || !window) return;
  FShownCursor = Cursor;
  window->SetCursor(Cursor);
}

void TFormInput::WindowCreated() {
  FShownCursor = TCursor::crDefault;
  if (IHostWindow* window = FForm.HostWindow()) window->SetCursor(FShownCursor);
}

void TFormInput::ControlRemoving(TControl* Control) {
  if (Inside(FMouseControl.Get(), Control)) FMouseControl = nullptr;
  if (Inside(FWheelControl.Get(), Control)) FWheelControl = nullptr;
  if (Inside(FCaptureControl.Get(), Control)) ReleaseCapture();
  if (Inside(FClickControl.Get(), Control)) FClickControl = nullptr;
}

void TFormInput::ControlStopsTakingInput(TControl* Control) {
  if (Inside(FWheelControl.Get(), Control)) FWheelControl = nullptr;
  if (Inside(FCaptureControl.Get(), Control)) ReleaseCapture();
  if (Inside(FClickControl.Get(), Control)) FClickControl = nullptr;
  if (Inside(FMouseControl.Get(), Control)) SetMouseControl(nullptr);
}

void TFormInput::Clear() {
  FMouseControl = nullptr;
  FCaptureControl = nullptr;
  FClickControl = nullptr;
  FPressControl = nullptr;
  FWheelControl = nullptr;
}

// ---- Mouse -------------------------------------------------------------------------

void TFormInput::MouseMove(int X, int Y, TShiftState Shift) {
  if (!FForm.AcceptsInput()) return;
  // A mouse that moved starts a new turn of the wheel.
  if (TPoint{X, Y} != FWheelPoint) FWheelControl = nullptr;
  const TGuard guard(&FForm);
  TControl* capture = FCaptureControl.Get();
  // While a control holds the capture the mouse belongs to it: no other
  // control is entered until the button is released.
  if (!capture) {
    SetMouseControl(TargetAt({X, Y}));
    if (guard.Gone()) return;
  }
  TControl* target = capture ? capture : FMouseControl.Get();
  if (target) {
    const TPoint p = target->ParentToClient({X, Y}, &FForm);
    target->MouseMove(Shift, p.X, p.Y);
    if (guard.Gone()) return;
  }
  // Hints follow the control under the mouse, or the one holding it.
  ApplicationHints().MouseMoved(FCaptureControl.Get() ? FCaptureControl.Get() : FMouseControl.Get(),
                                FForm.ClientToScreen({X, Y}));
  if (guard.Gone()) return;
  UpdateCursor();
}

void TFormInput::MouseDown(TMouseButton Button, int X, int Y, TShiftState Shift, int Clicks) {
  // The program's hint window may run code of its own as it closes.
  const TGuard guard(&FForm);
  // A press ends any hint.
  ApplicationHints().CancelHint();
  if (guard.Gone()) return;
  // A press outside an open window menu only closes the menu.
  if (TSystemMenu::DismissOpenMenu(&FForm)) return;
  // So does a press outside an open popup (a menu) of the program.
  if (DismissPopupSessionOnPress(&FForm)) return;
  if (!FForm.AcceptsInput()) return;
  TControl* target = FCaptureControl.Get();
  if (!target) {
    SetMouseControl(TargetAt({X, Y}));
    if (guard.Gone()) return;
    target = FMouseControl.Get();
  }
  if (!target) return;
  static constexpr TShiftStateFlag buttonFlags[] = {TShiftStateFlag::ssLeft, TShiftStateFlag::ssRight,
                                                    TShiftStateFlag::ssMiddle};
  Shift.Include(buttonFlags[static_cast<int>(Button)]);
  // The host counts presses in a row wherever they land; a double click is
  // the second of two on the same control, and a third press is a single one again.
  if (Button == TMouseButton::mbLeft) {
    FPressesInARow = Clicks >= 2 && FPressControl.Get() == target ? FPressesInARow + 1 : 1;
    FPressControl = target;
  }
  const TControlStyle style = target->ControlStyle();
  const bool dbl = Button == TMouseButton::mbLeft && FPressesInARow % 2 == 0 &&
                   style.Contains(TControlStyleFlag::csDoubleClicks);
  if (dbl) Shift.Include(TShiftStateFlag::ssDouble);
  if (!FCaptureControl.Get() && style.Contains(TControlStyleFlag::csCaptureMouse)) {
    FCaptureControl = target;
    FCaptureButton = Button;
    if (IHostWindow* window = FForm.HostWindow()) window->SetMouseCapture(true);
  }
  // A double click's second release is not another click.
  if (Button == TMouseButton::mbLeft)
    FClickControl = !dbl && style.Contains(TControlStyleFlag::csClickEvents) ? target : nullptr;
  const TPoint p = target->ParentToClient({X, Y}, &FForm);
  if (dbl) {
    const TGuard targetGuard(&FForm, target);
    target->DblClick();
    if (targetGuard.Gone()) return;
  }
  target->MouseDown(Button, Shift, p.X, p.Y);
  if (guard.Gone()) return;
  UpdateCursor();
}

void TFormInput::MouseUp(TMouseButton Button, int X, int Y, TShiftState Shift) {
  const TGuard guard(&FForm);
  TControl* target = FCaptureControl.Get();
  if (target && Button == FCaptureButton) ReleaseCapture();
  if (!FForm.AcceptsInput()) {
    // Another form's modal loop took over during the press: the press is
    // over, and a later release is no click.
    if (Button == TMouseButton::mbLeft) FClickControl = nullptr;
    return;
  }
  if (!target) target = TargetAt({X, Y});
  if (target) {
    const TGuard targetGuard(&FForm, target);
    const TPoint p = target->ParentToClient({X, Y}, &FForm);
    const bool click = Button == TMouseButton::mbLeft && FClickControl.Get() == target &&
                       TRect{0, 0, target->Width(), target->Height()}.Contains(p);
    if (Button == TMouseButton::mbLeft) FClickControl = nullptr;
    if (click) {
      target->Click();
      if (targetGuard.SenderGone()) return;
    }
    // A click handler that freed the control leaves no release to report.
    if (!targetGuard.TargetGone()) {
      target->MouseUp(Button, Shift, p.X, p.Y);
      if (guard.Gone()) return;
    }
  }
  // With the capture gone the mouse may be over another control, or
  // outside the window, by now.
  if (!FCaptureControl.Get()) {
    SetMouseControl(TargetAt({X, Y}));
    if (guard.Gone()) return;
  }
  UpdateCursor();
}

void TFormInput::MouseWheel(int Delta, int X, int Y, TShiftState Shift) {
  if (!FForm.AcceptsInput()) return;
  // One turn of the wheel is one gesture: while its notches keep coming and
  // the mouse stays where it was, each goes to the control that took the
  // first, even once the content it scrolls has brought another control
  // under the mouse. Otherwise a list scrolled from over a row's name would
  // slide a row's slider under the mouse and turn its level instead.
  const int64_t now = Application().Clock().Now();
  const TPoint at{X, Y};
  TControl* latched = FWheelControl.Get();
  const bool sameGesture = latched && at == FWheelPoint && now - FWheelTime < WheelGesturePause;
  FWheelPoint = at;
  FWheelTime = now;
  FWheelControl = nullptr;
  TControl* target = FCaptureControl.Get();
  if (!target) target = sameGesture ? latched : TargetAt(at);
  const TPoint screen = FForm.ClientToScreen(at);
  // The control under the mouse first, then its parents, until one uses it.
  for (TControl* c = target; c;) {
    const TGuard asked(&FForm, c);
    const bool used = c->DoMouseWheel(Shift, Delta, screen);
    if (asked.Gone()) return;
    if (used) {
      FWheelControl = c;
      return;
    }
    c = c->Parent();
  }
}

void TFormInput::MouseLeave() {
  if (FCaptureControl.Get()) return;
  const TGuard guard(&FForm);
  ApplicationHints().MouseLeft();
  if (guard.Gone()) return;
  SetMouseControl(nullptr);
}

// ---- Keys --------------------------------------------------------------------------

TWinControl* TFormInput::KeyTarget() const {
  TWinControl* c = FForm.ActiveControl();
  return c ? c : &FForm;
}

bool TFormInput::FocusKey(TKey Key, TShiftState Shift) {
  // Focus moves only in the form that owns the window; a form inside
  // another passes keys on like any container.
  if (FForm.Parent() || Shift.Contains(TShiftStateFlag::ssCtrl) || Shift.Contains(TShiftStateFlag::ssAlt))
    return false;
  if (Key == VK_TAB) {
    FForm.SelectNext(FForm.ActiveControl(), !Shift.Contains(TShiftStateFlag::ssShift), true);
    return true;
  }
  const bool arrow = Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  if (!arrow || Shift.Contains(TShiftStateFlag::ssShift) || !FForm.ActiveControl()) return false;
  // Arrows move among the tab stops that share the focused control's parent.
  const bool forward = Key == VK_RIGHT || Key == VK_DOWN;
  if (TWinControl* next = FForm.FindNextControl(FForm.ActiveControl(), forward, true, true)) next->SetFocus();
  return true;
}

void TFormInput::KeyDown(TKey Key, TShiftState Shift) {
  // A key ends any hint; the program's hint window may run code of its own
  // as it closes.
  const TGuard formGuard(&FForm);
  FKeyTextTaken = false;
  ApplicationHints().CancelHint();
  if (formGuard.Gone() || !FForm.AcceptsInput()) return;
  // An open window menu takes every key, and Alt+Space opens it; either
  // way the key goes no further.
  if (FForm.SystemMenu()->KeyDown(Key, Shift)) {
    if (!formGuard.Gone()) FKeyTextTaken = true;
    return;
  }
  // An open popup never holds the activation, so the keys typed while it is
  // open reach it from here, and only it. A key that closes it (Space
  // chooses an item) still has its text to come, which is not typed into
  // the control that had the focus all along.
  if (PopupSessionKeyDown(Key, Shift)) {
    if (!formGuard.Gone()) FKeyTextTaken = true;
    return;
  }
  TWinControl* target = KeyTarget();
  const TGuard guard(&FForm, target);
  if (FForm.KeyPreview() && target != &FForm) {
    FForm.KeyDown(Key, Shift);
    if (guard.Gone() || Key == 0) return;
  }
  if (IsNavigationKey(Key)) {
    const bool kept = target->WantsKey(Key, Shift);
    if (guard.Gone()) return;
    if (!kept) {
      const bool used = FForm.DialogKey(Key, Shift);
      if (used || guard.Gone()) return;
    }
  }
  target->KeyDown(Key, Shift);
  if (guard.Gone() || Key == 0) return;
  // Keys that type a control character arrive as key presses too, as if
  // the host had reported them as text.
  char32_t ch = Key == VK_RETURN   ? U'\r'
                : Key == VK_ESCAPE ? U'\x1B'
                : Key == VK_BACK   ? U'\b'
                : Key == VK_TAB    ? U'\t'
                                   : 0;
  if (ch == 0) return;
  if (FForm.KeyPreview() && target != &FForm) {
    FForm.KeyPress(ch);
    if (guard.Gone() || ch == 0) return;
  }
  target->KeyPress(ch);
}

void TFormInput::KeyUp(TKey Key, TShiftState Shift) {
  FKeyTextTaken = false;
  if (!FForm.AcceptsInput()) return;
  TWinControl* target = KeyTarget();
  const TGuard guard(&FForm, target);
  if (FForm.KeyPreview() && target != &FForm) {
    FForm.KeyUp(Key, Shift);
    if (guard.Gone() || Key == 0) return;
  }
  target->KeyUp(Key, Shift);
}

void TFormInput::TextInput(const std::string& Text) {
  if (FKeyTextTaken || !FForm.AcceptsInput() || FForm.SystemMenu()->IsOpen() || OpenPopupSession()) return;
  for (char32_t cp : CodePoints(Text)) {
    TWinControl* target = KeyTarget();
    const TGuard guard(&FForm, target);
    char32_t ch = cp;
    if (FForm.KeyPreview() && target != &FForm) {
      FForm.KeyPress(ch);
      if (guard.SenderGone()) return;
      if (ch == 0 || guard.TargetGone()) continue;
    }
    target->KeyPress(ch);
    if (guard.SenderGone()) return;
  }
}
