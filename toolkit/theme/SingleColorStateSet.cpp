/*
 * Keeps an accent and three state colours in an array indexed by FXControlState's ordinal. The
 * colours are loaded from given values or from one theme's half of an FXSingleColorStateSets, and
 * read back by state with a bounds check.
 */
#include "toolkit/theme/SingleColorStateSet.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/theme/SingleColorStateSets.h"

const TClassInfo& FXSingleColorStateSet::StaticClass() {
  using C = FXSingleColorStateSet;
  // Assign matches these names. Against an FXSingleColorStateSets only Enabled and Accent are
  // shared, so the state colours are not copied between the two classes.
  static const TClassInfo info = TClassBuilder<C>("FXSingleColorStateSet")
                                     .Boolean("Enabled", &C::Enabled, &C::SetEnabled)
                                     .Color("Accent", &C::Accent, &C::SetAccent)
                                     .Color("None", &C::None, &C::SetNone)
                                     .Color("Hover", &C::Hover, &C::SetHover)
                                     .Color("Press", &C::Press, &C::SetPress)
                                     .Build();
  return info;
}

FXSingleColorStateSet::FXSingleColorStateSet(TColor ANone, TColor AHover, TColor APress) {
  LoadColors(ANone, AHover, APress);
}

FXSingleColorStateSet::FXSingleColorStateSet(const FXSingleColorStateSets& Colors, bool DarkTheme) {
  LoadColors(Colors, DarkTheme);
}

void FXSingleColorStateSet::SetStateColor(int Index, TColor Value) {
  // An index outside 0..2 is dropped silently, and unlike the plural class no owner is notified
  // either way.
  if (Index >= 0 && Index < static_cast<int>(FColors.size())) FColors[Index] = Value;
}

void FXSingleColorStateSet::LoadColors(TColor ANone, TColor AHover, TColor APress) {
  FColors = {ANone, AHover, APress};
}

void FXSingleColorStateSet::LoadColors(const FXSingleColorStateSets& Colors, bool DarkTheme) {
  // This takes the None, Hover and Press of the chosen theme; dark reads the other set's slots 3,
  // 4 and 5.
  LoadColors(Colors.GetColor(DarkTheme, FXControlState::None), Colors.GetColor(DarkTheme, FXControlState::Hover),
             Colors.GetColor(DarkTheme, FXControlState::Press));
}

void FXSingleColorStateSet::CopyFrom(const FXSingleColorStateSet& FromSet) {
  FAccent = FromSet.FAccent;
  FColors = FromSet.FColors;
}

TColor FXSingleColorStateSet::GetColor(FXControlState AState) const {
  int state = static_cast<int>(AState);
  // A state value cast outside 0..2 yields black instead of reading past the array.
  if (state < 0 || state >= static_cast<int>(FColors.size())) return 0;
  return FColors[state];
}
