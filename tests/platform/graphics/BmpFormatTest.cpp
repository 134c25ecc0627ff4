// The BMP reader and writer: round trips, the layouts the reader accepts,
// and files it must refuse without touching the bitmap it reads into.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "PictureTestFiles.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpFormat.h"
#include "platform/graphics/GraphicErrors.h"

// The files below are described with designated initializers that leave
// most fields at their defaults on purpose; GCC 12 warns about each of them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using gfxtest::PixelAt;
using gfxtest::TPixel;
using pictest::Put16;
using pictest::Put32;
using pictest::TBytes;

namespace {

using pictest::PrintTo;

// What goes into a BMP file made by the tests. Rows are given top to
// bottom, packed but unpadded; the builder pads them and stores them in the
// order the height's sign asks for.
struct TBmpLayout {
  uint32_t HeaderSize = 40;
  int32_t Width = 0;
  int32_t Height = 0;  // negative: rows stored top-down
  uint16_t Planes = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  std::vector<uint32_t> Masks;    // in the header (long headers) or after it (40 bytes)
  std::vector<uint32_t> Palette;  // 0x00RRGGBB
  uint32_t ColorsUsed = 0;
  std::vector<TBytes> Rows;
  std::optional<uint32_t> OffBits;  // where the pixels start; right after the palette when unset
};

TBytes BmpFile(const TBmpLayout& S) {
  TBytes info;
  Put32(info, S.HeaderSize);
  Put32(info, static_cast<uint32_t>(S.Width));
  Put32(info, static_cast<uint32_t>(S.Height));
  Put16(info, S.Planes);
  Put16(info, S.BitCount);
  Put32(info, S.Compression);
  for (int i = 0; i < 3; ++i) Put32(info, 0);  // image size, resolution
  Put32(info, S.ColorsUsed);
  Put32(info, 0);
  if (S.HeaderSize > 40)
    for (uint32_t m : S.Masks) Put32(info, m);
  info.resize(S.HeaderSize, 0);
  if (S.HeaderSize == 40)
    for (uint32_t m : S.Masks) Put32(info, m);
  for (uint32_t c : S.Palette) Put32(info, c);

  TBytes pixels;
  const size_t rowBytes = (static_cast<size_t>(S.Width) * S.BitCount + 31) / 32 * 4;
  const size_t n = S.Rows.size();
  for (size_t i = 0; i < n; ++i) {
    TBytes row = S.Rows[S.Height < 0 ? i : n - 1 - i];
    row.resize(rowBytes, 0);
    pictest::Append(pixels, row);
  }
  const uint32_t offBits = S.OffBits.value_or(static_cast<uint32_t>(14 + info.size()));
  TBytes out = {'B', 'M'};
  Put32(out, static_cast<uint32_t>(offBits + pixels.size()));
  Put32(out, 0);
  Put32(out, offBits);
  pictest::Append(out, info);
  out.resize(std::max<size_t>(out.size(), offBits), 0);
  pictest::Append(out, pixels);
  return out;
}

// Reads through a stream; the bitmap and the stream stay the test's.
void Read(const TBytes& Bytes, TBitmap& Bitmap) {
  TMemoryStream stream(Bytes);
  ReadBmp(stream, Bitmap);
}

TBytes Write(const TBitmap& Bitmap) {
  TMemoryStream stream;
  WriteBmp(stream, Bitmap);
  return stream.Bytes();
}

uint32_t Le32At(const TBytes& B, size_t At) {
  return uint32_t{B[At]} | (uint32_t{B[At + 1]} << 8) | (uint32_t{B[At + 2]} << 16) | (uint32_t{B[At + 3]} << 24);
}

void SetPixel(TBitmap& Bitmap, int X, int Y, TPixel P) {
  uint8_t* p = Bitmap.ScanLine(Y) + X * (Bitmap.BitsPerPixel() / 8);
  p[0] = static_cast<uint8_t>(P.B);
  p[1] = static_cast<uint8_t>(P.G);
  p[2] = static_cast<uint8_t>(P.R);
  if (Bitmap.BitsPerPixel() == 32) p[3] = static_cast<uint8_t>(P.A);
}

std::vector<TPixel> AllPixels(const TBitmap& Bitmap) {
  std::vector<TPixel> out;
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x) out.push_back(PixelAt(Bitmap, x, y));
  return out;
}

