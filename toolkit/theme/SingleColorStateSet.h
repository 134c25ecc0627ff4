#pragma once
// FXSingleColorStateSet: one colour for each interaction state (None,
// Hover, Press) of one theme, plus an accent; draw colours of a control
// that paints one layer whose colour follows the state.

#include <array>

#include "platform/graphics/Color.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/PersistentColor.h"

class FXSingleColorStateSets;

class FXSingleColorStateSet : public FXPersistentColor {
  DECLARE_CLASS(FXSingleColorStateSet, FXPersistentColor)

  // Every colour 0 (black).
  FXSingleColorStateSet() = default;
  explicit FXSingleColorStateSet(TPersistent* AOwner) : FXPersistentColor(AOwner) {}
  // The three state colours as given; the accent 0.
  FXSingleColorStateSet(TColor ANone, TColor AHover, TColor APress);
  // The state colours of Colors for one theme (see LoadColors); the accent 0.
  FXSingleColorStateSet(const FXSingleColorStateSets& Colors, bool DarkTheme);

  using FXPersistentColor::Enabled;
  using FXPersistentColor::SetEnabled;

  // All plain values: setting them notifies nobody.
  TColor Accent() const { return FAccent; }
  TColor None() const { return FColors[0]; }
  TColor Hover() const { return FColors[1]; }
  TColor Press() const { return FColors[2]; }
  void SetAccent(TColor Value) { FAccent = Value; }
  void SetNone(TColor Value) { FColors[0] = Value; }
  void SetHover(TColor Value) { FColors[1] = Value; }
  void SetPress(TColor Value) { FColors[2] = Value; }
  // The colour of the state with that ordinal (0 None, 1 Hover, 2 Press);
  // another index stores nothing.
  void SetStateColor(int Index, TColor Value);

  void LoadColors(TColor ANone, TColor AHover, TColor APress);
  // The three state colours of Colors for one theme; the accent is left as it is.
  void LoadColors(const FXSingleColorStateSets& Colors, bool DarkTheme);
  // Copies the accent and the three state colours (not Enabled).
  void CopyFrom(const FXSingleColorStateSet& FromSet);

  // The colour of a state; 0 for a state outside None..Press.
  TColor GetColor(FXControlState AState) const;

 private:
  TColor FAccent = 0;
  // None, Hover, Press.
  std::array<TColor, 3> FColors{};
};
