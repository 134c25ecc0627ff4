/*
 * Implements FXGraphicControl: registers its stored PopupMenu property, repaints on every
 * interaction-state change and on a Transparent change made outside form reading, and after
 * loading calls ComponentCreated unless the inherited Loaded freed the control.
 */
#include "toolkit/framework/GraphicControl.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/ui/WinControl.h"
#include "toolkit/foundation/FXControl.h"

const TClassInfo& FXGraphicControl::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXGraphicControl>("FXGraphicControl")
          .Component("PopupMenu", &FXGraphicControl::PopupMenu, &FXGraphicControl::SetPopupMenu).Build();
  return info;
}

FXGraphicControl::FXGraphicControl(TComponent* AOwner) : FXInteractive<TGraphicControl>(AOwner) {}

void FXGraphicControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  // While a stored form is being read, only the flag is stored, so reading the property triggers
  // no repaint.
  if (!HasState(TComponentStateFlag::csReading)) Invalidate();
}

TColor FXGraphicControl::GetParentBackgroundColor(TColor Default) const {
  if (auto* parent = Supports<FXControl>(Parent())) return parent->Background();
  return Default;
}

void FXGraphicControl::InteractionStateChanged(FXControlState AState) { Invalidate(); }

void FXGraphicControl::Loaded() {
  TGuard guard(this);
  inherited::Loaded();
  if (guard.Gone()) return;
  ComponentCreated();
}
