#pragma once
// FXColorStateSets: background and foreground colours for each interaction
// state (None, Hover, Press), in a light and a dark variant. A button
// publishes one as CustomButtonColors.

#include <array>

#include "platform/graphics/Color.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/PersistentColor.h"

class FXColorStateSets : public FXPersistentColor {
  DECLARE_CLASS(FXColorStateSets, FXPersistentColor)

  // A free-standing set with the default state colours.
  FXColorStateSets();
  // A set published by AOwner. Every colour, the accent included, stays 0
  // until a stored form or code sets it; the owner is not notified.
  explicit FXColorStateSets(TPersistent* AOwner);

  using FXPersistentColor::Enabled;
  using FXPersistentColor::SetEnabled;

  // The accent is a plain value: setting it notifies nobody.
  TColor Accent() const { return FAccent; }
  void SetAccent(TColor Value) { FAccent = Value; }

  TColor LightBackgroundNone() const { return FColors[0]; }
  TColor LightBackgroundHover() const { return FColors[1]; }
  TColor LightBackgroundPress() const { return FColors[2]; }
  TColor LightForeGroundNone() const { return FColors[3]; }
  TColor LightForeGroundHover() const { return FColors[4]; }
  TColor LightForeGroundPress() const { return FColors[5]; }
  TColor DarkBackGroundNone() const { return FColors[6]; }
  TColor DarkBackGroundHover() const { return FColors[7]; }
  TColor DarkBackGroundPress() const { return FColors[8]; }
  TColor DarkForeGroundNone() const { return FColors[9]; }
  TColor DarkForeGroundHover() const { return FColors[10]; }
  TColor DarkForeGroundPress() const { return FColors[11]; }

  // The write side of the twelve state colours, Index 0..11 in the order of
  // the getters above. Stores Value and then notifies the owner in every
  // case: also for an unchanged value or an index out of range.
  void SetByIndex(int Index, TColor Value);
  void SetLightBackgroundNone(TColor Value) { SetByIndex(0, Value); }
  void SetLightBackgroundHover(TColor Value) { SetByIndex(1, Value); }
  void SetLightBackgroundPress(TColor Value) { SetByIndex(2, Value); }
  void SetLightForeGroundNone(TColor Value) { SetByIndex(3, Value); }
  void SetLightForeGroundHover(TColor Value) { SetByIndex(4, Value); }
  void SetLightForeGroundPress(TColor Value) { SetByIndex(5, Value); }
  void SetDarkBackGroundNone(TColor Value) { SetByIndex(6, Value); }
  void SetDarkBackGroundHover(TColor Value) { SetByIndex(7, Value); }
  void SetDarkBackGroundPress(TColor Value) { SetByIndex(8, Value); }
  void SetDarkForeGroundNone(TColor Value) { SetByIndex(9, Value); }
  void SetDarkForeGroundHover(TColor Value) { SetByIndex(10, Value); }
  void SetDarkForeGroundPress(TColor Value) { SetByIndex(11, Value); }

  // The colour for a theme, a layer and a state; 0 for a state outside
  // None..Press.
  TColor GetColor(bool DarkTheme, bool Foreground, FXControlState State) const;

 private:
  TColor FAccent = 0;
  // Light background, light foreground, dark background, dark foreground,
  // each None, Hover, Press: the order of SetByIndex and of GetColor.
  std::array<TColor, 12> FColors{};
};
