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
#include "toolkit/framework/Interactive.h"

class FXWindowsControl;

class FXBufferGraphicControl : public FXInteractive<TGraphicControl> {
  DECLARE_CLASS(FXBufferGraphicControl, FXInteractive<TGraphicControl>)

  explicit FXBufferGraphicControl(TComponent* AOwner);
  ~FXBufferGraphicControl() override;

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

 protected:
  // Draws the control into Buffer; the base raises OnPaintBuffer.
  virtual void PaintBuffer();
  // When loading from a stored form has ended.
  virtual void ComponentCreated() {}

  void Paint() override;
  void Resize() override;

 private:
  void ResizeBuffer();
  // The transparent toolkit windowed controls that overlap this one.
  std::vector<TObjectRef<FXWindowsControl>> ControlsAbove() const;

  std::unique_ptr<TBitmap> FBuffer;
  bool FRendering = false;
};
