#include "toolkit/window/BitmapEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "toolkit/window/ReferenceBlur.h"

namespace {

// A bitmap whose byte Channel of pixel (X, Y) is Fill(X, Y, Channel).
std::unique_ptr<TBitmap> MakeBitmap(int Width, int Height, TPixelFormat Format,
                                    const std::function<uint8_t(int, int, int)>& Fill) {
  auto bitmap = std::make_unique<TBitmap>(Width, Height, Format);
  const int channels = bitmap->BitsPerPixel() / 8;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      for (int c = 0; c < channels; ++c) bitmap->ScanLine(y)[channels * x + c] = Fill(x, y, c);
  return bitmap;
}

std::unique_ptr<TBitmap> RandomBitmap(int Width, int Height, unsigned Seed) {
  std::mt19937 random(Seed);
  return MakeBitmap(Width, Height, TPixelFormat::pf24bit,
                    [&](int, int, int) { return static_cast<uint8_t>(random() & 0xFF); });
}

// Every byte of every row, padding included.
std::vector<uint8_t> Bytes(TBitmap& Bitmap) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < Bitmap.Height(); ++y)
    bytes.insert(bytes.end(), Bitmap.ScanLine(y), Bitmap.ScanLine(y) + Bitmap.BytesPerScanLine());
  return bytes;
}

// A 24-bit copy of a 24-bit bitmap, padding included.
std::unique_ptr<TBitmap> CopyOf(TBitmap& Bitmap) {
  auto copy = std::make_unique<TBitmap>(Bitmap.Width(), Bitmap.Height(), TPixelFormat::pf24bit);
  for (int y = 0; y < Bitmap.Height(); ++y)
    std::copy(Bitmap.ScanLine(y), Bitmap.ScanLine(y) + Bitmap.BytesPerScanLine(), copy->ScanLine(y));
  return copy;
}

int Channel(TBitmap& Bitmap, int X, int Y, int C) { return Bitmap.ScanLine(Y)[3 * X + C]; }

// Every instruction set this processor can run the blur with.
std::vector<TBlurInstructions> AvailableInstructions() {
  const TBlurInstructions chosen = BlurInstructions();
  std::vector<TBlurInstructions> sets;
  for (TBlurInstructions set : {TBlurInstructions::Portable, TBlurInstructions::AVX2, TBlurInstructions::AVX512})
    if (SetBlurInstructions(set)) sets.push_back(set);
  SetBlurInstructions(chosen);
  return sets;
}

// Blurs a copy of Bitmap with the reference, and others with GaussianBlur
// under every available instruction set, and reports the first byte where
// one of these differs from the reference.
void ExpectSameAsReference(TBitmap& Bitmap, double Radius, int Threads = 0) {
  const TBlurInstructions chosen = BlurInstructions();
  auto expected = CopyOf(Bitmap);
  ReferenceBlur::GaussianBlur(*expected, Radius);
  for (TBlurInstructions set : AvailableInstructions()) {
    auto blurred = CopyOf(Bitmap);
    SetBlurInstructions(set);
    GaussianBlur(*blurred, Radius, Threads);
    SetBlurInstructions(chosen);
    for (int y = 0; y < Bitmap.Height(); ++y)
      for (int x = 0; x < Bitmap.Width(); ++x)
        for (int c = 0; c < 3; ++c)
          if (Channel(*blurred, x, y, c) != Channel(*expected, x, y, c)) {
            ADD_FAILURE() << Bitmap.Width() << "x" << Bitmap.Height() << " radius " << Radius << " instructions "
                          << static_cast<int>(set) << ": pixel (" << x << ", " << y << ") channel " << c << " is "
                          << Channel(*blurred, x, y, c) << ", expected " << Channel(*expected, x, y, c);
            return;
          }
  }
}

}  // namespace

