/*
 * Registers FXColorStateSets' Enabled flag, accent and twelve state colours as named properties
 * and holds their defaults. It stores and reads the colours by one flat index that SetByIndex and
 * GetColor share.
 */
#include "toolkit/theme/ColorStateSets.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& FXColorStateSets::StaticClass() {
  using C = FXColorStateSets;
  static const TClassInfo info =
      TClassBuilder<C>("FXColorStateSets")
          .Boolean("Enabled", &C::Enabled, &C::SetEnabled)
          .Color("Accent", &C::Accent, &C::SetAccent)
          .Color("LightBackgroundNone", &C::LightBackgroundNone, &C::SetLightBackgroundNone)
          .Color("LightBackgroundHover", &C::LightBackgroundHover, &C::SetLightBackgroundHover)
          .Color("LightBackgroundPress", &C::LightBackgroundPress, &C::SetLightBackgroundPress)
          .Color("LightForeGroundNone", &C::LightForeGroundNone, &C::SetLightForeGroundNone)
          .Color("LightForeGroundHover", &C::LightForeGroundHover, &C::SetLightForeGroundHover)
          .Color("LightForeGroundPress", &C::LightForeGroundPress, &C::SetLightForeGroundPress)
          .Color("DarkBackGroundNone", &C::DarkBackGroundNone, &C::SetDarkBackGroundNone)
          .Color("DarkBackGroundHover", &C::DarkBackGroundHover, &C::SetDarkBackGroundHover)
          .Color("DarkBackGroundPress", &C::DarkBackGroundPress, &C::SetDarkBackGroundPress)
          .Color("DarkForeGroundNone", &C::DarkForeGroundNone, &C::SetDarkForeGroundNone)
          .Color("DarkForeGroundHover", &C::DarkForeGroundHover, &C::SetDarkForeGroundHover)
          .Color("DarkForeGroundPress", &C::DarkForeGroundPress, &C::SetDarkForeGroundPress)
          .Build();
  return info;
}

// The four initializer rows fill FColors in order: indices 0-2, 3-5, 6-8 and 9-11.
FXColorStateSets::FXColorStateSets()
    : FAccent(0xD47800), FColors{0x8B8B8B, 0x9F9F9F, 0x757575,    // light background
                                 0x1B1B1B, 0x1B1B1B, 0x878787,    // light foreground
                                 0xA29F9D, 0xB7B5B3, 0x8D8987,    // dark background
                                 clWhite,  clWhite,  0xCECECE} {  // dark foreground
}

// Does not delegate to the default constructor, so the initializer values above are not applied
// here.
FXColorStateSets::FXColorStateSets(TPersistent* AOwner) : FXPersistentColor(AOwner) {}

void FXColorStateSets::SetByIndex(int Index, TColor Value) {
  // An index outside 0..11 is dropped without a write.
  if (Index >= 0 && Index < static_cast<int>(FColors.size())) FColors[Index] = Value;
  NotifyOwner();
}

TColor FXColorStateSets::GetColor(bool DarkTheme, bool Foreground, FXControlState State) const {
  int state = static_cast<int>(State);
  // Keeps any state beyond Press from indexing past the twelve slots; for example, a state of 3 in
  // the dark foreground would give 12.
  if (state < 0 || state > static_cast<int>(FXControlState::Press)) return 0;
  // The index is the state, plus 3 for the foreground, plus 6 for the dark theme; for example,
  // dark foreground Press is 2 + 3 + 6 = 11, DarkForeGroundPress.
  return FColors[state + (Foreground ? 3 : 0) + (DarkTheme ? 6 : 0)];
}
