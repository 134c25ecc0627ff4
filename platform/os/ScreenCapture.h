#pragma once
// What the screen shows, and the desktop's own background, read from the
// window system. A capture backend does the reading: the window host
// installs one for its window system, tests one in memory. Without a
// backend there is no screen to read and every capture fails.

#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/RawImage.h"

class IScreenCapture {
 public:
  virtual ~IScreenCapture() = default;
  // The monitors' rectangles in screen pixels, the primary one first.
  virtual std::vector<TRect> Monitors() = 0;
  // The pixels of Area (screen coordinates, within the virtual desktop) as
  // the screen shows them, opaque. False when they cannot be read.
  virtual bool CaptureArea(const TRect& Area, TRawImage& Into) = 0;
  // The desktop's background as the desktop draws it, whatever windows lie
  // over it: the desktop's own window when it has one, else the picture the
  // root window shows. False when the desktop offers neither.
  virtual bool CaptureDesktopBackground(TRawImage& Into) = 0;
};

// The backend in use; nullptr when none is installed.
std::shared_ptr<IScreenCapture> ScreenCaptureBackend();
// Installs a backend (nullptr: none). Main thread.
void SetScreenCapture(std::shared_ptr<IScreenCapture> Backend);

// The rectangle around every monitor; empty without a backend.
TRect VirtualDesktopRect();
// The rectangle a capture of monitor Index covers: −2 the whole virtual
// desktop, −1 the primary monitor, otherwise monitor Index in the
// backend's order. Empty for an index no monitor has.
TRect ScreenCaptureRect(int Index);
// The pixels of ScreenCaptureRect(Index); false (and Into empty) when
// there is no such rectangle or nothing can be read.
bool CaptureScreen(int Index, TRawImage& Into);
// The pixels of Area (screen coordinates); false (and Into empty) when
// Area is empty or nothing can be read. A large picture is read a band at a
// time this way, never held whole.
bool CaptureScreenArea(const TRect& Area, TRawImage& Into);
// The desktop's background (see IScreenCapture); false (and Into empty)
// when there is none to be had.
bool CaptureDesktopBackground(TRawImage& Into);
