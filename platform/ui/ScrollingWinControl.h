#pragma once
// TScrollingWinControl: a windowed control whose children may reach beyond
// its client area and are scrolled into view, by the platform's own simple
// scroll bars at its right and bottom, by the wheel, or by code.

#include <cstdint>
#include <memory>

#include "platform/ui/ControlScrollBar.h"
#include "platform/ui/WinControl.h"

class TScrollingWinControl : public TWinControl {
  DECLARE_CLASS(TScrollingWinControl, TWinControl)

  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  void SetHorzScrollBar(const TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetVertScrollBar(const TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
  // With AutoScroll a bar whose Range is 0 takes the extent of the
  // children: the union of their bounds, in scrolled-away pixels included.
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);

  // Moves every child by (DX, DY) and repaints; the bars' positions stay.
  void ScrollBy(int DX, int DY);
  // Scrolls so that AControl (a child, or a child's child) is wholly in the
  // client area, or its top-left corner is when it is larger.
  void ScrollInView(TControl* AControl);
  // Works out the ranges and which bars show now; the control does it
  // itself when its children or its size change.
  void UpdateScrollBars();

  // The control less its frame and the bars on show.
  TRect GetClientRect() const override;

  void Loaded() override;

 protected:
  // The width of the frame a subclass draws inside the bounds. The base has none.
  virtual int FrameWidth() const { return 0; }

  // Offsets Rect by the scroll positions, so aligned children scroll too.
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TRect& Rect) override;
  void ChildChanged(TControl* Child) override;
  TRect ChildrenClipRect() const override;
  // Fills the control with its colour and draws the bars on show.
  void PaintControl(TCanvas& Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The wheel scrolls vertically, or horizontally with Shift, by Increment
  // a notch, when that bar is on show.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void ChangeScale(int M, int D, bool IsDpiChange) override;

 private:
  friend class TControlScrollBar;

  // A bar changed (Resized: its thickness): the children follow its
  // position, and the bars and the layout are worked out again.
  void ScrollBarChanged(bool Resized = false);
  // Moves the children to where the bars' positions put them.
  void FollowPositions();

  // A bar's parts in the control's coordinates.
  struct TBarParts {
    TRect Bar;
    TRect LineUp;    // the arrow button at the top or left
    TRect LineDown;  // the arrow button at the bottom or right
    TRect Track;
    TRect Thumb;
  };

  TRect FrameRect() const;
  TBarParts Parts(const TControlScrollBar& Bar) const;
  void PaintBar(TCanvas& Canvas, const TControlScrollBar& Bar);
  // The ranges from the children, which bars show and positions brought
  // within the ranges; says what of that changed (see TChange).
  int Recalc();
  void CalcAutoRange();
  void CalcShown();
  void MoveChildren(int DX, int DY);
  // Moves Bar's position by Delta, kept within 0 and MaxPosition.
  void StepPosition(TControlScrollBar& Bar, int64_t Delta);

  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
  bool FAutoScroll = true;
  // Guards against the children's moves reporting back while the control
  // moves or lays them out itself.
  int FMovingChildren = 0;
  bool FAligningChildren = false;
  bool FUpdating = false;
  // Set while the control scales itself: the children scale their own
  // places, so the bars' scaled positions move nothing.
  int FScaling = 0;
  // The bars' positions the children are placed for.
  TPoint FScrolled;
  int FWheelDelta = 0;

  // The thumb being dragged, where on it the mouse took it, and the
  // position it shows while the content waits for the release.
  TControlScrollBar* FDragBar = nullptr;
  int FDragGrab = 0;
  int FDragPosition = 0;
};
