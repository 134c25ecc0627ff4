#pragma once
// FXColorSet: the accent, background and foreground of one theme; a
// control's current draw colours, filled from the theme's colours or from
// its own CustomColors for the current dark/light state.

#include "platform/graphics/Color.h"
#include "toolkit/theme/PersistentColor.h"

class FXColorSets;

class FXColorSet : public FXPersistentColor {
  DECLARE_CLASS(FXColorSet, FXPersistentColor)

  // Accent 0xD47800, background and foreground 0 (black).
  FXColorSet();
  explicit FXColorSet(TPersistent* AOwner);
  // The colours of Colors for one theme (see LoadFrom). The owner, when
  // given, is set after loading and is not notified.
  FXColorSet(const FXColorSets& Colors, bool DarkColor);
  FXColorSet(TPersistent* AOwner, const FXColorSets& Colors, bool DarkColor);

  // All plain values: setting them notifies nobody.
  TColor Accent() const { return FAccent; }
  TColor BackGround() const { return FBackGround; }
  TColor ForeGround() const { return FForeGround; }
  void SetAccent(TColor Value) { FAccent = Value; }
  void SetBackGround(TColor Value) { FBackGround = Value; }
  void SetForeGround(TColor Value) { FForeGround = Value; }

  // Accent from Colors; background and foreground from its dark pair when
  // DarkColor, else from its light pair. No notification.
  void LoadFrom(const FXColorSets& Colors, bool DarkColor);
  // Has no effect: a draw set keeps no link to the set it was loaded from,
  // so there is nothing to write back to. Nothing in the program calls it.
  void UpdateSource() {}

 private:
  TColor FAccent = 0;
  TColor FBackGround = 0;
  TColor FForeGround = 0;
};
