#pragma once
// TControl: anything that occupies a rectangle of a form. It has bounds,
// alignment and anchors, visibility, colour, font and cursor, paints itself
// when the form composes its frame, and receives the mouse. Windowed
// controls (TWinControl) add children and the keyboard.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Types.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ControlTypes.h"
#include "platform/ui/Input.h"

// The largest distance the layout deals in, in pixels: far beyond any
// screen, and small enough that adding a few of them (a position, a size,
// margins on both sides) stays within int. Bounds and margins, which stored
// forms and programs may give any value, are held within it.
inline constexpr int MaxLayoutExtent = 1 << 24;

class TCanvas;
class TCustomForm;
class TMargins;
class TSizeConstraints;
class TWinControl;

class TControl : public TComponent {
  DECLARE_CLASS(TControl, TComponent)

  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // The windowed control this one lies on. A control without a parent is
  // not shown. Setting it moves the control to the top of the new parent's
  // children.
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* Value);

  // Position relative to the parent's top-left corner (for a form without a
  // parent: its client area on the screen) and size, in pixels.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Moves and sizes in one step; the size is brought within Constraints.
  // Setting the bounds also records where the control stands for its
  // anchors.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return TRect::FromBounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& Value) { SetBounds(Value.Left, Value.Top, Value.Width(), Value.Height()); }

  // The area children are aligned in, in the control's own coordinates.
  TRect ClientRect() const { return GetClientRect(); }
  int ClientWidth() const { return GetClientRect().Width(); }
  int ClientHeight() const { return GetClientRect().Height(); }
  // Changes Width (Height) so that the client area gets the given size.
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  virtual TRect GetClientRect() const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TMargins* Margins() const { return FMargins.get(); }
  void SetMargins(const TMargins* Value);
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(const TSizeConstraints* Value);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, with every parent visible, on a form that is shown.
  bool Showing() const;

  // The control's own switch; EffectiveEnabled also looks at the parents.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool EffectiveEnabled() const;

  // With ParentColor (and ParentFont) on, the control follows its parent's
  // colour (font); setting the colour (changing the font) turns it off.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  // The mouse pointer over the control; crDefault takes the parent's.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);

  // Caption and Text are one string under two names.
  const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& Value) { SetText(Value); }
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }

  // Screen pixels of the control's top-left corner, and conversions between
  // the control's coordinates and the screen's or a parent's.
  TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint Point) const;
  TPoint ScreenToClient(TPoint Point) const;
  // To the coordinates of AParent (the direct parent when null), which must
  // be one of the control's parents.
  TPoint ClientToParent(TPoint Point, const TWinControl* AParent = nullptr) const;
  TPoint ParentToClient(TPoint Point, const TWinControl* AParent = nullptr) const;

  // Moves the control to the top (bottom) of its parent's children: it then
  // paints last (first) and gets the mouse first (last).
  void BringToFront();
  void SendToBack();

  // Marks the control's area for painting: the form composes it on its next
  // paint pass, once for any number of calls.
  virtual void Invalidate();
  // Marks Rect (the control's own coordinates, clipped to the control and
  // its parents) for painting: a control that changed only in part (a
  // thumb that moved, one state of a cross-fade) repaints only that part.
  // A class that overrides one of the two brings the other into scope
  // (using TControl::Invalidate).
  virtual void Invalidate(const TRect& Rect);
  // Paints whatever is marked now.
  void Update();
  // Invalidate and Update: the control is painted before this returns.
  void Repaint();

  // Scales bounds, margins, constraints and font height by M / D.
  void ScaleBy(int M, int D);

  void Loaded() override;
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() const override { return true; }

  // For TMargins and TSizeConstraints.
  void MarginsChanged();
  virtual void ConstraintsChanged();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

 protected:
  friend class TWinControl;
  friend class TCustomForm;
  friend class TFormInput;

  // Mouse input in the control's coordinates. The bases raise the events.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // A press and release of the left button on the control (or the keyboard's
  // equivalent, for controls that offer one).
  virtual void Click();
  virtual void DblClick();
  virtual void MouseEnter();
  virtual void MouseLeave();
  // True when the wheel was used here; otherwise the parent is asked next.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);

  // The mouse has rested on the control long enough for its hint: Info
  // holds what will be shown and may be changed. False shows no hint. The
  // base allows it.
  virtual bool DoHintShow(THintInfo& Info);

  // After the size changed (not while loading); raises OnResize.
  virtual void Resize();
  // Scales the control; IsDpiChange when the cause is a move to a monitor
  // of another resolution rather than a program's ScaleBy.
  virtual void ChangeScale(int M, int D, bool IsDpiChange);
  // After the effective state changed; the bases repaint.
  virtual void EnabledChanged();
  virtual void VisibleChanged();
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void TextChanged();

  // Paints the control (not its children) on Canvas, whose origin is the
  // control's top-left corner and whose clipping is the control's visible
  // part. Called by the form's paint pass; the base paints nothing.
  virtual void PaintControl(TCanvas& Canvas);

  // The canvas of the paint in progress, or a canvas that only measures text
  // (with the control's font) when no paint is in progress.
  TCanvas& ControlCanvas();

  // For the alignment of the parent: moves and sizes without recording the
  // position for the anchors.
  void SetBoundsFromLayout(int ALeft, int ATop, int AWidth, int AHeight);
  // Asks the parent to realign when this control's placement affects others.
  void RequestAlign();
  // Where the control stands relative to its parent's edges, for anchoring.
  void CaptureAnchors();
  // Calls Proc for each child of a windowed control in z-order, passing
  // over those an earlier call freed or moved away; stops when this
  // control goes.
  void ForEachChild(const std::function<void(TControl&)>& Proc);

 private:
  friend class TMargins;
  friend class TSizeConstraints;
  friend class TApplicationHints;

  // Marks Area (own coordinates) on the form. Departing: for the
  // destructor, which marks the area the control leaves.
  void InvalidatePart(TRect Area, bool Departing = false);
  void InvalidateArea(bool Departing = false) { InvalidatePart({0, 0, FWidth, FHeight}, Departing); }
  void HandleFontChange();
  void DoColorChange();
  void ParentColorChanged();
  void ParentFontChanged();
  void ParentShowHintChanged();
  void ParentEnabledChanged();
  void NotifyFormRemoving();
  void ApplyAnchors();

  TWinControl* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TAlign FAlign = TAlign::alNone;
  TAnchors FAnchors{TAnchorKind::akLeft, TAnchorKind::akTop};
  std::unique_ptr<TMargins> FMargins;
  bool FAlignWithMargins = false;
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clBtnFace;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FUpdatingParentFont = false;
  TCursor FCursor = TCursor::crDefault;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  std::string FText;
  TControlStyle FControlStyle{TControlStyleFlag::csCaptureMouse, TControlStyleFlag::csClickEvents,
                              TControlStyleFlag::csDoubleClicks};

  // Set while the parent's alignment places the control.
  bool FLayoutSetting = false;
  // Set while the parent moves the control together with the pixels
  // composed for it (TWinControl::ScrollWindow): a move marks nothing.
  bool FCarried = false;
  // The bounds and the parent's client size when the control was last
  // placed by hand; anchoring keeps the distances they imply.
  TRect FAnchorRect;
  TSize FAnchorParentSize;
  bool FAnchorsCaptured = false;

  TCanvas* FPaintCanvas = nullptr;
  std::unique_ptr<TCanvas> FMeasureCanvas;
};
