#pragma once
// The X11 side of the SDL host's windows, shared by the units that talk to
// X11 directly: the connection and id behind an SDL window, its attributes,
// and a scope that catches the errors of the requests made in it. Only
// these units include X11's headers.

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The connection and id behind an SDL window, and its attributes.
struct TX11Window {
  Display* Connection = nullptr;
  ::Window Id = 0;
  XWindowAttributes Attributes{};
};

// The connection of Window (and its id in XWindow); nullptr when Window is
// not an X11 window.
Display* X11Display(SDL_Window* Window, ::Window* XWindow = nullptr);

// Window's X11 side with its attributes; false when Window is not an X11
// window or its attributes cannot be read.
bool X11WindowOf(SDL_Window* Window, TX11Window& Out);

// Errors of the requests in a scope are caught instead of going to the
// handler in place (whose default ends the program): a window or pixmap
// named by another program may be gone by the time it is read.
class TErrorTrap {
 public:
  explicit TErrorTrap(Display* D);
  ~TErrorTrap();
  TErrorTrap(const TErrorTrap&) = delete;
  TErrorTrap& operator=(const TErrorTrap&) = delete;
  // Whether a request since the scope began failed.
  bool Failed();
  // The same without a round trip, for after a request that waits for its
  // reply (its error, if any, has come in by then).
  bool FailedAlready() const;

 private:
  Display* FDisplay;
  XErrorHandler FPrevious = nullptr;
};
#endif
