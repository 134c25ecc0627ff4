#pragma once
// FXPadding: the inner spacing of a control on each side. A change asks the
// owning control to re-theme itself (unless it is being read from a form).

#include "platform/core/Events.h"
#include "platform/core/Types.h"
#include "toolkit/foundation/AssignPersistent.h"

class FXPadding : public TAssignPersistent {
  DECLARE_CLASS(FXPadding, TAssignPersistent)

  explicit FXPadding(TPersistent* AOwner = nullptr) : TAssignPersistent(AOwner) {}

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  // Each setter stores the value (even an unchanged one) and signals the change.
  void SetLeft(int Value);
  void SetTop(int Value);
  void SetRight(int Value);
  void SetBottom(int Value);

  int PadWidth() const { return FLeft + FRight; }
  int PadHeight() const { return FTop + FBottom; }
  // ARect shrunk by the padding; a padding wider than ARect yields a
  // rectangle whose Right is left of its Left, returned as it is.
  TRect ApplyTo(const TRect& ARect) const;
  // Each side := Trunc(side * Scaling); no change signal.
  void ScaleChanged(float Scaling);

  TNotifyEvent OnChange;

 private:
  void Changed();

  int FLeft = 0;
  int FTop = 0;
  int FRight = 0;
  int FBottom = 0;
};
