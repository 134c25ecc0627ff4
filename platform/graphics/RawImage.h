#pragma once
// TRawImage: pixels with alpha in memory, as image loaders deliver them.
// 32 bits per pixel, premultiplied ARGB in native byte order (alpha in the
// high byte), rows top to bottom without padding.

#include <cstdint>
#include <vector>

struct TRawImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;

  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint32_t Pixel(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * static_cast<size_t>(Width) + X]; }
};
