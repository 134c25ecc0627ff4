/*
 * Gives tooltips the theme's dark tooltip fill and outline, read from the theme each time
 * ApplyColor runs.
 */
#include "toolkit/controls/TooltipDark.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXDarkTooltip::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXDarkTooltip>("FXDarkTooltip").Build();
  return info;
}

// Colouring here means each new hint window starts in the theme's current colours.
FXDarkTooltip::FXDarkTooltip(TComponent* AOwner) : FXCustomTooltip(AOwner) { ApplyColor(); }

void FXDarkTooltip::ApplyColor(FXCustomTooltip& Tooltip) {
  const FXCompleteColorSets& colors = *ThemeManager().SystemToolTip();
  Tooltip.SetBackColor(colors.DarkBackGround());
  Tooltip.SetBorderColor(colors.DarkBackGroundInterior());
}
