/*
 * Copies the part of the test-set screen picture that an area covers into a capture, leaving black
 * wherever the area lies outside the picture, and hands back a stored background. Every call, even
 * a failing one, counts as a capture.
 */
#include "platform/os/memory/MemoryScreenCapture.h"

bool TMemoryScreenCapture::CaptureArea(const TRect& Area, TRawImage& Into) {
  ++Captures;
  if (Area.IsEmpty() || Unreadable) return false;
  Into.Width = Area.Width();
  Into.Height = Area.Height();
  Into.Pixels.assign(static_cast<size_t>(Into.Width) * static_cast<size_t>(Into.Height), 0xFF000000u);
  for (int y = 0; y < Into.Height; ++y)
    for (int x = 0; x < Into.Width; ++x) {
      // Area is in desktop coordinates; subtracting Origin maps it into Screen. For example, with
      // Origin (-1920, 0), Area.Left 0 gives sx 1920.
      const int sx = Area.Left + x - Origin.X, sy = Area.Top + y - Origin.Y;
      if (sx < 0 || sy < 0 || sx >= Screen.Width || sy >= Screen.Height) continue;
      Into.Pixels[static_cast<size_t>(y) * static_cast<size_t>(Into.Width) + static_cast<size_t>(x)] =
          Screen.Pixel(sx, sy);
    }
  return true;
}

bool TMemoryScreenCapture::CaptureDesktopBackground(TRawImage& Into) {
  ++Captures;
  if (!Background || Background->Empty()) return false;
  Into = *Background;
  return true;
}
