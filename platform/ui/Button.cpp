#include "platform/ui/Button.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/Frame3D.h"

const TClassInfo& TButton::StaticClass() {
  static const TClassInfo info = TClassBuilder<TButton>("TButton")
                                     .Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, mrNone)
                                     .Boolean("Default", &TButton::Default, &TButton::SetDefault, false)
                                     .Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel, false)
                                     .Build();
  return info;
}

namespace {

// The focused control of Control's form when it is a button.
TButton* FocusedButton(const TControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  return form ? dynamic_cast<TButton*>(form->ActiveControl()) : nullptr;
}

}  // namespace

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
  // A quick second click is another click, not a double click.
  SetControlStyle(ControlStyle() - TControlStyle{TControlStyleFlag::csDoubleClicks});
}

void TButton::SetDefault(bool Value) {
  if (Value == FDefault) return;
  FDefault = Value;
  Invalidate();
}

void TButton::Click() {
  TGuard guard(this);
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  if (!guard.Gone()) inherited::Click();
}

void TButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  Invalidate();
}

// ---- Mouse ---------------------------------------------------------------------

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  if (Button == TMouseButton::mbLeft) {
    if (CanFocus()) SetFocus();
    if (guard.Gone()) return;
    FMouseHeld = true;
    SetDown(true);
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int X, int Y) {
  // While held, the button looks pushed only with the mouse over it, as the
  // release there is what clicks it.
  if (FMouseHeld) SetDown(TRect{0, 0, Width(), Height()}.Contains({X, Y}));
  inherited::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    FMouseHeld = false;
    SetDown(FSpaceHeld);
  }
  inherited::MouseUp(Button, Shift, X, Y);
}

// ---- Keyboard -------------------------------------------------------------------

bool TButton::WantsKey(TKey Key, TShiftState Shift) { return Key == VK_RETURN; }

void TButton::KeyDown(TKey& Key, TShiftState Shift) {
  TGuard guard(this);
  inherited::KeyDown(Key, Shift);
  if (guard.Gone() || Key == 0) return;
  if (Key == VK_RETURN) {
    Key = 0;
    Click();
  } else if (Key == VK_SPACE) {
    Key = 0;
    FSpaceHeld = true;
    SetDown(true);
  }
}

void TButton::KeyUp(TKey& Key, TShiftState Shift) {
  TGuard guard(this);
  inherited::KeyUp(Key, Shift);
  if (guard.Gone() || Key != VK_SPACE || !FSpaceHeld) return;
  // Space clicks on its release, so that holding it can still be undone by
  // moving the focus away.
  FSpaceHeld = false;
  SetDown(FMouseHeld);
  Key = 0;
  Click();
}

bool TButton::DialogKey(TKey Key, TShiftState Shift) {
  if (Shift.Contains(TShiftStateFlag::ssCtrl) || Shift.Contains(TShiftStateFlag::ssAlt))
    return inherited::DialogKey(Key, Shift);
  // A focused button takes Enter itself (WantsKey); otherwise the form's
  // default button answers it.
  if ((Key == VK_RETURN && FDefault && !FocusedButton(this)) || (Key == VK_ESCAPE && FCancel)) {
    Click();
    return true;
  }
  return inherited::DialogKey(Key, Shift);
}

void TButton::DoEnter() {
  InvalidateEnterTargets();
  inherited::DoEnter();
}

void TButton::DoExit() {
  FSpaceHeld = false;
  SetDown(FMouseHeld);
  InvalidateEnterTargets();
  inherited::DoExit();
}

void TButton::InvalidateEnterTargets() {
  // Which button shows the dark ring of Enter depends on where the focus
  // is, so the default button elsewhere on the form changes too.
  if (TCustomForm* form = GetParentForm(this))
    form->Invalidate();
  else
    Invalidate();
}

// ---- Painting -------------------------------------------------------------------

void TButton::Paint() {
  TCanvas& canvas = Canvas();
  TRect r{0, 0, Width(), Height()};
  // The button Enter would click has a dark outer ring: the focused one,
  // or the default one while no button has the focus.
  const bool focused = Focused();
  const bool enterTarget = focused || (FDefault && !FocusedButton(this));
  if (enterTarget) Frame3D(canvas, r, clWindowFrame, clWindowFrame, 1);
  if (FDown) {
    Frame3D(canvas, r, clBtnShadow, clBtnShadow, 1);
  } else {
    Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(canvas, r, cl3DLight, clBtnShadow, 1);
  }
  if (FDown) r.Offset(1, 1);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().SetColor(EffectiveEnabled() ? Font()->Color() : clGrayText);
  canvas.TextRect(
      r, Caption(),
      {TTextFormat::tfSingleLine, TTextFormat::tfCenter, TTextFormat::tfVerticalCenter, TTextFormat::tfEndEllipsis});
  if (focused) {
    // A dotted ring inside the edges marks the keyboard focus.
    TRect ring{0, 0, Width(), Height()};
    ring.Inflate(-4, -4);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Pen().SetColor(clBtnText);
    canvas.Pen().SetStyle(TPenStyle::psDot);
    canvas.Rectangle(ring);
  }
}
