#pragma once
// TMargins: the space a control keeps free around itself when it is aligned
// with AlignWithMargins on. A change realigns the control's parent.

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"

class TControl;

class TMargins : public TPersistent {
  DECLARE_CLASS(TMargins, TPersistent)

  explicit TMargins(TControl* AControl = nullptr) : FControl(AControl) {}

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int Value) { SetMargins(Value, FTop, FRight, FBottom); }
  void SetTop(int Value) { SetMargins(FLeft, Value, FRight, FBottom); }
  void SetRight(int Value) { SetMargins(FLeft, FTop, Value, FBottom); }
  void SetBottom(int Value) { SetMargins(FLeft, FTop, FRight, Value); }
  // All four at once, with one change signal.
  void SetMargins(int ALeft, int ATop, int ARight, int ABottom);

  TPersistent* GetOwner() const override;
  void Assign(const TPersistent* Source) override;

  // Raised after any side changed.
  TNotifyEvent OnChange;

 private:
  void Changed();

  TControl* FControl;
  int FLeft = 3;
  int FTop = 3;
  int FRight = 3;
  int FBottom = 3;
};
