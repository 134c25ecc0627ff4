#pragma once
// FXWindowsControl: the base of the toolkit's windowed controls (button,
// slider, text box, scroll bar). It follows the mouse's interaction state,
// paints through an off-screen buffer that is rendered when the control is
// invalidated (so a paint of the window only copies it), can show the
// toolkit controls beneath it through its transparent parts and fade itself
// over them, draws a focus line when the focus came from the keyboard, and
// lets a control keep chosen navigation keys for itself.
//
// The control's text font is the platform control's own Font: named
// "Segoe UI" with the theme's height at creation, and not following the
// parent's.

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/CustomControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/foundation/Padding.h"
#include "toolkit/framework/Interactive.h"

// The platform's custom control as the toolkit derives from it.
class FXCustomControl : public TCustomControl {
  DECLARE_CLASS(FXCustomControl, TCustomControl)
  using TCustomControl::TCustomControl;
};

class FXWindowsControl : public FXInteractive<FXCustomControl> {
  DECLARE_CLASS(FXWindowsControl, FXInteractive<FXCustomControl>)

  explicit FXWindowsControl(TComponent* AOwner);
  ~FXWindowsControl() override;

  // Show the toolkit controls created earlier that lie beneath (on by default).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The control's opacity over what lies beneath (255: opaque).
  int Opacity() const { return FOpacity; }
  void SetOpacity(int Value);
  // Whether the control paints through its buffer (always, in this toolkit).
  bool BufferedComponent() const { return FBufferedComponent; }
  void SetBufferedComponent(bool Value) { FBufferedComponent = Value; }
  // A focus line is drawn when the focus arrives from the keyboard.
  bool AutoFocusLine() const { return FAutoFocusLine; }
  void SetAutoFocusLine(bool Value) { FAutoFocusLine = Value; }
  // Whether the focus line is shown now.
  bool FocusLineVisible() const;
  // Navigation keys the control keeps for itself instead of moving the focus.
  FXFocusFlags FocusFlags() const { return FFocusFlags; }
  void SetFocusFlags(FXFocusFlags Value) { FFocusFlags = Value; }

  FXPadding* PaddingFill() const { return FPadding.get(); }
  void SetPaddingFill(const FXPadding* Value) { FPadding->Assign(Value); }

  // The control's image as last rendered, and the composed background.
  TBitmap& BufferBitmap() { return *FBuffer; }
  TCanvas& Buffer() { return FBuffer->Canvas(); }
  const TBitmap& BackgroundBitmap() const { return *FBackground; }

  // The parent's surface colour when the parent is a themed control, else Default.
  TColor GetParentBackgroundColor(TColor Default) const;
  // Re-renders the toolkit controls created later that lie over this one
  // and show it through their transparent parts.
  void InvalidateControlsAbove();

  // Renders the buffer (when the control has a parent), then marks the
  // control for painting.
  void Invalidate() override;
  // Renders the buffer, then marks only Rect (own coordinates) for painting.
  void Invalidate(const TRect& Rect) override;
  // Renders the buffer (when the control has a parent) without marking the
  // control: for a paint pass that paints it anyway.
  void RenderBuffer();
  // The client area less the padding.
  TRect GetClientRect() const override;

  FXControlOnPaint OnPaint;
  FXControlOnPaint OnPaintBuffer;

 protected:
  // Draws the control into Buffer. Concrete controls set Color to their
  // background, call PaintBackground, draw, then call this (OnPaintBuffer).
  virtual void PaintBuffer();
  // Right after the control became part of a shown form.
  virtual void ComponentCreated() {}
  // Where the focus line is drawn.
  virtual void UpdateFocusRect();
  // The text font changed. The base re-renders.
  virtual void FontUpdate();
  // Scales what the platform does not: the text font and the padding.
  virtual void ScaleChanged(float Scaling);
  // A navigation key is about to move the focus: clearing CanHandle keeps it.
  virtual void HandleKeyDown(bool& CanHandle, TKey Key, TShiftState Shift);
  // After the interaction state changed. The base shows the buffer rendered
  // last (concrete controls re-render or start an animation).
  void InteractionStateChanged(FXControlState AState) override;

  // Fills the background bitmap and copies it into the buffer.
  void PaintBackground();
  // The background bitmap: Color, and the buffers of the toolkit controls
  // beneath where they overlap this one.
  void DrawBackground();
  // Shows the buffer as it is, without rendering it again.
  void ShowBuffer();

  void Paint() override;
  // A press also takes the focus and ends the keyboard's focus line.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void EnabledChanged() override;
  void DoEnter() override;
  void DoExit() override;
  void ChangeScale(int M, int D, bool IsDpiChange) override;
  void CreateWnd() override;
  void Resize() override;
  void FontChanged() override;
  bool WantsKey(TKey Key, TShiftState Shift) override;

  TRect FFocusRect;
  bool FHasEnteredTab = false;
  bool FCreated = false;

 private:
  void ResizeBuffer();
  void ClearBuffer();
  // The transparent toolkit controls created later that overlap this one.
  std::vector<TObjectRef<FXWindowsControl>> ControlsAbove() const;

  std::unique_ptr<TBitmap> FBuffer;
  std::unique_ptr<TBitmap> FBackground;
  std::unique_ptr<FXPadding> FPadding;
  bool FBufferedComponent = true;
  bool FAutoFocusLine = false;
  bool FTransparent = true;
  uint8_t FOpacity = 255;
  FXFocusFlags FFocusFlags;
  // Set while PaintBuffer runs.
  bool FRendering = false;
  // A render was asked for while loading; the first paint does it unless
  // an invalidation after loading did.
  bool FRenderDeferred = false;
};

// Invalidates each of Controls still there (the toolkit controls that show
// another through their transparent parts, when it changed).
void InvalidateEach(const std::vector<TObjectRef<FXWindowsControl>>& Controls);
