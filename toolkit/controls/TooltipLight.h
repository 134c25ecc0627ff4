#pragma once
// FXLightTooltip: the toolkit's tooltip in the light theme's colours: the
// theme's tooltip fill and outline for light windows.

#include "toolkit/controls/Tooltip.h"

class FXLightTooltip : public FXCustomTooltip {
  DECLARE_CLASS(FXLightTooltip, FXCustomTooltip)

  explicit FXLightTooltip(TComponent* AOwner);

  // Gives this tooltip the light colours the theme has now.
  void ApplyColor() { ApplyColor(*this); }
  // Gives any tooltip the light colours (the hint popup recolours its own).
  static void ApplyColor(FXCustomTooltip& Tooltip);
};
