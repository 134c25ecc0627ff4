#pragma once
// GaussianBlur written the plain way: one pixel at a time, indices clamped at
// every tap, each column copied out and back. Tests and the benchmark hold the
// optimised GaussianBlur to it, byte for byte.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/drawing/DrawingHelpers.h"
#include "toolkit/window/BitmapEffects.h"

namespace ReferenceBlur {

// Blurs High + 1 pixels of three bytes (blue, green, red) at Line; Scratch
// holds as many pixels. Each sum starts at zero and adds Weight(n) * byte
// for n = -HalfWidth..HalfWidth in that order.
inline void BlurLine(uint8_t* Line, int High, const FXBlurKernel& Kernel, uint8_t* Scratch) {
  for (int i = 0; i <= High; ++i) {
    double blue = 0, green = 0, red = 0;
    for (int n = -Kernel.HalfWidth; n <= Kernel.HalfWidth; ++n) {
      const uint8_t* pixel = Line + 3 * ClampIndex(0, High, i - n);
      const double weight = Kernel.Weight(n);
      blue += weight * pixel[0];
      green += weight * pixel[1];
      red += weight * pixel[2];
    }
    Scratch[3 * i] = static_cast<uint8_t>(ClampChannel(0, 255, blue));
    Scratch[3 * i + 1] = static_cast<uint8_t>(ClampChannel(0, 255, green));
    Scratch[3 * i + 2] = static_cast<uint8_t>(ClampChannel(0, 255, red));
  }
  std::copy(Scratch, Scratch + 3 * (High + 1), Line);
}

// Every row in order, then every column of the result in order.
inline void GaussianBlur(TBitmap& Bitmap, double Radius) {
  if (Bitmap.PixelFormat() != TPixelFormat::pf24bit) throw EBlurError("GaussianBlur only works for 24-bit bitmaps");
  const FXBlurKernel kernel = BuildBlurKernel(Radius, 255, 1);
  const int width = Bitmap.Width();
  const int height = Bitmap.Height();
  std::vector<uint8_t*> rows;
  for (int y = 0; y < height; ++y) rows.push_back(Bitmap.ScanLine(y));
  std::vector<uint8_t> column(3 * static_cast<size_t>(height));
  std::vector<uint8_t> scratch(3 * static_cast<size_t>(width), 0);

  for (int y = 0; y < height; ++y) BlurLine(rows[y], width - 1, kernel, scratch.data());

  scratch.resize(3 * static_cast<size_t>(height));
  for (int c = 0; c < width; ++c) {
    for (int y = 0; y < height; ++y) std::copy(rows[y] + 3 * c, rows[y] + 3 * c + 3, column.begin() + 3 * y);
    BlurLine(column.data(), height - 1, kernel, scratch.data());
    for (int y = 0; y < height; ++y) std::copy(column.begin() + 3 * y, column.begin() + 3 * y + 3, rows[y] + 3 * c);
  }
}

// FastBlur's steps with the size of the reduced copy given: shrink Bitmap into
// a 24-bit SmallWidth x SmallHeight copy, blur the copy the plain way, stretch
// it back over Bitmap.
inline void BlurThrough(TBitmap& Bitmap, int SmallWidth, int SmallHeight, bool GDIDownscale, double Radius) {
  TBitmap small(SmallWidth, SmallHeight, TPixelFormat::pf24bit);
  const TRect smallRect{0, 0, SmallWidth, SmallHeight};
  if (GDIDownscale)
    DrawBitmapGDI(small.Canvas(), smallRect, Bitmap, 255, false, true);
  else
    small.Canvas().StretchDraw(smallRect, Bitmap);
  ReferenceBlur::GaussianBlur(small, Radius);
  DrawBitmapGDI(Bitmap.Canvas(), TRect{0, 0, Bitmap.Width(), Bitmap.Height()}, small, 255, false, true);
}

inline void FastBlur(TBitmap& Bitmap, int Downscale, bool GDIDownscale, double Radius) {
  const int factor = std::max(Downscale, 1);
  BlurThrough(Bitmap, std::max(Bitmap.Width() / factor, 4), std::max(Bitmap.Height() / factor, 4), GDIDownscale,
              Radius);
}

}  // namespace ReferenceBlur
