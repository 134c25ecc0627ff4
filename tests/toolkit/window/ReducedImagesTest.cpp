// The backdrop's images kept small: a screen read a band of rows at a time
// into its reduced copy must give the copy a stretch of the whole screen
// gives, and the part of a blurred image stretched back where a backdrop
// draws it must show what the whole stretched image shows there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/window/BandReduction.h"
#include "toolkit/window/BitmapEffects.h"
#include "toolkit/window/DesktopImage.h"

namespace {

// A screen of opaque pixels where every pixel differs from its neighbours,
// so that a row or column taken from the wrong place shows.
std::vector<uint32_t> Screen(int Width, int Height, unsigned Seed) {
  std::mt19937 random(Seed);
  std::vector<uint32_t> pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height));
  for (uint32_t& p : pixels) p = 0xFF000000u | (random() & 0xFFFFFFu);
  return pixels;
}

// The same screen as a 24-bit bitmap, as a whole capture became one.
std::unique_ptr<TBitmap> AsBitmap(const std::vector<uint32_t>& Pixels, int Width, int Height) {
  auto bitmap = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const uint32_t p = Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
      uint8_t* out = bitmap->ScanLine(y) + 3 * x;
      out[0] = static_cast<uint8_t>(p);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p >> 16);
    }
  return bitmap;
}

// The largest difference of one channel between two 24-bit bitmaps of one size.
int LargestDifference(TBitmap& A, TBitmap& B) {
  int largest = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int i = 0; i < 3 * A.Width(); ++i) largest = std::max(largest, std::abs(A.ScanLine(y)[i] - B.ScanLine(y)[i]));
  return largest;
}

TEST(ReduceByBands, GivesTheReducedCopyAStretchOfTheWholeImageGives) {
  struct Row {
    const char* Name;
    int Width, Height, Downscale;
    bool ReadsFewerRows;  // the copy samples only some rows of the image
  };
  const Row rows[] = {
      {"a screen reduced by 8, as the screenshot is", 640, 400, 8, true},
      {"reduced by 10, as the wallpaper is", 500, 300, 10, true},
      {"sizes the factor does not divide", 333, 217, 8, true},
      {"a wide desktop of two screens", 1200, 90, 8, true},
      {"reduced by 2: every row is sampled, bands merge", 120, 90, 2, false},
      {"not reduced at all", 40, 30, 1, false},
      {"an image smaller than the smallest copy (4 x 4)", 10, 6, 8, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::vector<uint32_t> pixels = Screen(row.Width, row.Height, 7);
    const TSize size = FastBlurReducedSize(row.Width, row.Height, row.Downscale);

    // As the whole image was reduced.
    std::unique_ptr<TBitmap> whole = AsBitmap(pixels, row.Width, row.Height);
    TBitmap expected(size.cx, size.cy, TPixelFormat::pf24bit);
    expected.Canvas().StretchDraw(TRect{0, 0, size.cx, size.cy}, *whole);

    TBitmap reduced(size.cx, size.cy, TPixelFormat::pf24bit);
    int rowsRead = 0, largestBand = 0;
    const bool read = ReduceByBands(row.Width, row.Height, reduced, [&](int Top, int Bottom, TBitmap& Band) {
      EXPECT_EQ(Band.Width(), row.Width);
      EXPECT_EQ(Band.Height(), Bottom - Top);
      rowsRead += Bottom - Top;
      largestBand = std::max(largestBand, Bottom - Top);
      for (int y = Top; y < Bottom; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(row.Width), row.Width,
                    reinterpret_cast<uint32_t*>(Band.ScanLine(y - Top)));
      return true;
    });
    ASSERT_TRUE(read);
    // Mostly byte for byte; where a row's centre falls exactly between two
    // rows of the image, the filter's fixed-point position, rounded once
    // per drawing, can tip a weight by its last step for a band drawn from
    // elsewhere.
    EXPECT_LE(LargestDifference(reduced, expected), 2);
    if (row.ReadsFewerRows) EXPECT_LE(rowsRead, row.Height / 2) << "only the rows the stretch samples";
    EXPECT_LE(largestBand, std::max(4, 256 * 1024 / row.Width)) << "a band stays small";
  }
}

TEST(ReduceByBands, ARowThatCannotBeReadFailsTheWhole) {
  TBitmap reduced(40, 30, TPixelFormat::pf24bit);
  int reads = 0;
  EXPECT_FALSE(ReduceByBands(320, 240, reduced, [&](int, int, TBitmap&) { return ++reads < 3; }));
  EXPECT_EQ(reads, 3) << "nothing is read after the failure";
  EXPECT_FALSE(ReduceByBands(0, 240, reduced, [](int, int, TBitmap&) { return true; })) << "an empty image";
}

// A blurred image kept reduced, and the same image blurred the whole way
// (reduced, blurred, stretched back over a full-size bitmap): every part a
// backdrop can draw looks the same from both.
TEST(DesktopImage, APartOfTheReducedImageShowsWhatTheStretchedImageShowsThere) {
  constexpr int Width = 640, Height = 400;
  std::unique_ptr<TBitmap> stretched = AsBitmap(Screen(Width, Height, 11), Width, Height);
  const TSize size = FastBlurReducedSize(Width, Height, 8);
  auto reduced = std::make_shared<TBitmap>(size.cx, size.cy, TPixelFormat::pf24bit);
  reduced->Canvas().StretchDraw(TRect{0, 0, size.cx, size.cy}, *stretched);
  GaussianBlur(*reduced, 3);
  FastBlur(*stretched, 8, false, 3);
  const std::shared_ptr<FXDesktopImage> image = FXDesktopImage::Reduced(reduced, Width, Height);
  EXPECT_EQ(image->Kept().Width(), Width / 8) << "kept at the reduced size";

  struct Row {
    const char* Name;
    TRect Source;
  };
  const Row rows[] = {
      {"inside", TRect::FromBounds(201, 97, 150, 200)},
      {"at the top-left corner", TRect::FromBounds(0, 0, 120, 90)},
      {"at the bottom-right corner", TRect::FromBounds(Width - 100, Height - 80, 100, 80)},
      {"one pixel", TRect::FromBounds(333, 222, 1, 1)},
      {"the whole image", TRect{0, 0, Width, Height}},
      {"partly beyond the right edge", TRect::FromBounds(Width - 50, 100, 120, 60)},
      {"partly above and left of the image", TRect::FromBounds(-30, -20, 100, 80)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const TRect all{0, 0, row.Source.Width(), row.Source.Height()};
    auto canvasOf = [&](TBitmap& B) -> TCanvas& {
      B.Canvas().Brush().SetColor(static_cast<TColor>(0x336699));
      B.Canvas().FillRect(all);
      return B.Canvas();
    };
    TBitmap fromWhole(all.Width(), all.Height(), TPixelFormat::pf24bit);
    canvasOf(fromWhole).CopyRect(all, stretched->Canvas(), row.Source);
    TBitmap fromReduced(all.Width(), all.Height(), TPixelFormat::pf24bit);
    image->DrawPart(canvasOf(fromReduced), all, row.Source);
    EXPECT_LE(LargestDifference(fromReduced, fromWhole), 2);
  }
}

}  // namespace
