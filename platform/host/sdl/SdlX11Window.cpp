#include "platform/host/sdl/SdlX11Window.h"

#include <cstdio>

#include "platform/host/sdl/SdlX11Connection.h"

void SdlX11SetNoFocusOnMap(SDL_Window* Window, bool NoFocus) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Window window = 0;
  Display* display = X11Display(Window, &window);
  if (!display) return;
  // A user time of zero is the convention for "this window was not opened
  // by the user just now": the window manager maps it without focusing it.
  const Atom userTime = XInternAtom(display, "_NET_WM_USER_TIME", False);
  if (NoFocus) {
    const long zero = 0;
    XChangeProperty(display, window, userTime, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&zero), 1);
  } else {
    XDeleteProperty(display, window, userTime);
  }
  XFlush(display);
#else
  (void)Window;
  (void)NoFocus;
#endif
}

bool SdlX11Withdraw(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  TX11Window x;
  if (!X11WindowOf(Window, x)) return false;
  // Unmaps the window and tells the window manager, which otherwise keeps
  // an unmapped minimized window as it is.
  XWithdrawWindow(x.Connection, x.Id, XScreenNumberOfScreen(x.Attributes.screen));
  XFlush(x.Connection);
  return true;
#else
  (void)Window;
  return false;
#endif
}

bool SdlX11Compositing(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  TX11Window x;
  if (!X11WindowOf(Window, x)) return false;
  // The desktop conventions have a compositing manager own this selection
  // for as long as it composites the screen.
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", XScreenNumberOfScreen(x.Attributes.screen));
  const Atom selection = XInternAtom(x.Connection, name, False);
  return selection != None && XGetSelectionOwner(x.Connection, selection) != None;
#else
  (void)Window;
  return false;
#endif
}

std::string SdlX11AlphaVisual(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  TX11Window x;
  if (!X11WindowOf(Window, x)) return {};
  XVisualInfo info;
  if (!XMatchVisualInfo(x.Connection, XScreenNumberOfScreen(x.Attributes.screen), 32, TrueColor, &info)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(info.visualid));
  return text;
#else
  (void)Window;
  return {};
#endif
}

bool SdlX11HasAlphaVisual(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  TX11Window x;
  return X11WindowOf(Window, x) && x.Attributes.depth == 32;
#else
  (void)Window;
  return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
XErrorHandler PreviousErrorHandler = nullptr;

int IgnoreVanishedWindows(Display* Connection, XErrorEvent* Error) {
  if (Error->error_code == BadWindow || Error->error_code == BadDrawable) return 0;
  return PreviousErrorHandler ? PreviousErrorHandler(Connection, Error) : 0;
}
}  // namespace

void SdlX11SurviveVanishedWindows() {
  XErrorHandler previous = XSetErrorHandler(IgnoreVanishedWindows);
  if (previous != IgnoreVanishedWindows) PreviousErrorHandler = previous;
}
#else
void SdlX11SurviveVanishedWindows() {}
#endif
