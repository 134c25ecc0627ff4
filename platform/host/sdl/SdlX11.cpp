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
#include <vector>
#include <algorithm>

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

#if defined(SDL_VIDEO_DRIVER_X11)
// Errors of the requests in a scope are caught instead of going to the
// handler in place (whose default ends the program): a window or pixmap
// named by another program may be gone by the time it is read.
bool ErrorTrapped = false;
int TrapError(Display*, XErrorEvent*) {
  ErrorTrapped = true;
  return 0;
}
class TErrorTrap {
 public:
  explicit TErrorTrap(Display* D) : FDisplay(D) {
    XSync(FDisplay, False);
    ErrorTrapped = false;
    FPrevious = XSetErrorHandler(TrapError);
  }
  ~TErrorTrap() {
    XSync(FDisplay, False);
    XSetErrorHandler(FPrevious);
  }
  bool Failed() {
    XSync(FDisplay, False);
    return ErrorTrapped;
  }

 private:
  Display* FDisplay;
  XErrorHandler FPrevious = nullptr;
};

// One channel of a pixel, from its bits under Mask, scaled to 8 bits.
uint32_t Channel(unsigned long Pixel, unsigned long Mask) {
  if (Mask == 0) return 0;
  int shift = 0;
  while (!((Mask >> shift) & 1)) ++shift;
  const unsigned long bits = Mask >> shift;
  const unsigned long value = (Pixel & Mask) >> shift;
  return static_cast<uint32_t>(value * 255 / bits);
}

// Copies Image into Into at (X, Y), opaque. Masks of zero (an image of a
// pixmap, which has no visual) are taken from Visual.
void CopyImage(XImage* Image, const Visual* Visual, int X, int Y, TRawImage& Into) {
  unsigned long red = Image->red_mask, green = Image->green_mask, blue = Image->blue_mask;
  if (red == 0 && green == 0 && blue == 0 && Visual) {
    red = Visual->red_mask;
    green = Visual->green_mask;
    blue = Visual->blue_mask;
  }
  const bool direct = Image->bits_per_pixel == 32 && Image->byte_order == LSBFirst && red == 0xFF0000 &&
                      green == 0xFF00 && blue == 0xFF;
  for (int y = 0; y < Image->height; ++y) {
    uint32_t* out = Into.Pixels.data() + static_cast<size_t>(Y + y) * static_cast<size_t>(Into.Width) + X;
    if (direct) {
      // The common true-colour layout: read the rows as they are.
      const auto* row = reinterpret_cast<const uint32_t*>(Image->data + static_cast<size_t>(y) * Image->bytes_per_line);
      for (int x = 0; x < Image->width; ++x) out[x] = 0xFF000000u | (row[x] & 0xFFFFFFu);
    } else {
      for (int x = 0; x < Image->width; ++x) {
        const unsigned long p = XGetPixel(Image, x, y);
        out[x] = 0xFF000000u | Channel(p, red) << 16 | Channel(p, green) << 8 | Channel(p, blue);
      }
    }
  }
}

// The whole of Drawable (Width × Height) into Into; false on any error.
bool ReadDrawable(Display* D, Drawable What, int Width, int Height, const Visual* V, TRawImage& Into) {
  if (Width <= 0 || Height <= 0) return false;
  TErrorTrap trap(D);
  XImage* image = XGetImage(D, What, 0, 0, static_cast<unsigned>(Width), static_cast<unsigned>(Height), AllPlanes,
                            ZPixmap);
  if (!image || trap.Failed()) {
    if (image) XDestroyImage(image);
    return false;
  }
  Into.Width = Width;
  Into.Height = Height;
  Into.Pixels.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0xFF000000u);
  CopyImage(image, V, 0, 0, Into);
  XDestroyImage(image);
  return true;
}