TEST(BlurKernel, HalfWidthShrinksWithTheRadiusUntilTheTapLimitCutsTheBell) {
  const struct {
    double Radius;
    int HalfWidth;
  } cases[] = {{0.5, 1}, {3, 8}, {8, 24}, {30, 49}};
  for (const auto& c : cases) {
    const FXBlurKernel kernel = BuildBlurKernel(c.Radius, 255, 1);
    EXPECT_EQ(kernel.HalfWidth, c.HalfWidth) << "radius " << c.Radius;
    double sum = 0;
    for (int n = -kernel.HalfWidth; n <= kernel.HalfWidth; ++n) {
      EXPECT_EQ(kernel.Weight(n), kernel.Weight(-n));
      sum += kernel.Weight(n);
    }
    // Renormalised over the kept taps, plus the centre's small lift.
    EXPECT_NEAR(sum, 1.000001, 1e-6) << "radius " << c.Radius;
    EXPECT_GT(sum, 1.0) << "radius " << c.Radius;
  }
  EXPECT_NEAR(BuildBlurKernel(3, 255, 1).Weight(0), 0.1336, 0.0001);
}

TEST(BlurKernel, RadiusThatIsNotPositiveIsRejectedBeforeTheBitmapIsTouched) {
  for (double radius : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(BuildBlurKernel(radius, 255, 1), EBlurError) << radius;
    auto bitmap = RandomBitmap(9, 7, 1);
    const std::vector<uint8_t> before = Bytes(*bitmap);
    EXPECT_THROW(GaussianBlur(*bitmap, radius), EBlurError) << radius;
    EXPECT_THROW(FastBlur(*bitmap, 2, false, radius), EBlurError) << radius;
    EXPECT_EQ(Bytes(*bitmap), before) << radius;
  }
}

TEST(GaussianBlur, MatchesThePlainAlgorithmByteForByte) {
  const struct {
    int Width, Height;
  } sizes[] = {{1, 1}, {1, 37}, {37, 1}, {17, 9}, {100, 73}, {640, 480}};
  unsigned seed = 1;
  for (const auto& size : sizes)
    for (double radius : {0.5, 3.0, 8.0, 30.0}) {
      auto bitmap = RandomBitmap(size.Width, size.Height, seed++);
      ExpectSameAsReference(*bitmap, radius);
    }
}

TEST(GaussianBlur, MatchesThePlainAlgorithmForExtremeKernelsAndContent) {
  // A tiny radius keeps a single side tap of almost no weight; a huge one
  // makes the kernel flat; black-and-white noise drives sums to both clamps;
  // a uniform area sums to just above its value at every pixel.
  for (double radius : {0.1, 0.2, 1.0, 200.0, std::numeric_limits<double>::infinity()}) {
    auto bitmap = RandomBitmap(45, 31, 7);
    ExpectSameAsReference(*bitmap, radius);
  }
  std::mt19937 random(3);
  for (double radius : {0.5, 3.0, 30.0}) {
    auto noise = MakeBitmap(53, 29, TPixelFormat::pf24bit, [&](int, int, int) -> uint8_t { return random() & 1 ? 255 : 0; });
    ExpectSameAsReference(*noise, radius);
    auto uniform = MakeBitmap(61, 17, TPixelFormat::pf24bit, [](int, int, int c) { return uint8_t(97 + 70 * c); });
    ExpectSameAsReference(*uniform, radius);
  }
}

TEST(GaussianBlur, ResultDoesNotDependOnHowTheWorkIsSplitBetweenThreads) {
  // More parts than columns blocks or rows, uneven parts, and one part.
  for (int threads : {1, 2, 3, 7, 64}) {
    auto bitmap = RandomBitmap(70, 23, 11);
    ExpectSameAsReference(*bitmap, 8, threads);
  }
}

TEST(GaussianBlur, UniformBitmapKeepsItsColourForEveryRadius) {
  const uint8_t colours[][3] = {{0, 0, 0}, {255, 255, 255}, {200, 17, 99}, {1, 128, 254}};
  for (const auto& colour : colours)
    for (double radius : {0.3, 0.5, 3.0, 8.0, 30.0, 200.0}) {
      auto bitmap = MakeBitmap(41, 23, TPixelFormat::pf24bit, [&](int, int, int c) { return colour[c]; });
      const std::vector<uint8_t> before = Bytes(*bitmap);
      GaussianBlur(*bitmap, radius);
      EXPECT_EQ(Bytes(*bitmap), before) << "radius " << radius << " colour " << int(colour[0]) << ","
                                        << int(colour[1]) << "," << int(colour[2]);
    }
}

