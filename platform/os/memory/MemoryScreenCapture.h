#pragma once
// A screen in memory for tests: monitors, a picture of the virtual desktop
// and the desktop's background, all set by the test; each capture counted.

#include <optional>

#include "platform/os/ScreenCapture.h"

class TMemoryScreenCapture : public IScreenCapture {
 public:
  // The monitors, the primary one first.
  std::vector<TRect> MonitorRects;
  // What the virtual desktop shows, its top-left pixel at Origin.
  TRawImage Screen;
  TPoint Origin;
  // The desktop's background; none when empty.
  std::optional<TRawImage> Background;
  // The screen cannot be read (a compositor that keeps it to itself): every
  // capture of an area fails.
  bool Unreadable = false;
  int Captures = 0;

  std::vector<TRect> Monitors() override { return MonitorRects; }
  // Pixels of Area outside Screen are black.
  bool CaptureArea(const TRect& Area, TRawImage& Into) override;
  bool CaptureDesktopBackground(TRawImage& Into) override;
};
