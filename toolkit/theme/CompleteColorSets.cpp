#include "toolkit/theme/CompleteColorSets.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& FXCompleteColorSets::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXCompleteColorSets>("FXCompleteColorSets")
                                     .Color("LightBackGroundInterior", &FXCompleteColorSets::LightBackGroundInterior,
                                            &FXCompleteColorSets::SetLightBackGroundInterior)
                                     .Color("DarkBackGroundInterior", &FXCompleteColorSets::DarkBackGroundInterior,
                                            &FXCompleteColorSets::SetDarkBackGroundInterior)
                                     .Build();
  return info;
}

FXCompleteColorSets::FXCompleteColorSets() : FXColorSets(false) {
  // There is no owner yet, so going through the setters notifies nobody.
  SetLightBackGroundInterior(0xFBFBFB);
  SetDarkBackGroundInterior(0x2B2B2B);
}

FXCompleteColorSets::FXCompleteColorSets(TPersistent* AOwner) : FXCompleteColorSets() {
  // The owner is set only once the defaults are in, so it is not notified.
  Owner = AOwner;
}

void FXCompleteColorSets::SetLightBackGroundInterior(TColor Value) {
  FLightBackGroundInterior = Value;
  NotifyOwner();
}

void FXCompleteColorSets::SetDarkBackGroundInterior(TColor Value) {
  FDarkBackGroundInterior = Value;
  NotifyOwner();
}
