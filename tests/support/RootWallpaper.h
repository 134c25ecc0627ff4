#pragma once
// A wallpaper on a private display as the programs that set one on a plain
// X desktop leave it: a pixmap shown as the root window's background and
// named in the root window's _XROOTPMAP_ID. Its pixels follow a pattern the
// test can check; it is taken down again on destruction.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Types.h"

class TScreenshot;

// A desktop that draws its background in a window of its own: a window of
// the desktop type covering the screen, filled with one colour, mapped
// until destruction.
class TDesktopWindow {
 public:
  TDesktopWindow(const std::string& DisplayName, uint32_t Colour);
  ~TDesktopWindow();
  TDesktopWindow(const TDesktopWindow&) = delete;
  TDesktopWindow& operator=(const TDesktopWindow&) = delete;

  bool Ok() const { return FWindow != 0; }

 private:
  void* FDisplay = nullptr;
  unsigned long FWindow = 0;
};

class TRootWallpaper {
 public:
  // The colour (0xRRGGBB) of the wallpaper at a point: red and green
  // follow the position, so that a shift shows; blue is a fine checker
  // board, which a blur evens out.
  static uint32_t ColourAt(int X, int Y);

  // Puts a wallpaper of Width × Height on display DisplayName; Ok() tells
  // whether it is there.
  TRootWallpaper(const std::string& DisplayName, int Width, int Height);
  ~TRootWallpaper();
  TRootWallpaper(const TRootWallpaper&) = delete;
  TRootWallpaper& operator=(const TRootWallpaper&) = delete;

  bool Ok() const { return FPixmap != 0; }

 private:
  void* FDisplay = nullptr;
  unsigned long FPixmap = 0;
};

// How the screen looks at Points (screen pixels) over the test wallpaper:
// how many differ from the wallpaper there by more than Tolerance (summed
// over the channels), and whether they are all one colour (within 6).
struct TLookOverWallpaper {
  int UnlikeWallpaper = 0;
  bool Flat = true;
};
TLookOverWallpaper LookOverWallpaper(const TScreenshot& Shot, const std::vector<TPoint>& Points, int Tolerance);
