#pragma once
// FXGraphicControl: the base of the toolkit's light (non-windowed) controls
// that paint directly on their parent's surface (the icon view). It follows
// the mouse's interaction state and repaints on every change of it.

#include "platform/core/Object.h"
#include "platform/ui/GraphicControl.h"
#include "toolkit/foundation/FXTypes.h"

class FXGraphicControl : public TGraphicControl {
  DECLARE_CLASS(FXGraphicControl, TGraphicControl)

  explicit FXGraphicControl(TComponent* AOwner);

  FXControlState InteractionState() const { return FInteraction; }
  FXControlState PreviousInteractionState() const { return FPreviousInteraction; }
  void SetInteractionState(FXControlState AState);

  // Whether the control leaves what lies beneath it visible (on by default).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // The parent's surface colour when the parent is a themed control, else Default.
  TColor GetParentBackgroundColor(TColor Default) const;

  void Loaded() override;

  // The popup menu a right-button release over the control opens at the
  // mouse; nil by default, not owned, and read as nil once the menu is
  // freed. Only a component that is a popup menu is taken: anything else
  // leaves the control without one.
  TComponent* PopupMenu() const { return FPopupMenu.Get(); }
  void SetPopupMenu(TComponent* Value);

 protected:
  // When loading from a stored form has ended.
  virtual void ComponentCreated() {}
  // After the interaction state changed. The base repaints.
  virtual void InteractionStateChanged(FXControlState AState);

  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  FXControlState FInteraction = FXControlState::None;
  FXControlState FPreviousInteraction = FXControlState::None;
  bool FTransparent = true;
  TObjectRef<TComponent> FPopupMenu;
};