// A property of Window holding a list of 32-bit items (windows, atoms, pixmaps).
std::vector<unsigned long> ListProperty(Display* D, ::Window Window, const char* Name, Atom Type) {
  std::vector<unsigned long> items;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(D, Name, False);
  if (XGetWindowProperty(D, Window, property, 0, 4096, False, Type, &actualType, &format, &count, &after, &data) ==
          Success &&
      data && actualType == Type && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

// The display of Window and the attributes of the root window of its screen.
bool RootOf(SDL_Window* Window, Display*& D, XWindowAttributes& Root) {
  ::Window window = 0;
  D = X11Display(Window, &window);
  if (!D) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(D, window, &attributes) && XGetWindowAttributes(D, attributes.root, &Root);
}

// The viewable window of the desktop type among the window manager's clients.
::Window DesktopWindow(Display* D, ::Window Root) {
  const Atom desktop = XInternAtom(D, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
  for (unsigned long client : ListProperty(D, Root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    TErrorTrap trap(D);
    const std::vector<unsigned long> types = ListProperty(D, client, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    if (trap.Failed() || std::find(types.begin(), types.end(), desktop) == types.end()) continue;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(D, client, &attributes) && attributes.map_state == IsViewable && !trap.Failed())
      return client;
  }
  return None;
}
#endif

}  // namespace

bool SdlX11CaptureScreen(SDL_Window* Window, const TRect& Area, TRawImage& Into) {
  Into = TRawImage();
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  XWindowAttributes rootAttributes;
  if (Area.IsEmpty() || !RootOf(Window, display, rootAttributes)) return false;
  const ::Window root = rootAttributes.root;
  // Only what lies on the screen can be read; the rest stays black.
  const TRect visible = Area.Intersect(TRect{0, 0, rootAttributes.width, rootAttributes.height});
  Into.Width = Area.Width();
  Into.Height = Area.Height();
  Into.Pixels.assign(static_cast<size_t>(Into.Width) * static_cast<size_t>(Into.Height), 0xFF000000u);
  if (visible.IsEmpty()) return true;
  TErrorTrap trap(display);
  XImage* image = XGetImage(display, root, visible.Left, visible.Top, static_cast<unsigned>(visible.Width()),
                            static_cast<unsigned>(visible.Height()), AllPlanes, ZPixmap);
  if (!image || trap.Failed()) {
    if (image) XDestroyImage(image);
    Into = TRawImage();
    return false;
  }
  CopyImage(image, rootAttributes.visual, visible.Left - Area.Left, visible.Top - Area.Top, Into);
  XDestroyImage(image);
  return true;
#else
  (void)Window;
  (void)Area;
  return false;
#endif
}

bool SdlX11CaptureDesktopBackground(SDL_Window* Window, TRawImage& Into) {
  Into = TRawImage();
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  XWindowAttributes rootAttributes;
  if (!RootOf(Window, display, rootAttributes)) return false;
  const ::Window root = rootAttributes.root;

  if (const ::Window desktop = DesktopWindow(display, root)) {
    XWindowAttributes d;
    TErrorTrap trap(display);
    if (XGetWindowAttributes(display, desktop, &d) && !trap.Failed() &&
        ReadDrawable(display, desktop, d.width, d.height, d.visual, Into))
      return true;
  }
  // The programs that set a wallpaper on a desktop without a window of its
  // own leave the picture in a pixmap they name on the root window.
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    const std::vector<unsigned long> pixmaps = ListProperty(display, root, name, XA_PIXMAP);
    if (pixmaps.empty() || pixmaps.front() == None) continue;
    ::Window geometryRoot = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    {
      TErrorTrap trap(display);
      if (!XGetGeometry(display, pixmaps.front(), &geometryRoot, &x, &y, &width, &height, &border, &depth) ||
          trap.Failed())
        continue;
    }
    if (depth != static_cast<unsigned>(rootAttributes.depth)) continue;
    if (ReadDrawable(display, pixmaps.front(), static_cast<int>(width), static_cast<int>(height),
                     rootAttributes.visual, Into))
      return true;
  }
  Into = TRawImage();
  return false;
#else
  (void)Window;
  return false;
#endif
}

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
