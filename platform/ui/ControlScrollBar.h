#pragma once
// TControlScrollBar: one of the two scroll bars of a scrolling control
// (TScrollingWinControl): how far its content reaches, how far it is
// scrolled, and how the bar looks and steps.

#include <algorithm>

#include "platform/core/Persistent.h"
#include "platform/ui/ControlTypes.h"

class TScrollingWinControl;

class TControlScrollBar : public TPersistent {
  DECLARE_CLASS(TControlScrollBar, TPersistent)

  explicit TControlScrollBar(TScrollingWinControl* AControl = nullptr,
                             TScrollBarKind AKind = TScrollBarKind::sbVertical);

  TScrollBarKind Kind() const { return FKind; }

  // Off, the bar never appears and the user cannot scroll along it (not
  // with the wheel either); Position and the control's ScrollBy still work.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The content's extent along the bar, in pixels from the client area's
  // edge. Set to 0 it follows the children (when the control's AutoScroll
  // is on); StoredRange is the value set.
  int Range() const { return FRange > 0 ? FRange : FAutoRange; }
  int StoredRange() const { return FRange; }
  void SetRange(int Value);
  // How far the content is scrolled, 0 to MaxPosition; setting it moves
  // the children. While the control loads, and on a bar without a control,
  // any position from 0 up is kept as it is.
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  // Range less the client area's extent along the bar, at least 0.
  int MaxPosition() const;
  // The step of the arrow buttons and of one notch of the wheel.
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value);
  // The length of each arrow button along the bar; 0 makes them square.
  int ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int Value);
  // The bar's thickness.
  int Size() const { return FSize; }
  void SetSize(int Value);
  // With Tracking the content follows the thumb while it is dragged;
  // without, it moves when the thumb is let go.
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }

  // Whether the bar is on the screen: Visible and the range exceeds the
  // client area.
  bool IsScrollBarVisible() const { return FShown; }

  TPersistent* GetOwner() const override;
  void Assign(const TPersistent* Source) override;

 private:
  friend class TScrollingWinControl;

  // Every change of the bar reaches the control once, here. Resized: the
  // bar's thickness changed, and with it the client area.
  void Changed(bool Resized = false);

  // For the control, which works these out while it lays itself out and
  // needs no word back.
  void SetAutoRange(int Value) { FAutoRange = std::max(0, Value); }
  void SetShown(bool Value) { FShown = Value; }
  // The one writer of the position: at least 0, nothing when unchanged,
  // and with cnNotify a word to the control, which moves the children.
  // The control's own adjustments are silent: it moves the children itself.
  void UpdatePosition(int Value, TChangeNotify Notify);
  // Brings the position within 0 and MaxPosition after the range or the
  // client area shrank.
  void ClampPosition() { UpdatePosition(std::min(FPosition, MaxPosition()), TChangeNotify::cnSilent); }
  // Scales the thickness, the buttons, the step, the range and the position
  // by M / D, for a change of resolution: the children that make the range
  // scale themselves next, so the position is kept as it comes out.
  void ScaleBy(int M, int D);

  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  bool FVisible = true;
  int FRange = 0;
  // The children's extent, kept by the control.
  int FAutoRange = 0;
  int FPosition = 0;
  int FIncrement = 8;
  int FButtonSize = 0;
  int FSize = 16;
  bool FTracking = false;
  bool FShown = false;
};
