#pragma once
// FXInteractive: what every toolkit control does with the mouse before its
// own handling, written once for the windowed controls and the light ones.
// It keeps the interaction state (the mouse entering gives Hover, leaving
// None, a left press while hovering Press, a release Hover again), tells
// each change to InteractionStateChanged, and holds the popup menu that a
// right-button release over the control opens at the mouse.

#include "platform/core/Guard.h"
#include "platform/core/Object.h"
#include "platform/ui/ControlTypes.h"
#include "toolkit/foundation/FXPopupTarget.h"
#include "toolkit/foundation/FXTypes.h"

template <class TBase>
class FXInteractive : public TBase {
 public:
  using TBase::TBase;

  // The interaction state and the one before its last change.
  FXControlState InteractionState() const { return FInteraction; }
  FXControlState PreviousInteractionState() const { return FPreviousInteraction; }
  // Changes the state and tells InteractionStateChanged; with Force also an
  // unchanged one, and without SavePrevious the previous state is kept.
  void SetInteractionState(FXControlState AState, bool Force = false, bool SavePrevious = true) {
    if (AState == FInteraction && !Force) return;
    if (SavePrevious) FPreviousInteraction = FInteraction;
    FInteraction = AState;
    InteractionStateChanged(AState);
  }

  // The popup menu a right-button release over the control opens at the
  // mouse; nil by default, not owned, and read as nil once the menu is
  // freed. Only a component that is a popup menu is taken: anything else
  // leaves the control without one.
  TComponent* PopupMenu() const { return FPopupMenu.Get(); }
  void SetPopupMenu(TComponent* Value) { FPopupMenu = Supports<FXPopupTarget>(Value) ? Value : nullptr; }

 protected:
  // After the interaction state changed (the control repaints what shows it).
  virtual void InteractionStateChanged(FXControlState AState) {}
  // A right-button release at client (X, Y): opens the attached popup menu
  // there, when there is one.
  virtual void OpenPopupMenu(int X, int Y) {
    if (auto* menu = Supports<FXPopupTarget>(FPopupMenu.Get())) menu->PopupAtPoint(this->ClientToScreen({X, Y}));
  }

  // Each step below may run a handler that frees the control (the state's
  // own change, or the platform's handling that raises the event), and
  // stops as soon as it is gone. The mouse coming or going changes the
  // state before the event is raised; a press or a release after it.
  void MouseEnter() override {
    TGuard guard(this);
    SetInteractionState(FXControlState::Hover);
    if (guard.Gone()) return;
    TBase::MouseEnter();
  }
  void MouseLeave() override {
    TGuard guard(this);
    SetInteractionState(FXControlState::None);
    if (guard.Gone()) return;
    TBase::MouseLeave();
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TGuard guard(this);
    TBase::MouseDown(Button, Shift, X, Y);
    if (guard.Gone()) return;
    if (FInteraction == FXControlState::Hover && Button == TMouseButton::mbLeft) SetInteractionState(FXControlState::Press);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TGuard guard(this);
    TBase::MouseUp(Button, Shift, X, Y);
    if (guard.Gone()) return;
    SetInteractionState(FXControlState::Hover);
    if (guard.Gone()) return;
    if (Button == TMouseButton::mbRight) OpenPopupMenu(X, Y);
  }

 private:
  FXControlState FInteraction = FXControlState::None;
  FXControlState FPreviousInteraction = FXControlState::None;
  TObjectRef<TComponent> FPopupMenu;
};
