#pragma once
// FXSingleColorStateSets: one colour for each interaction state (None,
// Hover, Press), in a light and a dark variant, for controls that paint one
// layer whose colour follows the state.

#include <array>

#include "platform/graphics/Color.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/PersistentColor.h"

class FXSingleColorStateSets : public FXPersistentColor {
  DECLARE_CLASS(FXSingleColorStateSets, FXPersistentColor)

  // A free-standing set with the default state colours.
  FXSingleColorStateSets();
  // A set published by AOwner. Every colour stays 0 until a stored form or
  // code sets it; the owner is not notified.
  explicit FXSingleColorStateSets(TPersistent* AOwner);

  using FXPersistentColor::Enabled;
  using FXPersistentColor::SetEnabled;

  // The accent is a plain value: setting it notifies nobody.
  TColor Accent() const { return FAccent; }
  void SetAccent(TColor Value) { FAccent = Value; }

  TColor LightNone() const { return FColors[0]; }
  TColor LightHover() const { return FColors[1]; }
  TColor LightPress() const { return FColors[2]; }
  TColor DarkNone() const { return FColors[3]; }
  TColor DarkHover() const { return FColors[4]; }
  TColor DarkPress() const { return FColors[5]; }

  // The write side of the six state colours, Index 0..5 in the order of the
  // getters above. Stores Value and then notifies the owner in every case:
  // also for an unchanged value or an index out of range.
  void SetByIndex(int Index, TColor Value);
  void SetLightNone(TColor Value) { SetByIndex(0, Value); }
  void SetLightHover(TColor Value) { SetByIndex(1, Value); }
  void SetLightPress(TColor Value) { SetByIndex(2, Value); }
  void SetDarkNone(TColor Value) { SetByIndex(3, Value); }
  void SetDarkHover(TColor Value) { SetByIndex(4, Value); }
  void SetDarkPress(TColor Value) { SetByIndex(5, Value); }

  // All three colours of one theme at once, with a single notification.
  void SetLightColor(TColor None, TColor Hover, TColor Press);
  void SetDarkColor(TColor None, TColor Hover, TColor Press);

  // The colour for a theme and a state; 0 for a state outside None..Press.
  TColor GetColor(bool DarkTheme, FXControlState State) const;

 private:
  TColor FAccent = 0;
  // Light None, Hover, Press, then dark None, Hover, Press.
  std::array<TColor, 6> FColors{};
};
