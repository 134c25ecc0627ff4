#include "platform/host/sdl/SdlX11Resources.h"

#include <climits>

#include "platform/host/sdl/SdlX11Connection.h"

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
