/*
 * Registers FXColorSets' Enabled flag and five colours as named properties and fills their
 * defaults. Every colour write goes through SetByIndex.
 */
#include "toolkit/theme/ColorSets.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& FXColorSets::StaticClass() {
  // No colour has a stored default, so a stored form carries every colour.
  static const TClassInfo info =
      TClassBuilder<FXColorSets>("FXColorSets")
          .Boolean("Enabled", &FXColorSets::Enabled, &FXColorSets::SetEnabled)
          .Color("Accent", &FXColorSets::Accent, &FXColorSets::SetAccent)
          .Color("LightBackGround", &FXColorSets::LightBackGround, &FXColorSets::SetLightBackGround)
          .Color("LightForeGround", &FXColorSets::LightForeGround, &FXColorSets::SetLightForeGround)
          .Color("DarkBackGround", &FXColorSets::DarkBackGround, &FXColorSets::SetDarkBackGround)
          .Color("DarkForeGround", &FXColorSets::DarkForeGround, &FXColorSets::SetDarkForeGround)
          .Build();
  return info;
}

FXColorSets::FXColorSets(bool FocusControl) { SetDefaults(FocusControl); }

FXColorSets::FXColorSets(TPersistent* AOwner, bool FocusControl) : FXPersistentColor(AOwner) {
  // Plain field writes: the owner is still being constructed and must not
  // be asked to re-theme itself.
  SetDefaults(FocusControl);
}

// Writes the fields directly, so NotifyOwner does not run. FocusControl changes only the two
// backgrounds; the accent and both foregrounds are the same either way.
void FXColorSets::SetDefaults(bool FocusControl) {
  FAccent = 0xD47800;
  FLightForeGround = 0x1B1B1A;
  FDarkForeGround = clWhite;
  FLightBackGround = FocusControl ? 0xFBFBFB : 0xF3F3F3;
  FDarkBackGround = FocusControl ? 0x2B2B2B : 0x202020;
}

// Each setter passes its own fixed index, so the cases follow the header's order; for example,
// SetDarkBackGround stores into FDarkBackGround through case 3.
void FXColorSets::SetByIndex(int Index, TColor Value) {
  switch (Index) {
    case 0:
      FAccent = Value;
      break;
    case 1:
      FLightBackGround = Value;
      break;
    case 2:
      FLightForeGround = Value;
      break;
    case 3:
      FDarkBackGround = Value;
      break;
    case 4:
      FDarkForeGround = Value;
      break;
    default:
      break;
  }
  // This sits outside the switch, so it runs for every index, matched or not.
  NotifyOwner();
}
