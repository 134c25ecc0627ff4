#pragma once
// Reading pixels back from off-screen bitmaps in the graphics tests.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace gfxtest {

// One pixel as stored: blue, green, red, alpha (255 for 24-bit bitmaps).
struct TPixel {
  int B = 0, G = 0, R = 0, A = 255;
  bool operator==(const TPixel&) const = default;
};

inline std::ostream& operator<<(std::ostream& Out, const TPixel& P) {
  return Out << "(r " << P.R << ", g " << P.G << ", b " << P.B << ", a " << P.A << ")";
}

inline TPixel PixelOf(TColor C, int A = 255) { return {GetBValue(C), GetGValue(C), GetRValue(C), A}; }

inline TPixel PixelAt(const TBitmap& Bitmap, int X, int Y) {
  const uint8_t* p = Bitmap.ScanLine(Y) + X * (Bitmap.BitsPerPixel() / 8);
  return {p[0], p[1], p[2], Bitmap.BitsPerPixel() == 32 ? p[3] : 255};
}

inline bool Near(const TPixel& A, const TPixel& B, int Tolerance) {
  return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance && std::abs(A.B - B.B) <= Tolerance &&
         std::abs(A.A - B.A) <= Tolerance;
}

// Fills the whole bitmap with an opaque colour (alpha 255) through memory.
inline void Fill(TBitmap& Bitmap, TColor Color) {
  for (int y = 0; y < Bitmap.Height(); ++y) {
    uint8_t* p = Bitmap.ScanLine(y);
    for (int x = 0; x < Bitmap.Width(); ++x) {
      const int n = Bitmap.BitsPerPixel() / 8;
      p[x * n] = GetBValue(Color);
      p[x * n + 1] = GetGValue(Color);
      p[x * n + 2] = GetRValue(Color);
      if (n == 4) p[x * n + 3] = 255;
    }
  }
}

// The bitmap as rows of '#' (pixels for which Ink holds) and '.'.
inline std::vector<std::string> Mask(const TBitmap& Bitmap, const std::function<bool(const TPixel&)>& Ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < Bitmap.Height(); ++y) {
    std::string row;
    for (int x = 0; x < Bitmap.Width(); ++x) row += Ink(PixelAt(Bitmap, x, y)) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> Mask(const TBitmap& Bitmap, TColor Color) {
  const TPixel want = PixelOf(Color);
  return Mask(Bitmap, [&](const TPixel& P) { return P == want; });
}

// The smallest rectangle holding every pixel that differs from Background;
// empty when there is none.
inline TRect InkBounds(const TBitmap& Bitmap, TColor Background) {
  const TPixel bg = PixelOf(Background);
  TRect r{Bitmap.Width(), Bitmap.Height(), 0, 0};
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x)
      if (!(PixelAt(Bitmap, x, y) == bg)) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.IsEmpty() ? TRect{} : r;
}

// The smallest rectangle holding every pixel with some alpha.
inline TRect CoverageBounds(const TBitmap& Bitmap) {
  TRect r{Bitmap.Width(), Bitmap.Height(), 0, 0};
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x)
      if (PixelAt(Bitmap, x, y).A > 0) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.IsEmpty() ? TRect{} : r;
}

inline std::string Show(const TRect& R) {
  return "{" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) + ", " +
         std::to_string(R.Bottom) + "}";
}

}  // namespace gfxtest
