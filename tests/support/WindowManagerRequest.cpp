/*
 * Opens its own connection to the named display, sends the window manager a _NET_CLOSE_WINDOW
 * client message on the root window, then closes that connection again.
 */
#include "tests/support/WindowManagerRequest.h"

#include <X11/Xlib.h>

bool RequestWindowClose(const std::string& DisplayName, unsigned long Window) {
  ::Display* display = XOpenDisplay(DisplayName.c_str());
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window;
  event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // source: a pager
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // Flushes and waits, so the message leaves before the display closes.
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}
