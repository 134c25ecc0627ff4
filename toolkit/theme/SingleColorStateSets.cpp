/*
 * Holds an accent and six state colours in one array, light None/Hover/Press then dark. Every
 * colour write goes through SetByIndex or a per-theme bulk setter, each of which notifies the
 * owning control so it re-themes. GetColor maps a theme and a state to a slot.
 */
#include "toolkit/theme/SingleColorStateSets.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& FXSingleColorStateSets::StaticClass() {
  using C = FXSingleColorStateSets;
  // The six colour properties are written through SetByIndex, so loading a stored form notifies
  // once per colour; NotifyOwner suppresses those calls while the owner is still being read.
  static const TClassInfo info = TClassBuilder<C>("FXSingleColorStateSets")
                                     .Boolean("Enabled", &C::Enabled, &C::SetEnabled)
                                     .Color("Accent", &C::Accent, &C::SetAccent)
                                     .Color("LightNone", &C::LightNone, &C::SetLightNone)
                                     .Color("LightHover", &C::LightHover, &C::SetLightHover)
                                     .Color("LightPress", &C::LightPress, &C::SetLightPress)
                                     .Color("DarkNone", &C::DarkNone, &C::SetDarkNone)
                                     .Color("DarkHover", &C::DarkHover, &C::SetDarkHover)
                                     .Color("DarkPress", &C::DarkPress, &C::SetDarkPress)
                                     .Build();
  return info;
}

FXSingleColorStateSets::FXSingleColorStateSets()
    : FAccent(0xD47800), FColors{0x8B8B8B, 0x9F9F9F, 0x757575, 0xA29F9D, 0xB7B5B3, 0x8D8987} {}

FXSingleColorStateSets::FXSingleColorStateSets(TPersistent* AOwner) : FXPersistentColor(AOwner) {}

void FXSingleColorStateSets::SetByIndex(int Index, TColor Value) {
  if (Index >= 0 && Index < static_cast<int>(FColors.size())) FColors[Index] = Value;
  NotifyOwner();
}

void FXSingleColorStateSets::SetLightColor(TColor None, TColor Hover, TColor Press) {
  FColors[0] = None;
  FColors[1] = Hover;
  FColors[2] = Press;
  NotifyOwner();
}

void FXSingleColorStateSets::SetDarkColor(TColor None, TColor Hover, TColor Press) {
  FColors[3] = None;
  FColors[4] = Hover;
  FColors[5] = Press;
  NotifyOwner();
}

TColor FXSingleColorStateSets::GetColor(bool DarkTheme, FXControlState State) const {
  int state = static_cast<int>(State);
  // Press is the last valid state, so larger or negative ordinals give 0.
  if (state < 0 || state > static_cast<int>(FXControlState::Press)) return 0;
  // Dark adds 3 to the state ordinal: dark Hover (1) reads slot 4, while light Press (2) reads
  // slot 2.
  return FColors[state + (DarkTheme ? 3 : 0)];
}
