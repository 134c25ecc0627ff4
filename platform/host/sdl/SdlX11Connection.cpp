/*
 * Finds the Xlib connection and window behind an SDL window, and implements the error trap. The
 * trap's constructor syncs, clears one shared flag and installs a handler that only sets it;
 * Failed syncs before reading the flag; the destructor syncs and restores the previous handler.
 */
#include "platform/host/sdl/SdlX11Connection.h"

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {
// One flag for every trap, so a trap opened inside another clears the outer one's record.
bool ErrorTrapped = false;
int TrapError(Display*, XErrorEvent*) {
  ErrorTrapped = true;
  return 0;
}
}  // namespace

Display* X11Display(SDL_Window* Window, ::Window* XWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!Window || !SDL_GetWindowWMInfo(Window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (XWindow) *XWindow = info.info.x11.window;
  return info.info.x11.display;
}

bool X11WindowOf(SDL_Window* Window, TX11Window& Out) {
  Out.Connection = X11Display(Window, &Out.Id);
  return Out.Connection && XGetWindowAttributes(Out.Connection, Out.Id, &Out.Attributes);
}

TErrorTrap::TErrorTrap(Display* D) : FDisplay(D) {
  // Errors of requests sent before the scope reach the old handler here, not this trap.
  XSync(FDisplay, False);
  ErrorTrapped = false;
  FPrevious = XSetErrorHandler(TrapError);
}

TErrorTrap::~TErrorTrap() {
  // Syncing first lets the scope's last requests report to TrapError before the old handler
  // returns.
  XSync(FDisplay, False);
  XSetErrorHandler(FPrevious);
}

bool TErrorTrap::Failed() {
  XSync(FDisplay, False);
  return ErrorTrapped;
}

bool TErrorTrap::FailedAlready() const { return ErrorTrapped; }

#endif
