/*
 * Registers FXColorSet's three colours as named properties and loads one theme's accent,
 * background and foreground from an FXColorSets.
 */
#include "toolkit/theme/ColorSet.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/theme/ColorSets.h"

const TClassInfo& FXColorSet::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXColorSet>("FXColorSet")
                                     .Color("Accent", &FXColorSet::Accent, &FXColorSet::SetAccent)
                                     .Color("BackGround", &FXColorSet::BackGround, &FXColorSet::SetBackGround)
                                     .Color("ForeGround", &FXColorSet::ForeGround, &FXColorSet::SetForeGround)
                                     .Build();
  return info;
}

// Only the accent gets a value here. The other constructors delegate to this one, so any colour
// they leave unset stays 0.
FXColorSet::FXColorSet() : FAccent(0xD47800) {}

FXColorSet::FXColorSet(TPersistent* AOwner) : FXColorSet() { Owner = AOwner; }

FXColorSet::FXColorSet(const FXColorSets& Colors, bool DarkColor) : FXColorSet() { LoadFrom(Colors, DarkColor); }

FXColorSet::FXColorSet(TPersistent* AOwner, const FXColorSets& Colors, bool DarkColor) : FXColorSet(Colors, DarkColor) {
  Owner = AOwner;
}

// Writes the fields directly, so no owner is notified. DarkColor picks both halves of the same
// pair and never mixes dark and light.
void FXColorSet::LoadFrom(const FXColorSets& Colors, bool DarkColor) {
  FAccent = Colors.Accent();
  FBackGround = DarkColor ? Colors.DarkBackGround() : Colors.LightBackGround();
  FForeGround = DarkColor ? Colors.DarkForeGround() : Colors.LightForeGround();
}
