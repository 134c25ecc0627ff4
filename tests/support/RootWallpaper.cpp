/*
 * Puts test backgrounds on an X display and checks a screenshot against one of them.
 * TRootWallpaper draws the ColourAt pattern into a pixmap, names it in the root window's
 * _XROOTPMAP_ID and shows it as the root background; its destructor takes all three down again.
 * TDesktopWindow instead maps a screen-sized window of the desktop type in one colour.
 * LookOverWallpaper reads a screenshot at given points and compares each with ColourAt. Both
 * classes keep their own display connection open for their lifetime, because X destroys a client's
 * windows and pixmaps when its connection closes.
 */
#include "tests/support/RootWallpaper.h"

// Before Xlib, whose macros would rename what this header declares.
#include "tests/support/Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>

// Red steps every 8 pixels across and green every 5 down, each wrapping at 256 steps; blue flips
// every 6 pixels. For example, (100, 50) gives r = 12, g = 10 and (16 + 8) even, so 0xE0, which
// makes 0x0C0AE0.
uint32_t TRootWallpaper::ColourAt(int X, int Y) {
  const uint32_t r = static_cast<uint32_t>(X / 8) & 0xFF;
  const uint32_t g = static_cast<uint32_t>(Y / 5) & 0xFF;
  // A checker board in blue, which a blur evens out.
  const uint32_t b = ((X / 6 + Y / 6) % 2) ? 0x20 : 0xE0;
  return r << 16 | g << 8 | b;
}

// A failure at any step leaves FPixmap at 0, so Ok() is false. A display that opened is still kept
// in FDisplay, so the destructor closes it.
TRootWallpaper::TRootWallpaper(const std::string& DisplayName, int Width, int Height) {
  Display* display = XOpenDisplay(DisplayName.c_str());
  if (!display) return;
  FDisplay = display;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  // Only with these channel masks does a pixel value equal ColourAt's 0xRRGGBB, so XPutPixel can
  // take it unchanged.
  if (depth < 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) return;

  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(Width), static_cast<unsigned>(Height),
                                      static_cast<unsigned>(depth));
  // The image's buffer is Xlib's to free with the image.
  auto* data = static_cast<char*>(std::malloc(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4));
  // A bytes_per_line of 0 lets Xlib work out the row length from the width and the 32-bit padding.
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                               static_cast<unsigned>(Width), static_cast<unsigned>(Height), 32, 0);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) XPutPixel(image, x, y, ColourAt(x, y));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
  XFreeGC(display, gc);
  XDestroyImage(image);

  // The property holds the pixmap's id as a single 32-bit item.
  const Atom property = XInternAtom(display, "_XROOTPMAP_ID", False);
  XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  // Clearing the root window repaints it with the new background, and XSync makes the whole change
  // reach the server before the constructor returns.
  XSetWindowBackgroundPixmap(display, root, pixmap);
  XClearWindow(display, root);
  XSync(display, False);
  // FPixmap is set only once every step has run, so Ok() means the wallpaper is actually in place.
  FPixmap = pixmap;
}

TRootWallpaper::~TRootWallpaper() {
  auto* display = static_cast<Display*>(FDisplay);
  if (!display) return;
  // The root window gets a plain black background before the pixmap is freed, so it no longer
  // shows that pixmap.
  if (FPixmap) {
    const Window root = DefaultRootWindow(display);
    XDeleteProperty(display, root, XInternAtom(display, "_XROOTPMAP_ID", False));
    XSetWindowBackground(display, root, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, root);
    XFreePixmap(display, FPixmap);
  }
  XCloseDisplay(display);
}

// The window spans the whole screen, has no border and uses Colour as its background pixel; it is
// mapped and synced before the constructor returns.
TDesktopWindow::TDesktopWindow(const std::string& DisplayName, uint32_t Colour) {
  Display* display = XOpenDisplay(DisplayName.c_str());
  if (!display) return;
  FDisplay = display;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const Window window =
      XCreateSimpleWindow(display, root, 0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
                          static_cast<unsigned>(DisplayHeight(display, screen)), 0, 0, Colour);
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom desktop = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
  XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&desktop),
                  1);
  XStoreName(display, window, "Desktop");
  XMapWindow(display, window);
  XSync(display, False);
  FWindow = window;
}

TDesktopWindow::~TDesktopWindow() {
  auto* display = static_cast<Display*>(FDisplay);
  if (!display) return;
  if (FWindow) XDestroyWindow(display, FWindow);
  XCloseDisplay(display);
}

// With no points, the result is zero unlike and Flat true. For example, a shot pixel (12, 10, 200)
// where the wallpaper is (12, 10, 224) differs by 24, so it counts as unlike only when Tolerance
// is below 24.
TLookOverWallpaper LookOverWallpaper(const TScreenshot& Shot, const std::vector<TPoint>& Points, int Tolerance) {
  TLookOverWallpaper look;
  TRgba first{};
  for (size_t i = 0; i < Points.size(); ++i) {
    const TRgba p = Shot.Pixel(Points[i].X, Points[i].Y);
    const uint32_t w = TRootWallpaper::ColourAt(Points[i].X, Points[i].Y);
    const int r = static_cast<int>(w >> 16 & 0xFF), g = static_cast<int>(w >> 8 & 0xFF), b = static_cast<int>(w & 0xFF);
    if (std::abs(p.R - r) + std::abs(p.G - g) + std::abs(p.B - b) > Tolerance) ++look.UnlikeWallpaper;
    // Flatness is measured against the first point, not between neighbours, so a slow drift across
    // many points still clears Flat once it exceeds 6.
    if (i == 0)
      first = p;
    else if (std::abs(p.R - first.R) + std::abs(p.G - first.G) + std::abs(p.B - first.B) > 6)
      look.Flat = false;
  }
  return look;
}
