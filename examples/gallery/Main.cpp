// The toolkit's static controls in one window, following the desktop's
// theme. With "dark" or "light" as its argument it keeps that theme.

#include <cstdio>
#include <exception>
#include <string>

#include "examples/gallery/GalleryForm.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/ui/ApplicationUI.h"
#include "toolkit/theme/ThemeManager.h"

int main(int argc, char** argv) {
  try {
    SetHost(CreateSdlHost());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "gallery: cannot open a window: %s\n", E.what());
    return 1;
  }
  InstallUIExceptionHandler();
  InitializeTheme();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "dark") ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
  if (mode == "light") ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceLight);
  CreateForm<TGalleryForm>();
  RunApplication();
  FinalizeTheme();
  SetHost(nullptr);
  return 0;
}
