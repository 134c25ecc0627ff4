#include "platform/ui/Margins.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/ui/Control.h"

const TClassInfo& TMargins::StaticClass() {
  static const TClassInfo info = TClassBuilder<TMargins>("TMargins")
                                     .Integer("Left", &TMargins::Left, &TMargins::SetLeft, 3)
                                     .Integer("Top", &TMargins::Top, &TMargins::SetTop, 3)
                                     .Integer("Right", &TMargins::Right, &TMargins::SetRight, 3)
                                     .Integer("Bottom", &TMargins::Bottom, &TMargins::SetBottom, 3)
                                     .Build();
  return info;
}

void TMargins::SetMargins(int ALeft, int ATop, int ARight, int ABottom) {
  // A margin is room kept free: never negative, never beyond the layout's
  // range (a stored form may give any number).
  const auto held = [](int Value) { return std::clamp(Value, 0, MaxLayoutExtent); };
  ALeft = held(ALeft);
  ATop = held(ATop);
  ARight = held(ARight);
  ABottom = held(ABottom);
  if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  Changed();
}

TPersistent* TMargins::GetOwner() const { return FControl; }

void TMargins::Assign(const TPersistent* Source) {
  if (auto* m = dynamic_cast<const TMargins*>(Source)) {
    SetMargins(m->FLeft, m->FTop, m->FRight, m->FBottom);
    return;
  }
  inherited::Assign(Source);
}

void TMargins::Changed() {
  // The control's new layout may run handlers that free it, and this with it.
  TGuard guard(this);
  if (FControl) FControl->MarginsChanged();
  if (!guard.Gone() && OnChange) OnChange(this);
}
