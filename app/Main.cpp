// The program's entry point: the theme, then the main window, then the
// message loop until the window closes.

#include <cstdio>
#include <exception>

#include "app/MainForm.h"
#include "platform/graphics/Fonts.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/Com.h"
#include "platform/ui/ApplicationUI.h"
#include "toolkit/controls/TooltipClass.h"
#include "toolkit/theme/ThemeManager.h"

int main() {
  PrepareSdlHost();
  // The desktop's appearance settings are asked for, and the fonts read,
  // while the display is opened.
  BeginTheme();
  PreloadFonts();
  try {
    SetHost(CreateSdlHost());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "volume-mixer: cannot open a window: %s\n", E.what());
    return 1;
  }
  CoInitialize(nullptr);
  InstallUIExceptionHandler();
  InitializeTheme();
  UpdateHintWindowClass();
  CreateForm<TForm1>();
  RunApplication();
  FinalizeTheme();
  CoUninitialize();
  SetHost(nullptr);
  return 0;
}