struct TRoundTripCase {
  const char* Name;
  TPixelFormat Format;
  TAlphaFormat Alpha;
  int Width;
  int Height;
};

class BmpRoundTrip : public testing::TestWithParam<TRoundTripCase> {};

// Odd widths make 24-bit rows need padding; the premultiplied case holds
// alpha values (0, 1, 128, 254) where converting to straight alpha and back
// could drift by one.
TEST_P(BmpRoundTrip, ReadsBackWhatWasWritten) {
  const TRoundTripCase& c = GetParam();
  TBitmap original(c.Width, c.Height, c.Format);
  original.SetAlphaFormat(c.Alpha);
  const int alphas[] = {255, 0, 1, 128, 254, 37};
  int i = 0;
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x, ++i) {
      const int a = c.Alpha == TAlphaFormat::afPremultiplied ? alphas[i % 6] : 255;
      // Premultiplied colours never exceed their alpha.
      SetPixel(original, x, y, {(x * 40 + y) * a / 255, (y * 70 + 9) * a / 255, (200 - x) * a / 255, a});
    }

  TBitmap copy;
  Read(Write(original), copy);
  EXPECT_EQ(copy.Width(), c.Width);
  EXPECT_EQ(copy.Height(), c.Height);
  EXPECT_EQ(copy.BitsPerPixel(), original.BitsPerPixel());
  EXPECT_EQ(copy.AlphaFormat(), c.Alpha);
  EXPECT_EQ(AllPixels(copy), AllPixels(original));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BmpRoundTrip,
    testing::Values(TRoundTripCase{"Rgb24", TPixelFormat::pf24bit, TAlphaFormat::afIgnored, 3, 2},
                    TRoundTripCase{"Opaque32", TPixelFormat::pf32bit, TAlphaFormat::afIgnored, 3, 2},
                    TRoundTripCase{"Premultiplied32", TPixelFormat::pf32bit, TAlphaFormat::afPremultiplied, 3, 2},
                    TRoundTripCase{"Empty", TPixelFormat::pf24bit, TAlphaFormat::afIgnored, 0, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Files carry straight alpha and a zero fourth byte when there is no alpha;
// other programs read what is written here.
TEST(BmpFormat, WritesStraightAlphaAndZeroReservedBytes) {
  TBitmap premultiplied(1, 1, TPixelFormat::pf32bit);
  premultiplied.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  SetPixel(premultiplied, 0, 0, {32, 0, 64, 128});  // straight: blue 64, red 128
  const TBytes withAlpha = Write(premultiplied);
  const uint32_t offBits = Le32At(withAlpha, 10);
  EXPECT_EQ(Le32At(withAlpha, 14), 124u) << "header size";
  EXPECT_EQ(Le32At(withAlpha, 30), 3u) << "bit fields";
  EXPECT_EQ(Le32At(withAlpha, 14 + 52), 0xFF000000u) << "alpha mask";
  EXPECT_EQ(TBytes(withAlpha.begin() + offBits, withAlpha.begin() + offBits + 4), (TBytes{64, 0, 128, 128}));

  TBitmap opaque(1, 1, TPixelFormat::pf32bit);
  SetPixel(opaque, 0, 0, {1, 2, 3, 255});
  const TBytes plain = Write(opaque);
  EXPECT_EQ(Le32At(plain, 14), 40u);
  EXPECT_EQ(Le32At(plain, 30), 0u) << "uncompressed";
  EXPECT_EQ(TBytes(plain.begin() + 54, plain.begin() + 58), (TBytes{1, 2, 3, 0}));
}

// Files with a width but no rows, or rows of no pixels, hold no pixel data,
// whatever follows the headers: the reader reads zero bytes into an empty
// buffer (found by fuzzing: the empty buffer has no address, which must not
// reach memcpy while the stream still has bytes to give).
TEST(BmpFormat, FilesWithoutPixelDataReadAsEmptyBitmaps) {
  const struct {
    const char* Name;
    TBmpLayout Layout;
  } cases[] = {
      {"NoRows24", {.Width = 3, .Height = 0}},
      {"NoRows32ThenMoreBytes", {.Width = 3, .Height = 0, .BitCount = 32, .Rows = {{1, 2, 3, 4}}}},
      {"NoColumnsTopDownThenMoreBytes",
       {.Width = 0, .Height = -2, .BitCount = 32, .Compression = 3, .Masks = {0xFF, 0xFF00, 0xFF0000}, .Rows = {{7}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap bitmap;
    Read(BmpFile(c.Layout), bitmap);
    EXPECT_TRUE(bitmap.Empty());
  }
}

TEST(BmpFormat, TopDownAndBottomUpFilesGiveTheSameBitmap) {
  TBmpLayout layout{.Width = 2, .Height = 2, .Rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}};
  TBitmap bottomUp, topDown;
  Read(BmpFile(layout), bottomUp);
  layout.Height = -2;
  Read(BmpFile(layout), topDown);
  EXPECT_EQ(AllPixels(bottomUp), AllPixels(topDown));
  EXPECT_EQ(PixelAt(topDown, 0, 0), (TPixel{1, 2, 3, 255})) << "row 0 is the top row";
  EXPECT_EQ(PixelAt(topDown, 1, 1), (TPixel{10, 11, 12, 255}));
}

// A bitmap embedded in a longer stream (a stored form's data) has its
// offsets counted from its own start.
TEST(BmpFormat, ReadsFromTheStreamsPosition) {
  TBytes bytes = {0xAA, 0xBB, 0xCC};
  pictest::Append(bytes, BmpFile({.Width = 1, .Height = 1, .Rows = {{9, 8, 7}}}));
  TMemoryStream stream(bytes);
  stream.SetPosition(3);
  TBitmap bitmap;
  ReadBmp(stream, bitmap);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (TPixel{9, 8, 7, 255}));
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(bytes.size()));
}

struct TPaletteCase {
  const char* Name;
  uint16_t BitCount;
  uint32_t ColorsUsed;
  TBytes Row;  // one packed row of 4 pixels
};

class BmpPalette : public testing::TestWithParam<TPaletteCase> {};

// Palette 0x112233, 0x445566, 0x778899; pixel indices 0, 1, 2 and 3, where
// 3 lies past the palette (of 3 entries, or of all entries unset) and reads
// as black.
TEST_P(BmpPalette, ExpandsTo24Bit) {
  const TPaletteCase& c = GetParam();
  std::vector<uint32_t> palette = {0x112233, 0x445566, 0x778899};
  if (!c.ColorsUsed) palette.resize(size_t{1} << c.BitCount, 0);
  TBitmap bitmap;
  Read(BmpFile({.Width = 4,
                .Height = 1,
                .BitCount = c.BitCount,
                .Palette = palette,
                .ColorsUsed = c.ColorsUsed,
                .Rows = {c.Row}}),
       bitmap);
  ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (TPixel{0x33, 0x22, 0x11, 255}));
  EXPECT_EQ(PixelAt(bitmap, 1, 0), (TPixel{0x66, 0x55, 0x44, 255}));
  EXPECT_EQ(PixelAt(bitmap, 2, 0), (TPixel{0x99, 0x88, 0x77, 255}));
  EXPECT_EQ(PixelAt(bitmap, 3, 0), (TPixel{0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpPalette,
                         testing::Values(TPaletteCase{"Bits8", 8, 3, {0, 1, 2, 3}},
                                         TPaletteCase{"Bits8FullPalette", 8, 0, {0, 1, 2, 3}},
                                         TPaletteCase{"Bits4", 4, 3, {0x01, 0x23}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// One bit per pixel, the first pixel in the byte's highest bit; a row of
// nine pixels spills into a second byte.
TEST(BmpFormat, OneBitImagesUseTheirTwoColours) {
  TBitmap bitmap;
  Read(BmpFile({.Width = 9, .Height = 1, .BitCount = 1, .Palette = {0x000000, 0xFFFFFF}, .Rows = {{0b10000001, 0x80}}}),
       bitmap);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (TPixel{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(bitmap, 1, 0), (TPixel{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(bitmap, 7, 0), (TPixel{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(bitmap, 8, 0), (TPixel{255, 255, 255, 255})) << "the ninth pixel is in the second byte";
}

struct TMaskCase {
  const char* Name;
  uint32_t HeaderSize;
  uint32_t Compression;
  std::vector<uint32_t> Masks;  // red, green, blue[, alpha]
  TBytes Pixel;                 // one stored pixel
  TPixel Expected;
  TAlphaFormat Alpha;
};

class BmpMasks : public testing::TestWithParam<TMaskCase> {};

TEST_P(BmpMasks, ReadsChannelsWhereTheMasksSay) {
  const TMaskCase& c = GetParam();
  TBitmap bitmap;
  Read(BmpFile({.HeaderSize = c.HeaderSize,
                .Width = 1,
                .Height = 1,
                .BitCount = 32,
                .Compression = c.Compression,
                .Masks = c.Masks,
                .Rows = {c.Pixel}}),
       bitmap);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(bitmap.AlphaFormat(), c.Alpha);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), c.Expected);
}

// Stored bytes are little-endian words: bytes {1, 2, 3, 4} are 0x04030201.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpMasks,
    testing::Values(
        // The fourth byte of a plain file is alpha only when some pixel uses it.
        TMaskCase{
            "PlainZeroFourthByteIsOpaque", 40, 0, {}, {10, 20, 30, 0}, {10, 20, 30, 255}, TAlphaFormat::afIgnored},
        TMaskCase{"PlainFourthByteIsAlpha",
                  40,
                  0,
                  {},
                  {200, 100, 50, 128},
                  {100, 50, 25, 128},
                  TAlphaFormat::afPremultiplied},
        TMaskCase{"MasksAfterShortHeader",
                  40,
                  3,
                  {0x000000FF, 0x0000FF00, 0x00FF0000},
                  {10, 20, 30, 99},
                  {30, 20, 10, 255},
                  TAlphaFormat::afIgnored},
        TMaskCase{"AlphaMaskInLongHeader",
                  124,
                  3,
                  {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                  {0, 0, 255, 51},
                  {0, 0, 51, 51},
                  TAlphaFormat::afPremultiplied},
        TMaskCase{"AlphaBitFieldsAfterShortHeader",
                  40,
                  6,
                  {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
                  {255, 0, 0, 255},
                  {0, 0, 255, 255},
                  TAlphaFormat::afPremultiplied},
        // Five bits of red, six of green, five of blue in the low half: full
        // channels scale to 255.
        TMaskCase{"NarrowMasksScaleUp",
                  108,
                  3,
                  {0xF800, 0x07E0, 0x001F, 0},
                  {0xFF, 0xFF, 0, 0},
                  {255, 255, 255, 255},
                  TAlphaFormat::afIgnored}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TRefusal {
  const char* Name;
  TBytes File;
};

TBytes Valid24() { return BmpFile({.Width = 2, .Height = 2, .Rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}}); }

TBytes WithWord(TBytes File, size_t At, uint32_t Value) {
  for (int i = 0; i < 4; ++i) File[At + i] = static_cast<uint8_t>(Value >> (8 * i));
  return File;
}

std::vector<TRefusal> Refusals() {
  const TBytes valid = Valid24();
  return {
      {"NotBm",
       [&] {
         TBytes f = valid;
         f[0] = 'P';
         return f;
       }()},
      {"CoreHeader", WithWord(valid, 14, 12)},
      {"TwoPlanes", BmpFile({.Width = 1, .Height = 1, .Planes = 2, .Rows = {{0, 0, 0}}})},
      {"NegativeWidth", BmpFile({.Width = -1, .Height = 1, .Rows = {}})},
      {"TooWide", WithWord(valid, 18, 16385)},
      {"TooTall", WithWord(valid, 22, static_cast<uint32_t>(-16385))},
      // No rows, but rows of an absurd width (found by fuzzing: the row
      // length overflowed when the empty bitmap was laid out).
      {"TooWideWithoutRows", BmpFile({.Width = 671088643, .Height = 0, .BitCount = 32})},
      {"TooTallWithoutColumns", BmpFile({.Width = 0, .Height = -16385})},
      {"MostNegativeHeight", WithWord(valid, 22, static_cast<uint32_t>(INT32_MIN))},
      {"SixteenBits", BmpFile({.Width = 1, .Height = 1, .BitCount = 16, .Rows = {{0, 0}}})},
      {"RunLength", BmpFile({.Width = 1, .Height = 1, .BitCount = 8, .Compression = 1, .Palette = {0}, .Rows = {{0}}})},
      {"BitFieldsWith24Bits",
       BmpFile({.Width = 1, .Height = 1, .Compression = 3, .Masks = {1, 2, 4}, .Rows = {{0, 0, 0}}})},
      {"EmptyColourMask", BmpFile({.Width = 1,
                                   .Height = 1,
                                   .BitCount = 32,
                                   .Compression = 3,
                                   .Masks = {0xFF, 0, 0xFF0000},
                                   .Rows = {{0, 0, 0, 0}}})},
      {"PaletteTooLong", BmpFile({.Width = 1,
                                  .Height = 1,
                                  .BitCount = 4,
                                  .Palette = std::vector<uint32_t>(17),
                                  .ColorsUsed = 17,
                                  .Rows = {{0}}})},
      {"PixelsInsideHeaders", BmpFile({.Width = 2, .Height = 2, .Rows = {{}, {}}, .OffBits = 20})},
      {"PixelsBeyondFile", WithWord(valid, 10, 100000)},
      {"LastRowCutShort", pictest::Prefix(valid, valid.size() - 1)},
      {"FileHeaderCutShort", pictest::Prefix(valid, 10)},
      // A small file claiming a huge picture must not be allocated.
      {"HugeClaimSmallFile", WithWord(WithWord(valid, 18, 16384), 22, 16384)},
  };
}

class BmpRefusal : public testing::TestWithParam<TRefusal> {};

// The bitmap read into keeps its size, pixels and listeners' peace.
TEST_P(BmpRefusal, RaisesAndLeavesTheBitmapAlone) {
  TBitmap bitmap(1, 1, TPixelFormat::pf24bit);
  SetPixel(bitmap, 0, 0, {5, 6, 7, 255});
  int changes = 0;
  bitmap.OnChange = [&](TObject*) { ++changes; };
  EXPECT_THROW(Read(GetParam().File, bitmap), EInvalidGraphic);
  EXPECT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (TPixel{5, 6, 7, 255}));
  EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(BrokenFiles, BmpRefusal, testing::ValuesIn(Refusals()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Every way a file can be cut short is refused cleanly; the sanitizers in
// the test build catch any read past the data.
TEST(BmpFormat, RefusesEveryPrefixOfAValidFile) {
  const TBytes files[] = {
      BmpFile({.Width = 3,
               .Height = 2,
               .BitCount = 4,
               .Palette = {0xFF0000, 0x00FF00},
               .ColorsUsed = 2,
               .Rows = {{0x01, 0x00}, {0x10, 0x10}}}),
      BmpFile({.HeaderSize = 124,
               .Width = 2,
               .Height = -1,
               .BitCount = 32,
               .Compression = 3,
               .Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
               .Rows = {{1, 2, 3, 4, 5, 6, 7, 8}}}),
  };
  for (const TBytes& file : files) {
    TBitmap whole;
    ASSERT_NO_THROW(Read(file, whole));
    for (size_t n = 0; n < file.size(); ++n) {
      TBitmap bitmap;
      EXPECT_THROW(Read(pictest::Prefix(file, n), bitmap), EInvalidGraphic) << n << " of " << file.size() << " bytes";
    }
  }
}

}  // namespace
