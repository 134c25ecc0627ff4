/*
 * Holds one scroll bar's settings and position for its scrolling control. Each setter clamps its
 * value, ignores an unchanged one, and reports to the control's ScrollBarChanged through Changed.
 * SetPosition also caps the position at MaxPosition, which depends on the control's client area,
 * so Assign sets the position after everything else.
 */
#include "platform/ui/ControlScrollBar.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/ui/ScrollingWinControl.h"

const TClassInfo& TControlScrollBar::StaticClass() {
  // Range is published through StoredRange, so a range that follows the children is stored as 0
  // rather than as their extent.
  static const TClassInfo info =
      TClassBuilder<TControlScrollBar>("TControlScrollBar")
          .Boolean("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible, true)
          .Integer("Range", &TControlScrollBar::StoredRange, &TControlScrollBar::SetRange, 0)
          .Integer("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition, 0)
          .Integer("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement, 8)
          .Integer("ButtonSize", &TControlScrollBar::ButtonSize, &TControlScrollBar::SetButtonSize, 0)
          .Integer("Size", &TControlScrollBar::Size, &TControlScrollBar::SetSize, 16)
          .Boolean("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking, false)
          .Build();
  return info;
}

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind) {}

TPersistent* TControlScrollBar::GetOwner() const { return FControl; }

void TControlScrollBar::Assign(const TPersistent* Source) {
  if (auto* b = dynamic_cast<const TControlScrollBar*>(Source)) {
    // Compared before FSize is overwritten: only a new thickness changes the client area.
    const bool resized = FSize != b->FSize;
    FVisible = b->FVisible;
    FRange = b->FRange;
    FIncrement = b->FIncrement;
    FButtonSize = b->FButtonSize;
    FSize = b->FSize;
    FTracking = b->FTracking;
    // The control's new layout may run handlers that free it, and the bar with it.
    const TGuard guard(this);
    Changed(resized);
    // Set last, after the control has laid itself out for the new range, so the cap uses the new
    // MaxPosition.
    if (!guard.Gone()) SetPosition(b->FPosition);
    return;
  }
  inherited::Assign(Source);
}

void TControlScrollBar::Changed(bool Resized) {
  if (FControl) FControl->ScrollBarChanged(Resized);
}

void TControlScrollBar::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed();
}

void TControlScrollBar::SetRange(int Value) {
  Value = std::max(0, Value);
  if (Value == FRange) return;
  FRange = Value;
  Changed();
}

void TControlScrollBar::SetPosition(int Value) {
  // A stored position goes with children stored where it put them, so it
  // is not held to a range that the children make only once they are read.
  const bool asGiven = !FControl || FControl->HasState(TComponentStateFlag::csLoading);
  // Example: a vertical bar with Range 500 on a client area 300 high gives MaxPosition 200, so 350
  // becomes 200; while the control loads, 350 is kept.
  UpdatePosition(asGiven ? Value : std::min(Value, MaxPosition()), TChangeNotify::cnNotify);
}

void TControlScrollBar::UpdatePosition(int Value, TChangeNotify Notify) {
  Value = std::max(0, Value);
  if (Value == FPosition) return;
  FPosition = Value;
  if (Notify == TChangeNotify::cnNotify) Changed();
}

void TControlScrollBar::ScaleBy(int M, int D) {
  // A zero D is ignored, and an M equal to D would scale by one.
  if (M == D || D == 0) return;
  // Example: M 144 and D 96 turn a thickness of 16 into 24 and a step of 8 into 12.
  FSize = std::max(1, MulDiv(FSize, M, D));
  FButtonSize = MulDiv(FButtonSize, M, D);
  FIncrement = std::max(1, MulDiv(FIncrement, M, D));
  FRange = MulDiv(FRange, M, D);
  // One word to the control for all of it.
  UpdatePosition(MulDiv(FPosition, M, D), TChangeNotify::cnSilent);
  Changed(true);
}

int TControlScrollBar::MaxPosition() const {
  // Without a control there is no client area, so the whole range can be scrolled.
  if (!FControl) return Range();
  const TRect client = FControl->ClientRect();
  const int extent = FKind == TScrollBarKind::sbHorizontal ? client.Width() : client.Height();
  return std::max(0, Range() - extent);
}

// Makes no Changed call, so the control hears nothing of a new step.
void TControlScrollBar::SetIncrement(int Value) { FIncrement = std::max(1, Value); }

void TControlScrollBar::SetButtonSize(int Value) {
  Value = std::max(0, Value);
  if (Value == FButtonSize) return;
  FButtonSize = Value;
  Changed();
}

void TControlScrollBar::SetSize(int Value) {
  Value = std::max(1, Value);
  if (Value == FSize) return;
  FSize = Value;
  Changed(true);
}
