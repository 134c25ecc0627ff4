#include "toolkit/foundation/Padding.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "toolkit/foundation/FXControl.h"

const TClassInfo& FXPadding::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXPadding>("FXPadding")
                                     .Integer("Left", &FXPadding::Left, &FXPadding::SetLeft, 0)
                                     .Integer("Top", &FXPadding::Top, &FXPadding::SetTop, 0)
                                     .Integer("Right", &FXPadding::Right, &FXPadding::SetRight, 0)
                                     .Integer("Bottom", &FXPadding::Bottom, &FXPadding::SetBottom, 0)
                                     .Event("OnChange", &FXPadding::OnChange)
                                     .Build();
  return info;
}

void FXPadding::SetLeft(int Value) {
  FLeft = Value;
  Changed();
}

void FXPadding::SetTop(int Value) {
  FTop = Value;
  Changed();
}

void FXPadding::SetRight(int Value) {
  FRight = Value;
  Changed();
}

void FXPadding::SetBottom(int Value) {
  FBottom = Value;
  Changed();
}

void FXPadding::Changed() {
  // While the owner's properties are read from a form, it re-themes itself
  // once loading ends; notifying now would work on half-read state.
  // The owner's re-theming may free the owner, and this padding with it.
  TGuard guard(this);
  if (auto* control = Supports<FXControl>(Owner)) {
    auto* component = dynamic_cast<TComponent*>(Owner);
    if (!component || !component->HasState(TComponentStateFlag::csReading)) control->UpdateTheme(true);
  }
  if (guard.Gone()) return;
  if (OnChange) OnChange(this);
}

TRect FXPadding::ApplyTo(const TRect& ARect) const {
  return {ARect.Left + FLeft, ARect.Top + FTop, ARect.Right - FRight, ARect.Bottom - FBottom};
}

void FXPadding::ScaleChanged(float Scaling) {
  // The factor arrives as a 32-bit float, but the product is formed from its
  // exact value and truncated: a side of 6 scaled by 120/144 (0.8333333135
  // as a float) is 4.9999998808, which truncates to 4. Multiplying in float
  // would round that product to 5.0 first and give 5 instead. This is our
  // decision for every side and every factor, so that a value just below a
  // whole number never becomes that number.
  auto scaled = [Scaling](int Side) { return TruncScaled(Side, Scaling); };
  FLeft = scaled(FLeft);
  FTop = scaled(FTop);
  FRight = scaled(FRight);
  FBottom = scaled(FBottom);
}
