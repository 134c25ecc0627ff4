#pragma once
// FXCompleteColorSet: FXColorSet plus the background of the control's inner
// area, for one theme.

#include "toolkit/theme/ColorSet.h"

class FXCompleteColorSets;

class FXCompleteColorSet : public FXColorSet {
  DECLARE_CLASS(FXCompleteColorSet, FXColorSet)

  // The FXColorSet defaults; the interior background 0 (black).
  FXCompleteColorSet() = default;
  explicit FXCompleteColorSet(TPersistent* AOwner) : FXColorSet(AOwner) {}
  // The colours of Colors for one theme (see LoadFrom).
  FXCompleteColorSet(const FXCompleteColorSets& Colors, bool DarkColor);

  // A plain value: setting it notifies nobody.
  TColor BackGroundInterior() const { return FBackGroundInterior; }
  void SetBackGroundInterior(TColor Value) { FBackGroundInterior = Value; }

  // FXColorSet's load, then the interior background of the same theme.
  void LoadFrom(const FXCompleteColorSets& Colors, bool DarkColor);

 private:
  TColor FBackGroundInterior = 0;
};
