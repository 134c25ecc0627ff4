#pragma once
// What the screen of an SDL window on X11 shows, and the desktop's own
// background there, read back from the X server.

#include <SDL.h>

#include "platform/core/Types.h"
#include "platform/graphics/RawImage.h"
#include "platform/os/ScreenCapture.h"

// The pixels of Area (root coordinates) of the screen Window is on, as the
// screen shows them, opaque; parts of Area beyond the screen are black.
// False when nothing can be read or the window system is not X11.
bool SdlX11CaptureScreen(SDL_Window* Window, const TRect& Area, TRawImage& Into);
// The same for many areas in a row: the screen found and the error trap
// set once, one request per area. The reader holds the trap until it is
// let go, so it is used at once.
TScreenReader SdlX11ScreenReader(SDL_Window* Window);

// The desktop's background on the screen of Window: the viewable window of
// the desktop type when the desktop has one, else the picture the root
// window shows (the pixmap that the programs setting a wallpaper name in
// _XROOTPMAP_ID or ESETROOT_PMAP_ID). False when neither can be read.
bool SdlX11CaptureDesktopBackground(SDL_Window* Window, TRawImage& Into);
