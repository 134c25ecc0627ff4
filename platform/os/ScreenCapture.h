#pragma once
// What the screen shows, and the desktop's own background, read from the
// window system. A capture backend does the reading: the window host
// installs one for its window system, tests one in memory. Without a
// backend there is no screen to read and every capture fails.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/RawImage.h"

// Reads areas of the screen one after another (screen coordinates), as
// CaptureArea does; false when one cannot be read.
using TScreenReader = std::function<bool(const TRect& Area, TRawImage& Into)>;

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
  // A reader for many areas in a row (the bands of one picture), with what
  // every capture prepares done once. Used at once and let go before the
  // caller does anything else with the window system. By default each area
  // is read with CaptureArea.
  virtual TScreenReader Reader();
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
// Area is empty or nothing can be read.
bool CaptureScreenArea(const TRect& Area, TRawImage& Into);
// A reader of the installed backend (see IScreenCapture::Reader), each
// area checked as CaptureScreenArea checks it: a large picture is read a
// band at a time this way, never held whole. Without a backend every read
// fails.
TScreenReader OpenScreenReader();
// The desktop's background (see IScreenCapture); false (and Into empty)
// when there is none to be had.
bool CaptureDesktopBackground(TRawImage& Into);
