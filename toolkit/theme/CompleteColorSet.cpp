/*
 * Registers the interior background as a named property and loads one theme's colours, the
 * interior included, from an FXCompleteColorSets.
 */
#include "toolkit/theme/CompleteColorSet.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/theme/CompleteColorSets.h"

const TClassInfo& FXCompleteColorSet::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXCompleteColorSet>("FXCompleteColorSet")
                                     .Color("BackGroundInterior", &FXCompleteColorSet::BackGroundInterior,
                                            &FXCompleteColorSet::SetBackGroundInterior)
                                     .Build();
  return info;
}

FXCompleteColorSet::FXCompleteColorSet(const FXCompleteColorSets& Colors, bool DarkColor) {
  LoadFrom(Colors, DarkColor);
}

void FXCompleteColorSet::LoadFrom(const FXCompleteColorSets& Colors, bool DarkColor) {
  // The base load takes the accent and the chosen pair. FXCompleteColorSets derives from
  // FXColorSets, so the same object serves both loads.
  FXColorSet::LoadFrom(Colors, DarkColor);
  FBackGroundInterior = DarkColor ? Colors.DarkBackGroundInterior() : Colors.LightBackGroundInterior();
}