TEST(GaussianBlur, SinglePixelBitmapIsUnchanged) {
  for (double radius : {0.5, 3.0, 30.0}) {
    auto bitmap = MakeBitmap(1, 1, TPixelFormat::pf24bit, [](int, int, int c) { return uint8_t(40 + 100 * c); });
    GaussianBlur(*bitmap, radius);
    EXPECT_EQ(Channel(*bitmap, 0, 0, 0), 40);
    EXPECT_EQ(Channel(*bitmap, 0, 0, 1), 140);
    EXPECT_EQ(Channel(*bitmap, 0, 0, 2), 240);
  }
}

TEST(GaussianBlur, WhiteDotSpreadsOnlyAsFarAsTruncationAllows) {
  // Radius 3 reaches 8 pixels, but both passes truncate: the centre becomes
  // 34 across the row, then Trunc(0.1336 * 34) = 4, and nothing beyond 5
  // pixels in either direction survives.
  constexpr int kSize = 25, kCentre = 12;
  auto dot = [](int Width, int Height, int X, int Y) {
    return MakeBitmap(Width, Height, TPixelFormat::pf24bit,
                      [=](int x, int y, int) -> uint8_t { return x == X && y == Y ? 255 : 0; });
  };

  auto row = dot(kSize, 1, kCentre, 0);
  GaussianBlur(*row, 3);  // a single row: the vertical pass keeps every value
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Channel(*row, kCentre, 0, c), 34);

  auto square = dot(kSize, kSize, kCentre, kCentre);
  GaussianBlur(*square, 3);
  int reach = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      for (int c = 0; c < 3; ++c)
        if (Channel(*square, x, y, c) != 0) reach = std::max({reach, std::abs(x - kCentre), std::abs(y - kCentre)});
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Channel(*square, kCentre, kCentre, c), 4);
  EXPECT_EQ(reach, 5);
}

TEST(GaussianBlur, BlurLineRepeatsTheEndPixelsOutward) {
  // A line whose left end is white: the clamped taps past the end all see
  // white, so the end pixel stays white and its neighbours fade.
  std::vector<uint8_t> line(3 * 12, 0);
  for (int c = 0; c < 3; ++c) line[static_cast<size_t>(c)] = 255;
  std::vector<uint8_t> expected = line, scratch(line.size());
  const FXBlurKernel kernel = BuildBlurKernel(3, 255, 1);
  ReferenceBlur::BlurLine(expected.data(), 11, kernel, scratch.data());
  std::vector<double> work;
  BlurLine(line.data(), 11, kernel, work);
  EXPECT_EQ(line, expected);
  EXPECT_GT(line[0], 128);
  EXPECT_GT(line[3], 0);
}

TEST(GaussianBlur, OtherPixelFormatsAreRefusedAndLeftAsTheyWere) {
  for (TPixelFormat format : {TPixelFormat::pf32bit, TPixelFormat::pfDevice}) {
    std::mt19937 random(5);
    auto bitmap = MakeBitmap(10, 6, format, [&](int, int, int) { return static_cast<uint8_t>(random()); });
    const std::vector<uint8_t> before = Bytes(*bitmap);
    try {
      GaussianBlur(*bitmap, 3);
      ADD_FAILURE() << "no error";
    } catch (const EBlurError& e) {
      EXPECT_EQ(std::string(e.what()), "GaussianBlur only works for 24-bit bitmaps");
    }
    EXPECT_EQ(Bytes(*bitmap), before);
  }
}

