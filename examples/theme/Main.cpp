// A window that follows the desktop's theme: run it, then switch the
// desktop between light and dark, or change its accent colour, and watch
// the window follow.

#include <cstdio>
#include <exception>

#include "examples/theme/ThemeSampleForm.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/ui/ApplicationUI.h"
#include "toolkit/theme/ThemeManager.h"

int main() {
  try {
    SetHost(CreateSdlHost());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "theme-sample: cannot open a window: %s\n", E.what());
    return 1;
  }
  InstallUIExceptionHandler();
  InitializeTheme();
  CreateForm<TThemeSampleForm>();
  RunApplication();
  FinalizeTheme();
  SetHost(nullptr);
  return 0;
}
