#include "platform/host/sdl/SdlX11Capture.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/sdl/SdlX11Connection.h"

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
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
  TX11Window x;
  if (!X11WindowOf(Window, x)) return false;
  D = x.Connection;
  return XGetWindowAttributes(D, x.Attributes.root, &Root);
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

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Area of the root window into Into; parts beyond the screen stay black.
// False when the server answers the read with an error (a rootless
// server's root window has no pixels of its own) or no image.
bool ReadRootArea(Display* D, const XWindowAttributes& Root, const TRect& Area, TErrorTrap& Trap, TRawImage& Into) {
  Into = TRawImage();
  if (Area.IsEmpty()) return false;
  // Only what lies on the screen can be read; the rest stays black.
  const TRect visible = Area.Intersect(TRect{0, 0, Root.width, Root.height});
  Into.Width = Area.Width();
  Into.Height = Area.Height();
  Into.Pixels.assign(static_cast<size_t>(Into.Width) * static_cast<size_t>(Into.Height), 0xFF000000u);
  if (visible.IsEmpty()) return true;
  XImage* image = XGetImage(D, Root.root, visible.Left, visible.Top, static_cast<unsigned>(visible.Width()),
                            static_cast<unsigned>(visible.Height()), AllPlanes, ZPixmap);
  // The request waits for its reply, so an error has come in with it.
  if (!image || Trap.FailedAlready()) {
    if (image) XDestroyImage(image);
    Into = TRawImage();
    return false;
  }
  CopyImage(image, Root.visual, visible.Left - Area.Left, visible.Top - Area.Top, Into);
  XDestroyImage(image);
  return true;
}

}  // namespace
#endif

bool SdlX11CaptureScreen(SDL_Window* Window, const TRect& Area, TRawImage& Into) {
  Into = TRawImage();
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  XWindowAttributes rootAttributes;
  if (Area.IsEmpty() || !RootOf(Window, display, rootAttributes)) return false;
  TErrorTrap trap(display);
  return ReadRootArea(display, rootAttributes, Area, trap, Into) && !trap.Failed();
#else
  (void)Window;
  (void)Area;
  return false;
#endif
}

TScreenReader SdlX11ScreenReader(SDL_Window* Window) {
  const TScreenReader none = [](const TRect&, TRawImage& Into) {
    Into = TRawImage();
    return false;
  };
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  XWindowAttributes rootAttributes;
  if (!RootOf(Window, display, rootAttributes)) return none;
  auto trap = std::make_shared<TErrorTrap>(display);
  return [display, rootAttributes, trap](const TRect& Area, TRawImage& Into) {
    // After an error, nothing more is read.
    if (trap->FailedAlready()) {
      Into = TRawImage();
      return false;
    }
    return ReadRootArea(display, rootAttributes, Area, *trap, Into);
  };
#else
  (void)Window;
  return none;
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
