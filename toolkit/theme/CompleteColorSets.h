#pragma once
// FXCompleteColorSets: FXColorSets plus the background of a control's inner
// area (a text box's field, a scroll box's content) for each theme.

#include "toolkit/theme/ColorSets.h"

class FXCompleteColorSets : public FXColorSets {
  DECLARE_CLASS(FXCompleteColorSets, FXColorSets)

  // A free-standing set: the FXColorSets defaults (not a focus control's)
  // plus the two interior backgrounds.
  FXCompleteColorSets();
  // The same defaults in a set published by AOwner; constructing it does
  // not notify the owner.
  explicit FXCompleteColorSets(TPersistent* AOwner);

  TColor LightBackGroundInterior() const { return FLightBackGroundInterior; }
  TColor DarkBackGroundInterior() const { return FDarkBackGroundInterior; }
  // Each stores the value and notifies the owner, also when it is unchanged.
  void SetLightBackGroundInterior(TColor Value);
  void SetDarkBackGroundInterior(TColor Value);

 private:
  TColor FLightBackGroundInterior = 0;
  TColor FDarkBackGroundInterior = 0;
};
