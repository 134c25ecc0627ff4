#pragma once
// FXBufferGraphicControl: the base of the toolkit's light (non-windowed)
// controls that paint through an off-screen buffer, rendered when the
// control is invalidated (the backdrop material). It follows the mouse's
// interaction state; it has no transparency, opacity or focus.

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/GraphicControl.h"
#include "toolkit/foundation/FXTypes.h"

class FXWindowsControl;

class FXBufferGraphicControl : public TGraphicControl {
  DECLARE_CLASS(FXBufferGraphicControl, TGraphicControl)

  explicit FXBufferGraphicControl(TComponent* AOwner);
  ~FXBufferGraphicControl() override;

  FXControlState InteractionState() const { return FInteraction; }
  FXControlState PreviousInteractionState() const { return FPreviousInteraction; }
  void SetInteractionState(FXControlState AState);

  TBitmap& BufferBitmap() { return *FBuffer; }
  TCanvas& Buffer() { return FBuffer->Canvas(); }
  // The control's canvas on its parent's surface.
  TCanvas& GetCanvas() { return Canvas(); }

  // Re-renders the toolkit windowed controls above this one that show it
  // through their transparent parts.
  void InvalidateControlsAbove();

  // Marks the control for painting, then renders the buffer (when the
  // control has a parent).
  void Invalidate() override;
  // Marks only Rect (own coordinates), then renders the buffer.
  void Invalidate(const TRect& Rect) override;
  void Loaded() override;

  FXControlOnPaint OnPaint;
  FXControlOnPaint OnPaintBuffer;

  // The popup menu a right-button release over the control opens at the
  // mouse; nil by default, not owned, and read as nil once the menu is
  // freed. Only a component that is a popup menu is taken: anything else
  // leaves the control without one.
  TComponent* PopupMenu() const { return FPopupMenu.Get(); }
  void SetPopupMenu(TComponent* Value);

 protected:
  // Draws the control into Buffer; the base raises OnPaintBuffer.
  virtual void PaintBuffer();
  // When loading from a stored form has ended.
  virtual void ComponentCreated() {}
  virtual void InteractionStateChanged(FXControlState AState) {}

  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

 private:
  void ResizeBuffer();
  // The transparent toolkit windowed controls that overlap this one.
  std::vector<TObjectRef<FXWindowsControl>> ControlsAbove() const;

  std::unique_ptr<TBitmap> FBuffer;
  FXControlState FInteraction = FXControlState::None;
  FXControlState FPreviousInteraction = FXControlState::None;
  bool FRendering = false;
  TObjectRef<TComponent> FPopupMenu;
};
