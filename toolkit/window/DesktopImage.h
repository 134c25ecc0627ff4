#pragma once
// One of the desktop images the backdrops share, as the store keeps it:
// either its pixels at full size (the plain wallpaper), or a blurred image
// kept at the reduced size it was blurred at, which stands for the image
// stretched back to full size. A material asks only for the part behind
// it, so only that part is ever stretched; a whole stretched desktop (tens
// of megabytes on a large screen) is never made.

#include <memory>

#include "platform/core/Types.h"

class TBitmap;
class TCanvas;

class FXDesktopImage {
 public:
  // Pixels shown as they are.
  static std::shared_ptr<FXDesktopImage> FullSize(std::shared_ptr<TBitmap> Pixels);
  // Reduced stands for itself stretched back over Width x Height pixels.
  static std::shared_ptr<FXDesktopImage> Reduced(std::shared_ptr<TBitmap> Reduced, int Width, int Height);

  // The size of the image it stands for.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const;
  // The pixels kept (the reduced ones for a reduced image).
  const TBitmap& Kept() const { return *FPixels; }

  // Draws the part of the full-size image at Source onto Canvas at Dest
  // (both the same size), as copying it from the full-size image would;
  // pixels of Dest that lie outside the image are left as they are.
  void DrawPart(TCanvas& Canvas, const TRect& Dest, const TRect& Source) const;

 private:
  FXDesktopImage(std::shared_ptr<TBitmap> Pixels, int Width, int Height, bool Stretched);

  std::shared_ptr<TBitmap> FPixels;
  int FWidth = 0;
  int FHeight = 0;
  bool FStretched = false;
};
