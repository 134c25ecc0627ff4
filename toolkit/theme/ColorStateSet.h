#pragma once
// FXColorStateSet: background and foreground colours for each interaction
// state (None, Hover, Press) of one theme; a button's current draw colours.

#include <array>

#include "platform/graphics/Color.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/PersistentColor.h"

class FXColorStateSets;

class FXColorStateSet : public FXPersistentColor {
  DECLARE_CLASS(FXColorStateSet, FXPersistentColor)

  // Every colour 0 (black).
  FXColorStateSet() = default;
  explicit FXColorStateSet(TPersistent* AOwner) : FXPersistentColor(AOwner) {}
  // The colours of AFrom for one theme (see LoadFrom).
  FXColorStateSet(const FXColorStateSets& AFrom, bool DarkColor);

  using FXPersistentColor::Enabled;
  using FXPersistentColor::SetEnabled;

  // All plain values: setting them notifies nobody.
  TColor Accent() const { return FAccent; }
  TColor BackgroundNone() const { return FColors[0]; }
  TColor BackgroundHover() const { return FColors[1]; }
  TColor BackgroundPress() const { return FColors[2]; }
  TColor ForeGroundNone() const { return FColors[3]; }
  TColor ForeGroundHover() const { return FColors[4]; }
  TColor ForeGroundPress() const { return FColors[5]; }
  void SetAccent(TColor Value) { FAccent = Value; }
  void SetBackgroundNone(TColor Value) { FColors[0] = Value; }
  void SetBackgroundHover(TColor Value) { FColors[1] = Value; }
  void SetBackgroundPress(TColor Value) { FColors[2] = Value; }
  void SetForeGroundNone(TColor Value) { FColors[3] = Value; }
  void SetForeGroundHover(TColor Value) { FColors[4] = Value; }
  void SetForeGroundPress(TColor Value) { FColors[5] = Value; }

  // Accent from AFrom; the six state colours from its dark six when
  // DarkColor, else from its light six. No notification.
  void LoadFrom(const FXColorStateSets& AFrom, bool DarkColor);

  // The background or foreground colour of a state; 0 for a state outside
  // None..Press.
  TColor GetColor(bool Foreground, FXControlState State) const;

 private:
  TColor FAccent = 0;
  // Background None, Hover, Press, then foreground None, Hover, Press.
  std::array<TColor, 6> FColors{};
};
