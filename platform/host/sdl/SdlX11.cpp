#include "platform/host/sdl/SdlX11.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#if defined(__linux__)
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
Display* X11Display(SDL_Window* Window, ::Window* XWindow = nullptr) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!Window || !SDL_GetWindowWMInfo(Window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (XWindow) *XWindow = info.info.x11.window;
  return info.info.x11.display;
}
#endif

}  // namespace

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
  ::Window window = 0;
  Display* display = X11Display(Window, &window);
  if (!display) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  // Unmaps the window and tells the window manager, which otherwise keeps
  // an unmapped minimized window as it is.
  XWithdrawWindow(display, window, XScreenNumberOfScreen(attributes.screen));
  XFlush(display);
  return true;
#else
  (void)Window;
  return false;
#endif
}

bool SdlX11Compositing(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Window window = 0;
  Display* display = X11Display(Window, &window);
  if (!display) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  // The desktop conventions have a compositing manager own this selection
  // for as long as it composites the screen.
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", XScreenNumberOfScreen(attributes.screen));
  const Atom selection = XInternAtom(display, name, False);
  return selection != None && XGetSelectionOwner(display, selection) != None;
#else
  (void)Window;
  return false;
#endif
}

std::string SdlX11AlphaVisual(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Window window = 0;
  Display* display = X11Display(Window, &window);
  if (!display) return {};
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return {};
  XVisualInfo info;
  if (!XMatchVisualInfo(display, XScreenNumberOfScreen(attributes.screen), 32, TrueColor, &info)) return {};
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
  ::Window window = 0;
  Display* display = X11Display(Window, &window);
  if (!display) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.depth == 32;
#else
  (void)Window;
  return false;
#endif
}

bool SdlX11WatchResources(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = X11Display(Window);
  if (!display) return false;
  // Xlib and every other client read the database from the first screen's
  // root window, whichever screen they are on. The events this connection
  // already takes from the root window (SDL's own) are kept.
  const ::Window root = RootWindow(display, 0);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, root, &attributes)) return false;
  XSelectInput(display, root, attributes.your_event_mask | PropertyChangeMask);
  XFlush(display);
  return true;
#else
  (void)Window;
  return false;
#endif
}

bool SdlX11ResourcesChanged(const SDL_SysWMmsg* Message) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!Message || Message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = Message->msg.x11.event;
  return event.type == PropertyNotify && event.xproperty.atom == XA_RESOURCE_MANAGER &&
         event.xproperty.window == RootWindow(event.xproperty.display, 0);
#else
  (void)Message;
  return false;
#endif
}

std::string SdlX11Resources(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = X11Display(Window);
  if (!display) return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units; the whole property is wanted.
  if (XGetWindowProperty(display, RootWindow(display, 0), XA_RESOURCE_MANAGER, 0, LONG_MAX / 4, False, XA_STRING,
                         &type, &format, &items, &after, &data) != Success)
    return {};
  std::string text;
  if (data && type == XA_STRING && format == 8) text.assign(reinterpret_cast<const char*>(data), items);
  if (data) XFree(data);
  return text;
#else
  (void)Window;
  return {};
#endif
}

TSdlX11Waiter::TSdlX11Waiter(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
  if (Display* display = X11Display(Window)) {
    FConnection = ConnectionNumber(display);
    FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }
#else
  (void)Window;
#endif
}

TSdlX11Waiter::~TSdlX11Waiter() {
#if defined(__linux__)
  if (FWake >= 0) close(FWake);
#endif
}

bool TSdlX11Waiter::TakeWake() {
#if defined(__linux__)
  uint64_t count = 0;
  return FWake >= 0 && read(FWake, &count, sizeof count) == sizeof count && count > 0;
#else
  return false;
#endif
}

void TSdlX11Waiter::Sleep(int TimeoutMs) {
#if defined(__linux__)
  if (!Usable()) return;
  pollfd fds[2] = {{FConnection, POLLIN, 0}, {FWake, POLLIN, 0}};
  // An interrupted sleep simply ends early; the loop looks and waits again.
  poll(fds, 2, TimeoutMs < 0 ? -1 : TimeoutMs);
#else
  (void)TimeoutMs;
#endif
}

void TSdlX11Waiter::Wake() {
#if defined(__linux__)
  if (FWake < 0) return;
  const uint64_t one = 1;
  // The counter only fails to take more when it is near overflowing, and
  // then a Wake is pending anyway.
  while (write(FWake, &one, sizeof one) < 0 && errno == EINTR) {
  }
#endif
}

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
