#pragma once
// TSizeConstraints: the smallest and largest size a control may take, by
// any route (its own setters, alignment, anchoring, scaling, the user
// resizing a form). Zero means no limit.

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"

class TControl;

class TSizeConstraints : public TPersistent {
  DECLARE_CLASS(TSizeConstraints, TPersistent)

  explicit TSizeConstraints(TControl* AControl = nullptr) : FControl(AControl) {}

  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }
  // A maximum below the minimum is raised to it, so the two never cross.
  void SetMinWidth(int Value);
  void SetMinHeight(int Value);
  void SetMaxWidth(int Value);
  void SetMaxHeight(int Value);

  // Every limit multiplied by M / D (rounded), with one change signal.
  void ScaleBy(int M, int D);

  // Width and Height brought within the limits.
  int ConstrainWidth(int Width) const;
  int ConstrainHeight(int Height) const;

  TPersistent* GetOwner() const override;
  void Assign(const TPersistent* Source) override;

  // Raised after any limit changed.
  TNotifyEvent OnChange;

 private:
  void Changed();

  TControl* FControl;
  int FMinWidth = 0;
  int FMinHeight = 0;
  int FMaxWidth = 0;
  int FMaxHeight = 0;
};
