/*
 * Serves screen capture through the host's hidden window: the monitor list comes from SDL, and the
 * pixel reads go to the X11 capture functions on that window's connection.
 */
#include "platform/host/sdl/SdlScreenCapture.h"

#include "platform/host/sdl/SdlX11Capture.h"

// Displays whose bounds SDL cannot read are skipped, so list positions can differ from SDL's
// display indexes.
std::vector<TRect> TSdlScreenCapture::Monitors() {
  // SDL lists the primary display first.
  std::vector<TRect> monitors;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0) monitors.push_back(TRect::FromBounds(bounds.x, bounds.y, bounds.w, bounds.h));
  }
  return monitors;
}

bool TSdlScreenCapture::CaptureArea(const TRect& Area, TRawImage& Into) {
  return SdlX11CaptureScreen(FWindow, Area, Into);
}

bool TSdlScreenCapture::CaptureDesktopBackground(TRawImage& Into) {
  return SdlX11CaptureDesktopBackground(FWindow, Into);
}

TScreenReader TSdlScreenCapture::Reader() { return SdlX11ScreenReader(FWindow); }
