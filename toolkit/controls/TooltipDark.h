#pragma once
// FXDarkTooltip: the toolkit's tooltip in the dark theme's colours: the
// theme's tooltip fill and outline for dark windows.

#include "toolkit/controls/Tooltip.h"

class FXDarkTooltip : public FXCustomTooltip {
  DECLARE_CLASS(FXDarkTooltip, FXCustomTooltip)

  explicit FXDarkTooltip(TComponent* AOwner);

  // Gives this tooltip the dark colours the theme has now.
  void ApplyColor() { ApplyColor(*this); }
  // Gives any tooltip the dark colours (the hint popup recolours its own).
  static void ApplyColor(FXCustomTooltip& Tooltip);
};
