#pragma once
// TRgbaImage: decoded pixels as image files hold them: red, green, blue and
// straight (not premultiplied) alpha, one byte each, rows top to bottom.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/RawImage.h"

class TBitmap;

// One pixel; alpha 0 is fully transparent, 255 opaque.
struct TRgba {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;
  bool operator==(const TRgba&) const = default;
};

class TRgbaImage {
 public:
  TRgbaImage() = default;
  // A transparent black image of that size.
  TRgbaImage(int AWidth, int AHeight);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

  // Raises EInvalidGraphicOperation outside the image.
  TRgba Pixel(int X, int Y) const;
  void SetPixel(int X, int Y, TRgba Value);
  // Four bytes per pixel, Width pixels, no padding. Row must be in range.
  const uint8_t* Row(int Y) const { return FData.data() + RowOffset(Y); }
  uint8_t* Row(int Y) { return FData.data() + RowOffset(Y); }

  // From premultiplied ARGB (loaders, the icon cache) to straight RGBA and back.
  static TRgbaImage FromRawImage(const TRawImage& Image);
  TRawImage ToRawImage() const;
  // A 32-bit bitmap with premultiplied alpha, ready to be drawn.
  std::unique_ptr<TBitmap> ToBitmap() const;

  bool operator==(const TRgbaImage&) const = default;

 private:
  size_t RowOffset(int Y) const { return static_cast<size_t>(Y) * static_cast<size_t>(FWidth) * 4; }
  void Check(int X, int Y) const;

  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FData;
};
