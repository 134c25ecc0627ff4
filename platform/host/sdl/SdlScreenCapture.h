#pragma once
// The screen capture backend of the SDL host: monitors from SDL, pixels
// from the X server the host's windows are on.

#include <SDL.h>

#include "platform/os/ScreenCapture.h"

class TSdlScreenCapture : public IScreenCapture {
 public:
  // Reads through the connection Window belongs to; Window must outlive
  // the backend's uses (the host uninstalls it before freeing the window).
  explicit TSdlScreenCapture(SDL_Window* Window) : FWindow(Window) {}

  std::vector<TRect> Monitors() override;
  bool CaptureArea(const TRect& Area, TRawImage& Into) override;
  bool CaptureDesktopBackground(TRawImage& Into) override;
  TScreenReader Reader() override;

 private:
  SDL_Window* FWindow;
};
