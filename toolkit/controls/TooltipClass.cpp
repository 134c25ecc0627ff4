#include "toolkit/controls/TooltipClass.h"

#include "platform/ui/ApplicationHints.h"
#include "toolkit/controls/TooltipDark.h"
#include "toolkit/controls/TooltipLight.h"
#include "toolkit/theme/ThemeManager.h"

void UpdateHintWindowClass() {
  TApplicationHints& hints = ApplicationHints();
  const bool dark = ThemeManager().DarkTheme();
  // A window exists only of the class last set, so one of the wanted class
  // means the class is set already. Setting it again would close a hint on
  // the screen at every accent change.
  if (THintWindow* window = hints.HintWindow())
    if (dark ? dynamic_cast<FXDarkTooltip*>(window) != nullptr : dynamic_cast<FXLightTooltip*>(window) != nullptr)
      return;
  if (dark)
    hints.SetHintWindowClass<FXDarkTooltip>();
  else
    hints.SetHintWindowClass<FXLightTooltip>();
}
