/*
 * Keeps a control's minimum and maximum width and height, where zero means no limit. Each setter
 * clamps its value to zero or more and keeps the pair uncrossed. Every change goes through
 * Changed, which tells the owning control first and raises OnChange after. ConstrainWidth and
 * ConstrainHeight apply the limits without changing them.
 */
#include "platform/ui/SizeConstraints.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/ui/Control.h"

const TClassInfo& TSizeConstraints::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TSizeConstraints>("TSizeConstraints")
          .Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, 0)
          .Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, 0)
          .Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, 0)
          .Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, 0)
          .Build();
  return info;
}

void TSizeConstraints::SetMinWidth(int Value) {
  // A negative limit becomes 0, which means no minimum.
  Value = std::max(Value, 0);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  // A maximum of 0 is no limit and is left alone; otherwise a minimum of 100 over a maximum of 80
  // raises the maximum to 100.
  if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMaxWidth = FMinWidth;
  Changed();
}

void TSizeConstraints::SetMinHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMaxHeight = FMinHeight;
  Changed();
}

void TSizeConstraints::SetMaxWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  // Here the minimum gives way instead: a maximum of 50 under a minimum of 80 lowers the minimum
  // to 50.
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
  Changed();
}

void TSizeConstraints::SetMaxHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMinHeight = FMaxHeight;
  Changed();
}

void TSizeConstraints::ScaleBy(int M, int D) {
  // Equal factors change nothing, and D of 0 would divide by zero; a limit of 0 stays 0, so "no
  // limit" survives, and 100 at 144/96 becomes 150.
  if (M == D || D == 0) return;
  FMinWidth = MulDiv(FMinWidth, M, D);
  FMinHeight = MulDiv(FMinHeight, M, D);
  FMaxWidth = MulDiv(FMaxWidth, M, D);
  FMaxHeight = MulDiv(FMaxHeight, M, D);
  Changed();
}

int TSizeConstraints::ConstrainWidth(int Width) const {
  // The maximum is applied first, so the minimum wins if the two ever cross: Width 500 with
  // maximum 300 and minimum 100 gives 300, and Width -5 with minimum 0 gives 0.
  if (FMaxWidth > 0) Width = std::min(Width, FMaxWidth);
  return std::max(Width, FMinWidth);
}

int TSizeConstraints::ConstrainHeight(int Height) const {
  if (FMaxHeight > 0) Height = std::min(Height, FMaxHeight);
  return std::max(Height, FMinHeight);
}

TPersistent* TSizeConstraints::GetOwner() const { return FControl; }

void TSizeConstraints::Assign(const TPersistent* Source) {
  if (auto* c = dynamic_cast<const TSizeConstraints*>(Source)) {
    // Assigning to itself returns at once and raises no change.
    if (c == this) return;
    FMinWidth = c->FMinWidth;
    FMinHeight = c->FMinHeight;
    FMaxWidth = c->FMaxWidth;
    FMaxHeight = c->FMaxHeight;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TSizeConstraints::Changed() {
  // The control's new layout may run handlers that free it, and this with it.
  TGuard guard(this);
  if (FControl) FControl->ConstraintsChanged();
  // OnChange is skipped when the control's handling freed this object.
  if (!guard.Gone() && OnChange) OnChange(this);
}
