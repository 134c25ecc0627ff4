#include "toolkit/window/BandReduction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {

// A band holds about this many pixels (a megabyte at 32 bits): rows that
// lie close together are read in one go up to that size.
constexpr int BandPixels = 256 * 1024;

// The rows of the image that row Row of the reduced copy samples: the
// bilinear filter reads the two rows around the centre of that row mapped
// onto the image; one more on each side covers the rounding of the
// filter's fixed-point coordinates.
std::pair<int, int> SampledRows(int Row, int Rows, int Height) {
  const double centre = (Row + 0.5) * Height / Rows - 0.5;
  const int first = static_cast<int>(std::floor(centre));
  return {std::max(0, first - 1), std::min(Height, first + 3)};
}

}  // namespace

bool ReduceByBands(int Width, int Height, TBitmap& Into, const TBandReader& Read) {
  const int width = Into.Width(), height = Into.Height();
  if (Width <= 0 || Height <= 0 || width <= 0 || height <= 0) return false;
  const int bandRows = std::max(4, BandPixels / Width);
  TBitmap band;
  band.SetPixelFormat(TPixelFormat::pf32bit);
  TCanvas& canvas = Into.Canvas();
  for (int row = 0; row < height;) {
    auto [top, bottom] = SampledRows(row, height, Height);
    int next = row + 1;
    // Rows of the copy whose samples overlap or touch share a band.
    for (; next < height; ++next) {
      const auto [t, b] = SampledRows(next, height, Height);
      if (t > bottom || b - top > bandRows) break;
      bottom = std::max(bottom, b);
    }
    band.SetSize(Width, bottom - top);
    if (!Read(top, bottom, band)) return false;
    // The band stands where its rows lie in the whole image; the rows of
    // the copy it covers are drawn from it with the whole stretch's
    // geometry, so their pixels are those the whole stretch makes.
    canvas.SaveState();
    canvas.IntersectClipRect(TRect{0, row, width, next});
    canvas.CopyRect(TRect{0, 0, width, height}, band.Canvas(), TRect{0, -top, Width, Height - top});
    canvas.RestoreState();
    row = next;
  }
  return true;
}