TEST(GaussianBlur, RowPaddingIsLeftAlone) {
  // 23 pixels are 69 bytes in rows of 72; the last three belong to nobody.
  // 69 bytes also leave a partial block of lanes under every instruction set.
  const TBlurInstructions chosen = BlurInstructions();
  for (TBlurInstructions set : AvailableInstructions()) {
    auto bitmap = RandomBitmap(23, 40, 9);
    ASSERT_EQ(bitmap->BytesPerScanLine(), 72);
    for (int y = 0; y < 40; ++y) std::fill(bitmap->ScanLine(y) + 69, bitmap->ScanLine(y) + 72, 0xA5);
    SetBlurInstructions(set);
    GaussianBlur(*bitmap, 8, 2);
    SetBlurInstructions(chosen);
    for (int y = 0; y < 40; ++y)
      for (int i = 69; i < 72; ++i)
        EXPECT_EQ(bitmap->ScanLine(y)[i], 0xA5) << "row " << y << " instructions " << static_cast<int>(set);
  }
}

TEST(FastBlur, DownscaleBelowOneBlursAtFullSize) {
  for (bool gdi : {false, true})
    for (int downscale : {0, -4}) {
      auto expected = RandomBitmap(37, 23, 21);
      const std::vector<uint8_t> original = Bytes(*expected);
      FastBlur(*expected, 1, gdi, 2);
      ASSERT_NE(Bytes(*expected), original) << "a blur at factor 1 must change noise";
      auto bitmap = RandomBitmap(37, 23, 21);
      FastBlur(*bitmap, downscale, gdi, 2);
      EXPECT_EQ(Bytes(*bitmap), Bytes(*expected)) << "downscale " << downscale << (gdi ? " shrunk by DrawBitmapGDI" : "");
    }
}

TEST(FastBlur, ReducedCopyIsNeverSmallerThanFourPixelsEachWay) {
  // The result is compared with the same steps through copies of a given
  // size: it must match the expected size and differ from one pixel less,
  // which shows that the comparison can tell the sizes apart.
  const struct {
    int Width, Height, Downscale, SmallWidth, SmallHeight;
  } cases[] = {{30, 30, 10, 4, 4}, {50, 12, 10, 5, 4}, {7, 100, 3, 4, 33}};
  for (const auto& c : cases)
    for (bool gdi : {false, true}) {
      auto bitmap = RandomBitmap(c.Width, c.Height, 31);
      auto expected = CopyOf(*bitmap);
      auto smaller = CopyOf(*bitmap);
      FastBlur(*bitmap, c.Downscale, gdi, 1);
      ReferenceBlur::BlurThrough(*expected, c.SmallWidth, c.SmallHeight, gdi, 1);
      ReferenceBlur::BlurThrough(*smaller, c.SmallWidth - 1, c.SmallHeight - 1, gdi, 1);
      EXPECT_EQ(Bytes(*bitmap), Bytes(*expected)) << c.Width << "x" << c.Height << " / " << c.Downscale;
      EXPECT_NE(Bytes(*bitmap), Bytes(*smaller)) << c.Width << "x" << c.Height << " / " << c.Downscale;
    }
}

TEST(FastBlur, ThirtyTwoBitBitmapIsBlurredAndKeepsItsFormat) {
  // Black on the left, white on the right: after the blur the edge is a
  // ramp, and each row still runs from dark to light without a step back.
  for (TPixelFormat format : {TPixelFormat::pfDevice, TPixelFormat::pf32bit}) {
    auto bitmap = MakeBitmap(40, 20, format, [](int x, int, int c) -> uint8_t { return c == 3 || x >= 20 ? 255 : 0; });
    FastBlur(*bitmap, 2, false, 2);
    ASSERT_EQ(bitmap->PixelFormat(), format);
    ASSERT_EQ(bitmap->Width(), 40);
    ASSERT_EQ(bitmap->Height(), 20);
    const uint8_t* row = bitmap->ScanLine(10);
    EXPECT_LT(row[0], 16);
    EXPECT_GT(row[4 * 39], 239);
    EXPECT_GT(row[4 * 19], 16);
    EXPECT_LT(row[4 * 19], 239);
    for (int x = 1; x < 40; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_GE(row[4 * x + c], row[4 * (x - 1) + c]) << "x " << x << " channel " << c;
  }
}

TEST(FastBlur, EmptyBitmapIsLeftAlone) {
  TBitmap bitmap(0, 0, TPixelFormat::pf24bit);
  FastBlur(bitmap, 10, false, 8);
  EXPECT_TRUE(bitmap.Empty());
}
