// PNG pictures: pixels with straight alpha, what the header chunks say,
// palette images with transparency, and files refused for their chunks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PictureTestFiles.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/PngImage.h"

using pictest::PngFile;
using pictest::PngHeader;
using pictest::TBytes;

namespace {

using pictest::PrintTo;

// Loads bytes into a fresh TPngImage; a refused file raises out of here, so refusal tests load
// into an image of their own instead.
std::unique_ptr<TPngImage> LoadPng(const TBytes& Bytes) {
  auto png = std::make_unique<TPngImage>();
  TMemoryStream stream(Bytes);
  png->LoadFromStream(stream);
  return png;
}

// The bytes the graphic's saver writes, for comparing saved files byte by byte.
TBytes Saved(const TGraphic& Graphic) {
  TMemoryStream stream;
  Graphic.SaveToStream(stream);
  return stream.Bytes();
}

// Packs one pixel with alpha in the top byte, then red, green and blue, as the TRawImage pixels
// here are written.
uint32_t Argb(uint32_t A, uint32_t R, uint32_t G, uint32_t B) { return (A << 24) | (R << 16) | (G << 8) | B; }

// Premultiplied pixels from the icon loader become straight ones, survive
// saving and loading unchanged, and keep their alpha in AlphaScanline.
TEST(PngImage, AlphaImageFromMemorySurvivesSaving) {
  TRawImage raw;
  raw.Width = 3;
  raw.Height = 2;
  raw.Pixels = {Argb(255, 10, 20, 30), Argb(128, 64, 0, 128),  Argb(0, 0, 0, 0),
                Argb(1, 1, 0, 0),      Argb(254, 254, 100, 0), Argb(64, 32, 16, 8)};
  const TPngImage made = TPngImage::FromRawImage(raw);
  // Straight values are the premultiplied ones times 255 / alpha, rounded: 64 x 255 / 128 = 127.5
  // gives 128, and 128 becomes 255. At alpha 1 a red of 1 becomes 255; at alpha 64 the values 32,
  // 16 and 8 become 128, 64 and 32.
  EXPECT_EQ(made.Pixel(1, 0), (TRgba{128, 0, 255, 128})) << "premultiplied 64 at alpha 128 is straight 128";
  EXPECT_EQ(made.Pixel(0, 1), (TRgba{255, 0, 0, 1}));
  EXPECT_EQ(made.Pixel(2, 1), (TRgba{128, 64, 32, 64}));

  // The loaded copy's facts show the saver writes 8-bit RGBA without a palette.
  const TBytes file = Saved(made);
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(TBytes(file.begin(), file.begin() + 4), (TBytes{0x89, 'P', 'N', 'G'}));
  const auto loaded = LoadPng(file);
  EXPECT_EQ(loaded->ColorType(), TPngImage::ctTrueColorAlpha);
  EXPECT_EQ(loaded->BitDepth(), 8);
  EXPECT_TRUE(loaded->HasTransparency());
  EXPECT_FALSE(loaded->HasPalette());
  EXPECT_EQ(loaded->Image(), made.Image());
  // Premultiplying the straight pixels again must give back all six packed values exactly, fully
  // transparent and alpha-1 pixels included.
  EXPECT_EQ(loaded->Image().ToRawImage().Pixels, raw.Pixels) << "premultiplying again gives the loader's pixels";
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(loaded->AlphaScanline(y)[x], made.Pixel(x, y).A) << x << "," << y;
}

TEST(PngImage, PaletteImageWithTransparency) {
  const TBytes file = pictest::PalettePng();
  const auto png = LoadPng(file);
  EXPECT_EQ(png->Width(), 4);
  EXPECT_EQ(png->Height(), 2);
  EXPECT_EQ(png->ColorType(), TPngImage::ctIndexed);
  EXPECT_EQ(png->BitDepth(), 2);
  EXPECT_TRUE(png->HasPalette());
  EXPECT_TRUE(png->HasTransparency());

  // tRNS gives alphas 255, 128 and 0 to the first three entries; white has no tRNS entry and so
  // stays opaque.
  const TRgba palette[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {255, 255, 255, 255}};
  ASSERT_EQ(png->PaletteCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(png->PaletteEntry(i), palette[i]) << "entry " << i;
  // The packed row bytes 0b00011011 and 0b11100100 are read two bits per pixel from the high end.
  const int indices[2][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(png->PaletteIndex(x, y), indices[y][x]) << x << "," << y;
      EXPECT_EQ(png->Pixel(x, y), palette[indices[y][x]]) << x << "," << y;
      EXPECT_EQ(png->AlphaScanline(y)[x], palette[indices[y][x]].A);
    }
  // Saving keeps the file as it was, palette and bit depth included.
  EXPECT_EQ(Saved(*png), file);
}

// One header case: the file, the colour type and bit depth its header gives, whether transparency
// and interlacing are reported, and the top-left pixel.
struct TChunkCase {
  const char* Name;
  TBytes File;
  uint8_t ColorType;
  uint8_t BitDepth;
  bool Transparent;
  bool Interlaced;
  TRgba Pixel;  // at (0, 0)
};

// For colour type 0, tRNS holds one 16-bit grey level, here 77, so the first pixel (77) turns
// transparent while 78 would stay opaque. The 16-bit RGB case keeps each sample's high byte,
// 0x1234 giving 0x12.
std::vector<TChunkCase> ChunkCases() {
  using pictest::TPngChunk;
  return {
      {"Grey", PngFile(PngHeader(1, 1, 8, 0), {}, {{77}}), 0, 8, false, false, {77, 77, 77, 255}},
      // A grey level named by tRNS is fully transparent; others stay opaque.
      {"GreyWithTransparentLevel",
       PngFile(PngHeader(2, 1, 8, 0), {{"tRNS", {0, 77}}}, {{77, 78}}),
       0,
       8,
       true,
       false,
       {77, 77, 77, 0}},
      {"Rgb16Bit",
       PngFile(PngHeader(1, 1, 16, 2), {}, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}),
       2,
       16,
       false,
       false,
       {0x12, 0x56, 0x9A, 255}},
      {"GreyAlpha", PngFile(PngHeader(1, 1, 8, 4), {}, {{200, 100}}), 4, 8, true, false, {200, 200, 200, 100}},
      // A single pixel lies in the first of the seven interlace passes.
      {"Interlaced", PngFile(PngHeader(1, 1, 8, 6, 1), {}, {{1, 2, 3, 4}}), 6, 8, true, true, {1, 2, 3, 4}},
      // A palette chunk in a true-colour image is only a suggestion.
      {"RgbWithSuggestedPalette",
       PngFile(PngHeader(1, 1, 8, 2), {{"PLTE", {9, 9, 9}}}, {{4, 5, 6}}),
       2,
       8,
       false,
       false,
       {4, 5, 6, 255}},
  };
}

class PngChunks : public testing::TestWithParam<TChunkCase> {};

TEST_P(PngChunks, FactsAndPixelsAgree) {
  const TChunkCase& c = GetParam();
  const auto png = LoadPng(c.File);
  EXPECT_EQ(png->ColorType(), c.ColorType);
  EXPECT_EQ(png->BitDepth(), c.BitDepth);
  EXPECT_EQ(png->HasTransparency(), c.Transparent);
  EXPECT_EQ(png->Interlaced(), c.Interlaced);
  // None of these is a palette image, not even the file that carries a PLTE chunk.
  EXPECT_FALSE(png->HasPalette());
  EXPECT_EQ(png->Pixel(0, 0), c.Pixel);
  // An alpha row exists exactly when the image reports transparency.
  EXPECT_EQ(png->AlphaScanline(0) != nullptr, c.Transparent);
}

INSTANTIATE_TEST_SUITE_P(ColorTypes, PngChunks, testing::ValuesIn(ChunkCases()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The decoder skips an ancillary chunk whose checksum is wrong; the facts
// must not claim a transparency the pixels do not have.
TEST(PngImage, DamagedTransparencyChunkIsIgnoredLikeTheDecoderDoes) {
  TBytes file = pictest::PalettePng();
  const size_t trns = pictest::FindChunk(file, "tRNS");
  ASSERT_NE(trns, std::string::npos);
  file[trns + 8] ^= 0x01;  // the first alpha value, now disagreeing with the CRC
  const auto png = LoadPng(file);
  // The whole chunk is dropped, so entry 1 loses its alpha of 128, becomes opaque green, and no
  // alpha rows are kept.
  EXPECT_FALSE(png->HasTransparency());
  EXPECT_EQ(png->PaletteEntry(1).A, 255);
  EXPECT_EQ(png->Pixel(1, 0), (TRgba{0, 255, 0, 255}));
  EXPECT_EQ(png->AlphaScanline(0), nullptr);
}

struct TBrokenPng {
  const char* Name;
  TBytes File;
};

// Flips every bit of one byte in a copy of the file.
TBytes Corrupt(TBytes File, size_t At) {
  File[At] ^= 0xFF;
  return File;
}

std::vector<TBrokenPng> BrokenPngs() {
  const TBytes valid = PngFile(PngHeader(2, 1, 8, 2), {}, {{1, 2, 3, 4, 5, 6}});
  const size_t idat = pictest::FindChunk(valid, "IDAT");
  const size_t iend = pictest::FindChunk(valid, "IEND");
  TBytes chunkTooLong = valid;
  chunkTooLong[idat] = 0x7F;  // an IDAT length of about two gigabytes
  TBytes noHeader = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A file whose first chunk is IDAT: the header chunk must come first.
  pictest::PngChunk(noHeader, "IDAT", {});
  pictest::PngChunk(noHeader, "IEND", {});
  TBytes noData = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  pictest::PngChunk(noData, "IHDR", PngHeader(1, 1, 8, 0));
  pictest::PngChunk(noData, "IEND", {});
  // Right checksum, wrong content (a reserved block type): only the decoder can tell.
  TBytes damagedData = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  pictest::PngChunk(damagedData, "IHDR", PngHeader(1, 1, 8, 0));
  pictest::PngChunk(damagedData, "IDAT", {0x78, 0x01, 0x07, 0xFF, 0xFF});
  pictest::PngChunk(damagedData, "IEND", {});
  // 8 + 8 + 13 skips the signature, IHDR's length and type and its 13 data bytes, landing on its
  // CRC. Depth 4 is not allowed for colour type 2. Nine PLTE bytes are three entries, more than a
  // 1-bit depth can index. The last file claims 2x2 but holds one row.
  return {
      {"Signature", Corrupt(valid, 1)},
      {"HeaderNotFirst", noHeader},
      {"HeaderChecksum", Corrupt(valid, 8 + 8 + 13)},
      {"ZeroWidth", PngFile(PngHeader(0, 1, 8, 2), {}, {})},
      {"TooWide", PngFile(PngHeader(16385, 1, 8, 0), {}, {TBytes(16385)})},
      {"DepthForColourType", PngFile(PngHeader(1, 1, 4, 2), {}, {{0, 0}})},
      {"PaletteImageWithoutPalette", PngFile(PngHeader(1, 1, 8, 3), {}, {{0}})},
      {"PaletteLargerThanDepth", PngFile(PngHeader(1, 1, 1, 3), {{"PLTE", TBytes(9, 0)}}, {{0}})},
      {"ChunkLongerThanFile", chunkTooLong},
      {"EndChunkMissing", pictest::Prefix(valid, iend)},
      {"NoImageData", noData},
      {"ImageDataDamaged", damagedData},
      {"ImageDataTooShort", PngFile(PngHeader(2, 2, 8, 2), {}, {{1, 2, 3, 4, 5, 6}})},
  };
}

class PngRefusal : public testing::TestWithParam<TBrokenPng> {};

// The image first holds a valid 1x1 true-colour pixel (7, 8, 9). After the refusal, its size,
// colour type, pixel and saved bytes must all be unchanged, with no change raised.
TEST_P(PngRefusal, RaisesAndKeepsThePicture) {
  TBytes good = PngFile(PngHeader(1, 1, 8, 2), {}, {{7, 8, 9}});
  const auto png = LoadPng(good);
  int changes = 0;
  png->OnChange = [&](TObject*) { ++changes; };
  TMemoryStream stream(GetParam().File);
  EXPECT_THROW(png->LoadFromStream(stream), EInvalidGraphic);
  EXPECT_EQ(png->Width(), 1);
  EXPECT_EQ(png->ColorType(), TPngImage::ctTrueColor);
  EXPECT_EQ(png->Pixel(0, 0), (TRgba{7, 8, 9, 255}));
  EXPECT_EQ(Saved(*png), good);
  EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(BrokenFiles, PngRefusal, testing::ValuesIn(BrokenPngs()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Pixel and Scanline are checked against the 2x1 size, palette calls raise on a true-colour image,
// and on the 4-entry palette image both entry 4 and column 4 are out of range.
TEST(PngImage, AccessOutsideThePictureOrItsPaletteRaises) {
  const auto rgb = LoadPng(PngFile(PngHeader(2, 1, 8, 2), {}, {{1, 2, 3, 4, 5, 6}}));
  EXPECT_THROW(rgb->Pixel(2, 0), EInvalidGraphicOperation);
  EXPECT_THROW(rgb->Pixel(0, -1), EInvalidGraphicOperation);
  EXPECT_THROW(rgb->Scanline(1), EInvalidGraphicOperation);
  EXPECT_THROW(rgb->PaletteIndex(0, 0), EInvalidGraphicOperation);
  EXPECT_THROW(rgb->PaletteEntry(0), EInvalidGraphicOperation);

  const auto indexed = LoadPng(pictest::PalettePng());
  EXPECT_THROW(indexed->PaletteEntry(4), EInvalidGraphicOperation);
  EXPECT_THROW(indexed->PaletteIndex(4, 0), EInvalidGraphicOperation);

  // An image that never loaded anything has nothing to save, so saving raises.
  TPngImage empty;
  TMemoryStream out;
  EXPECT_THROW(empty.SaveToStream(out), EInvalidGraphicOperation);
}

TEST(PngImage, AssignCopiesEverythingAndOnlyFromPngImages) {
  const auto source = LoadPng(pictest::PalettePng());
  TPngImage copy;
  int changes = 0;
  copy.OnChange = [&](TObject*) { ++changes; };
  // Assign raises OnChange once and copies enough to save the very same bytes, palette and bit
  // depth included.
  copy.Assign(source.get());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(copy.Image(), source->Image());
  EXPECT_EQ(copy.ColorType(), TPngImage::ctIndexed);
  EXPECT_EQ(copy.PaletteIndex(3, 0), 3);
  EXPECT_EQ(Saved(copy), pictest::PalettePng());

  // Loading into the source afterwards leaves the copy alone.
  TMemoryStream other(PngFile(PngHeader(1, 1, 8, 0), {}, {{1}}));
  // The copy owns its data: loading a 1x1 grey file into the source leaves the copy's width at 4.
  source->LoadFromStream(other);
  EXPECT_EQ(copy.Width(), 4);

  TBitmap bitmap;
  // Only a TPngImage is accepted, and a refused Assign leaves the copy as it was.
  EXPECT_THROW(copy.Assign(&bitmap), EConvertError);
  EXPECT_EQ(copy.Width(), 4);
}

}  // namespace
