#include "toolkit/framework/GraphicControl.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/ui/WinControl.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXPopupTarget.h"

const TClassInfo& FXGraphicControl::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXGraphicControl>("FXGraphicControl")
          .Component("PopupMenu", &FXGraphicControl::PopupMenu, &FXGraphicControl::SetPopupMenu).Build();
  return info;
}

FXGraphicControl::FXGraphicControl(TComponent* AOwner) : TGraphicControl(AOwner) {}

void FXGraphicControl::SetInteractionState(FXControlState AState) {
  if (AState == FInteraction) return;
  FPreviousInteraction = FInteraction;
  FInteraction = AState;
  InteractionStateChanged(AState);
}

void FXGraphicControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  if (!HasState(TComponentStateFlag::csReading)) Invalidate();
}

TColor FXGraphicControl::GetParentBackgroundColor(TColor Default) const {
  if (auto* parent = Supports<FXControl>(Parent())) return parent->Background();
  return Default;
}

void FXGraphicControl::InteractionStateChanged(FXControlState AState) { Invalidate(); }

void FXGraphicControl::Loaded() {
  TGuard guard(this);
  TGraphicControl::Loaded();
  if (guard.Gone()) return;
  ComponentCreated();
}

void FXGraphicControl::MouseEnter() {
  TGuard guard(this);
  SetInteractionState(FXControlState::Hover);
  if (guard.Gone()) return;
  TGraphicControl::MouseEnter();
}

void FXGraphicControl::MouseLeave() {
  TGuard guard(this);
  SetInteractionState(FXControlState::None);
  if (guard.Gone()) return;
  TGraphicControl::MouseLeave();
}

void FXGraphicControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (guard.Gone()) return;
  if (FInteraction == FXControlState::Hover && Button == TMouseButton::mbLeft) SetInteractionState(FXControlState::Press);
}

void FXGraphicControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (guard.Gone()) return;
  SetInteractionState(FXControlState::Hover);
  if (guard.Gone()) return;
  // The popup-menu attachment: a menu, when one is given, opens where the
  // right button was released.
  if (Button == TMouseButton::mbRight)
    if (auto* menu = Supports<FXPopupTarget>(FPopupMenu.Get())) menu->PopupAtPoint(ClientToScreen({X, Y}));
}

void FXGraphicControl::SetPopupMenu(TComponent* Value) { FPopupMenu = Supports<FXPopupTarget>(Value) ? Value : nullptr; }
