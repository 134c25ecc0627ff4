/*
 * Gives tooltips the theme's light tooltip fill and outline, read from the theme each time
 * ApplyColor runs.
 */
#include "toolkit/controls/TooltipLight.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXLightTooltip::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXLightTooltip>("FXLightTooltip").Build();
  return info;
}

// Colouring here means each new hint window starts in the theme's current colours.
FXLightTooltip::FXLightTooltip(TComponent* AOwner) : FXCustomTooltip(AOwner) { ApplyColor(); }

void FXLightTooltip::ApplyColor(FXCustomTooltip& Tooltip) {
  const FXCompleteColorSets& colors = *ThemeManager().SystemToolTip();
  Tooltip.SetBackColor(colors.LightBackGround());
  Tooltip.SetBorderColor(colors.LightBackGroundInterior());
}
