// The toolkit's interactive controls in a window of the mixer's size,
// following the desktop's theme. With "dark" or "light" as its argument it
// keeps that theme.

#include <cstdio>
#include <exception>
#include <string>

#include "examples/controls/ControlsSampleForm.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/ui/ApplicationUI.h"
#include "toolkit/controls/TooltipClass.h"
#include "toolkit/theme/ThemeManager.h"

int main(int argc, char** argv) {
  try {
    SetHost(CreateSdlHost());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "controls-sample: cannot open a window: %s\n", E.what());
    return 1;
  }
  InstallUIExceptionHandler();
  InitializeTheme();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "dark") ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
  if (mode == "light") ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceLight);
  UpdateHintWindowClass();
  CreateForm<TControlsSampleForm>();
  RunApplication();
  FinalizeTheme();
  SetHost(nullptr);
  return 0;
}
