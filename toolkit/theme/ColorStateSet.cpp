/*
 * Registers FXColorStateSet's colours as named properties, loads one theme's six state colours
 * from an FXColorStateSets and reads them back by layer and state.
 */
#include "toolkit/theme/ColorStateSet.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/theme/ColorStateSets.h"

const TClassInfo& FXColorStateSet::StaticClass() {
  using C = FXColorStateSet;
  static const TClassInfo info = TClassBuilder<C>("FXColorStateSet")
                                     .Boolean("Enabled", &C::Enabled, &C::SetEnabled)
                                     .Color("Accent", &C::Accent, &C::SetAccent)
                                     .Color("BackgroundNone", &C::BackgroundNone, &C::SetBackgroundNone)
                                     .Color("BackgroundHover", &C::BackgroundHover, &C::SetBackgroundHover)
                                     .Color("BackgroundPress", &C::BackgroundPress, &C::SetBackgroundPress)
                                     .Color("ForeGroundNone", &C::ForeGroundNone, &C::SetForeGroundNone)
                                     .Color("ForeGroundHover", &C::ForeGroundHover, &C::SetForeGroundHover)
                                     .Color("ForeGroundPress", &C::ForeGroundPress, &C::SetForeGroundPress)
                                     .Build();
  return info;
}

// Starts from all-zero members, then overwrites the accent and every slot.
FXColorStateSet::FXColorStateSet(const FXColorStateSets& AFrom, bool DarkColor) { LoadFrom(AFrom, DarkColor); }

void FXColorStateSet::LoadFrom(const FXColorStateSets& AFrom, bool DarkColor) {
  FAccent = AFrom.Accent();
  // Layer 0 is the background and layer 1 the foreground. Slot layer*3+state relies on None, Hover
  // and Press being 0, 1 and 2; for example, layer 1 with Press fills FColors[5], the
  // ForeGroundPress slot.
  for (int layer = 0; layer < 2; ++layer)
    for (int state = 0; state < 3; ++state)
      FColors[layer * 3 + state] = AFrom.GetColor(DarkColor, layer == 1, static_cast<FXControlState>(state));
}

TColor FXColorStateSet::GetColor(bool Foreground, FXControlState State) const {
  int state = static_cast<int>(State);
  if (state < 0 || state > static_cast<int>(FXControlState::Press)) return 0;
  // Reads the same layout in reverse: the foreground adds 3, so Hover's foreground reads
  // FColors[4].
  return FColors[state + (Foreground ? 3 : 0)];
}
