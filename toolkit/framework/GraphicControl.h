#pragma once
// FXGraphicControl: the base of the toolkit's light (non-windowed) controls
// that paint directly on their parent's surface (the icon view). It follows
// the mouse's interaction state and repaints on every change of it.

#include "platform/core/Object.h"
#include "platform/ui/GraphicControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/framework/Interactive.h"

class FXGraphicControl : public FXInteractive<TGraphicControl> {
  DECLARE_CLASS(FXGraphicControl, FXInteractive<TGraphicControl>)

  explicit FXGraphicControl(TComponent* AOwner);

  // Whether the control leaves what lies beneath it visible (on by default).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // The parent's surface colour when the parent is a themed control, else Default.
  TColor GetParentBackgroundColor(TColor Default) const;

  void Loaded() override;

 protected:
  // When loading from a stored form has ended.
  virtual void ComponentCreated() {}
  // After the interaction state changed. The base repaints.
  void InteractionStateChanged(FXControlState AState) override;

 private:
  bool FTransparent = true;
};
