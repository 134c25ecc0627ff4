#pragma once
// TGPBitmap: pixels for the 2-D graphics layer to draw from, either memory
// the caller owns (never copied, and read at every draw) or a TBitmap.

#include <cstdint>

#include "platform/graphics/GPTypes.h"

class TBitmap;

class TGPBitmap {
 public:
  // Wraps Height rows of Width pixels starting at Scan0. Stride is the
  // distance in bytes from one row to the next and may be negative: row 0
  // is always at Scan0, and with a negative stride further rows lie at lower
  // addresses. The memory must outlive the bitmap.
  TGPBitmap(int Width, int Height, int Stride, TGPPixelFormat Format, uint8_t* Scan0);
  // Draws from Bitmap's current pixels; Bitmap must outlive this object.
  explicit TGPBitmap(TBitmap& Bitmap);

  int Width() const;
  int Height() const;
  TGPPixelFormat PixelFormat() const;

 private:
  friend class TGPGraphics;

  TBitmap* FBitmap = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  int FStride = 0;
  TGPPixelFormat FFormat = TGPPixelFormat::Format32bppPARGB;
  uint8_t* FScan0 = nullptr;
};
