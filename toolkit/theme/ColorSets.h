#pragma once
// FXColorSets: the accent and a light and a dark background/foreground
// pair. Controls publish one as CustomColors to replace the theme's colours
// with colours chosen at design time.

#include "platform/graphics/Color.h"
#include "toolkit/theme/PersistentColor.h"

class FXColorSets : public FXPersistentColor {
  DECLARE_CLASS(FXColorSets, FXPersistentColor)

  // A free-standing set with the default colours. A focusable control's
  // backgrounds are a shade lighter (light theme) or darker (dark theme).
  explicit FXColorSets(bool FocusControl = false);
  // A set published by AOwner, with the same defaults; constructing it
  // does not notify the owner.
  explicit FXColorSets(TPersistent* AOwner, bool FocusControl = false);

  using FXPersistentColor::Enabled;
  using FXPersistentColor::SetEnabled;

  TColor Accent() const { return FAccent; }
  TColor LightBackGround() const { return FLightBackGround; }
  TColor LightForeGround() const { return FLightForeGround; }
  TColor DarkBackGround() const { return FDarkBackGround; }
  TColor DarkForeGround() const { return FDarkForeGround; }

  // The write side of the five colours: Index 0 Accent, 1 LightBackGround,
  // 2 LightForeGround, 3 DarkBackGround, 4 DarkForeGround. Stores Value and
  // notifies the owner, also when the value is unchanged (another index
  // stores nothing but still notifies).
  void SetByIndex(int Index, TColor Value);
  void SetAccent(TColor Value) { SetByIndex(0, Value); }
  void SetLightBackGround(TColor Value) { SetByIndex(1, Value); }
  void SetLightForeGround(TColor Value) { SetByIndex(2, Value); }
  void SetDarkBackGround(TColor Value) { SetByIndex(3, Value); }
  void SetDarkForeGround(TColor Value) { SetByIndex(4, Value); }

 private:
  void SetDefaults(bool FocusControl);

  TColor FAccent = 0;
  TColor FLightBackGround = 0;
  TColor FLightForeGround = 0;
  TColor FDarkBackGround = 0;
  TColor FDarkForeGround = 0;
};
