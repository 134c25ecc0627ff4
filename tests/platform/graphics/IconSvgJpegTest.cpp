// Icons (choosing among their sizes), vector pictures (rendered at their
// own size or at one set), and JPEG photographs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PictureTestFiles.h"
#include "platform/core/Stream.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/SvgImage.h"

using pictest::BitmapIconEntry;
using pictest::IconFile;
using pictest::TBytes;
using pictest::TIconEntryData;

namespace {

using pictest::PrintTo;

// Loads icons, SVG documents and a JPEG from byte buffers built by the picture test helpers, then
// checks size, pixels, saved bytes and refusals. Load reads any graphic type from a memory stream
// and Saved writes one back, so a round trip compares Saved(*Load<T>(bytes)) with bytes. IconFile
// assembles icon files entry by entry, which lets table-driven cases vary entry order, size and
// depth. Refusal tests load a good picture into the same object first, so they can check that a
// refused file leaves it untouched.
template <class T>
std::unique_ptr<T> Load(const TBytes& Bytes) {
  auto graphic = std::make_unique<T>();
  TMemoryStream stream(Bytes);
  graphic->LoadFromStream(stream);
  return graphic;
}

TBytes Saved(const TGraphic& Graphic) {
  TMemoryStream stream;
  Graphic.SaveToStream(stream);
  return stream.Bytes();
}

// A PNG of one colour, as icon files embed them.
TIconEntryData PngIconEntry(int Size, uint32_t PremultipliedArgb) {
  TRawImage raw;
  raw.Width = raw.Height = Size;
  raw.Pixels.assign(static_cast<size_t>(Size) * Size, PremultipliedArgb);
  // The entry is declared 32 bits deep and carries the bytes that TPngImage saves for the
  // one-colour raw image.
  return {Size, Size, 32, Saved(TPngImage::FromRawImage(raw))};
}

// ---------------------------------------------------------------- icons

struct TIconCase {
  const char* Name;
  std::vector<TIconEntryData> Entries;
  int Size;      // of the image shown
  TRgba Colour;  // of its pixel (1, 1)
};

// Bitmap entries here take size, bit depth and red, green, blue. LargestLast and LargestFirst show
// that entry order does not matter. DeeperOfEqualSize shows the 32-bit blue winning over the
// 24-bit green of the same 32 x 32 size.
std::vector<TIconCase> IconCases() {
  const auto red16 = BitmapIconEntry(16, 32, 255, 0, 0);
  const auto blue32 = BitmapIconEntry(32, 32, 0, 0, 255);
  const auto green32Rgb = BitmapIconEntry(32, 24, 0, 255, 0);
  // In PngInside, 0x80400000 is alpha 0x80 (128) with premultiplied red 0x40 (64). Undoing the
  // premultiplication gives 64 * 255 / 128 = 127.5, which rounds to 128, hence {128, 0, 0, 128}.
  // In HalfTransparent, the sixth argument sets alpha 51, and Pixel reports the colour
  // unpremultiplied.
  return {
      {"LargestLast", {red16, blue32}, 32, {0, 0, 255, 255}},
      {"LargestFirst", {blue32, red16}, 32, {0, 0, 255, 255}},
      {"DeeperOfEqualSize", {green32Rgb, blue32, red16}, 32, {0, 0, 255, 255}},
      {"PngInside", {red16, PngIconEntry(48, 0x80400000)}, 48, {128, 0, 0, 128}},
      {"HalfTransparent", {BitmapIconEntry(16, 32, 0, 255, 0, 51)}, 16, {0, 255, 0, 51}},
  };
}

class IconChoice : public testing::TestWithParam<TIconCase> {};

TEST_P(IconChoice, ShowsTheLargestImage) {
  const TIconCase& c = GetParam();
  const auto icon = Load<TIcon>(IconFile(c.Entries));
  EXPECT_EQ(icon->Width(), c.Size);
  EXPECT_EQ(icon->Height(), c.Size);
  EXPECT_EQ(icon->Pixel(1, 1), c.Colour);
  // Sizes() follows file order without sorting, as LargestFirst expects 32 listed before 16.
  ASSERT_EQ(icon->Sizes().size(), c.Entries.size());
  for (size_t i = 0; i < c.Entries.size(); ++i)
    EXPECT_EQ(icon->Sizes()[i], (TSize{c.Entries[i].Width, c.Entries[i].Height}));
  EXPECT_FALSE(icon->IsCursor());
}

INSTANTIATE_TEST_SUITE_P(Files, IconChoice, testing::ValuesIn(IconCases()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Without an alpha channel the mask says which pixels are transparent.
TEST(Icon, MaskMakesPixelsOfOpaqueImagesTransparent) {
  // The 24-bit entry has no alpha channel. The points (0, 0) and (15, 3) are set in its mask, and
  // those two read back with alpha 0 while (1, 0) stays opaque yellow.
  const auto icon = Load<TIcon>(IconFile({BitmapIconEntry(16, 24, 255, 255, 0, 255, {{0, 0}, {15, 3}})}));
  EXPECT_EQ(icon->Pixel(0, 0).A, 0);
  EXPECT_EQ(icon->Pixel(15, 3).A, 0);
  EXPECT_EQ(icon->Pixel(1, 0), (TRgba{255, 255, 0, 255}));
}

TEST(Icon, CursorFilesLoadToo) {
  // The final argument 2 is the icon file type that marks a cursor.
  const auto cursor = Load<TIcon>(IconFile({BitmapIconEntry(16, 32, 9, 8, 7)}, 2));
  EXPECT_TRUE(cursor->IsCursor());
  EXPECT_EQ(cursor->Pixel(5, 5), (TRgba{9, 8, 7, 255}));
}

TEST(Icon, SavingKeepsEverySize) {
  const TBytes file = IconFile({BitmapIconEntry(16, 32, 255, 0, 0), BitmapIconEntry(32, 32, 0, 0, 255)});
  const auto icon = Load<TIcon>(file);
  // Both the loaded icon and its Assign copy save back to the original two-entry bytes, and their
  // Image() values compare equal.
  EXPECT_EQ(Saved(*icon), file);
  TIcon copy;
  copy.Assign(icon.get());
  EXPECT_EQ(Saved(copy), file);
  EXPECT_EQ(copy.Image(), icon->Image());
}

// The application-icon loader's images become icons that save and load
// back exactly.
TEST(Icon, IconFromMemorySavesAndLoadsBack) {
  TRawImage raw;
  raw.Width = 20;
  raw.Height = 10;
  // Pixel i has alpha i and red, green and blue of i/2, i/3 and i/4, so each colour stays at or
  // below its alpha. For example, i = 199 gives 199, 99, 66 and 49.
  for (int i = 0; i < 200; ++i) {
    const uint32_t a = static_cast<uint32_t>(i);
    raw.Pixels.push_back((a << 24) | ((a / 2) << 16) | ((a / 3) << 8) | (a / 4));
  }
  const TIcon made = TIcon::FromRawImage(raw);
  EXPECT_EQ(made.Width(), 20);
  const auto loaded = Load<TIcon>(Saved(made));
  EXPECT_EQ(loaded->Sizes(), (std::vector<TSize>{{20, 10}}));
  EXPECT_EQ(loaded->Image(), made.Image());

  TRawImage tooLarge;
  tooLarge.Width = 257;
  tooLarge.Height = 1;
  tooLarge.Pixels.assign(257, 0xFF000000);
  TMemoryStream out;
  // FromRawImage accepts the 257-pixel width, and only saving throws. An icon directory entry can
  // describe a width of at most 256.
  EXPECT_THROW(TIcon::FromRawImage(tooLarge).SaveToStream(out), EInvalidGraphicOperation);
}

TEST(Icon, ImageOutsideTheFileIsRefused) {
  TBytes file = IconFile({BitmapIconEntry(16, 32, 1, 2, 3)});
  file[6 + 12] = 0xF0;  // the image's offset, moved so that the image runs past the end
  // The good icon with colour 4, 5, 6 is loaded first, so the final check can show that the
  // refused load kept its pixels.
  const auto icon = Load<TIcon>(IconFile({BitmapIconEntry(16, 32, 4, 5, 6)}));
  TMemoryStream stream(file);
  EXPECT_THROW(icon->LoadFromStream(stream), EInvalidGraphic);
  EXPECT_EQ(icon->Pixel(0, 0), (TRgba{4, 5, 6, 255}));
}

// ---------------------------------------------------------------- SVG

std::unique_ptr<TSvgImage> LoadSvg(const std::string& Text) { return Load<TSvgImage>(pictest::Text(Text)); }

TEST(SvgImage, RendersAtItsNaturalSize) {
  const auto svg = LoadSvg(pictest::TwoSquaresSvg());
  EXPECT_EQ(svg->Width(), 20);
  EXPECT_EQ(svg->Height(), 10);
  EXPECT_EQ(svg->NaturalWidth(), 20);
  EXPECT_EQ(svg->NaturalHeight(), 10);
  EXPECT_EQ(svg->Pixel(2, 5), (TRgba{255, 0, 0, 255}));
  const TRgba right = svg->Pixel(15, 5);
  EXPECT_EQ(right.B, 255);
  // The right square is partly transparent, and its alpha is checked to within 1 of 128 to allow
  // for rounding.
  EXPECT_NEAR(right.A, 128, 1);
  // Saving writes back the document text, not a rendering.
  EXPECT_EQ(Saved(*svg), pictest::Text(pictest::TwoSquaresSvg()));
}

// A set size renders the document afresh: the squares' shared edge stays
// sharp at twice the size, where stretching pixels would blur it.
TEST(SvgImage, SetSizeRendersAgain) {
  const auto svg = LoadSvg(pictest::TwoSquaresSvg());
  int changes = 0;
  svg->OnChange = [&](TObject*) { ++changes; };
  // Doubling 20 x 10 to 40 x 20 moves the squares' shared edge from x = 10 to x = 20, so column 19
  // is still red and column 20 is already blue.
  svg->SetSize(40, 20);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(svg->Width(), 40);
  EXPECT_EQ(svg->Height(), 20);
  EXPECT_EQ(svg->NaturalWidth(), 20);
  EXPECT_EQ(svg->Pixel(19, 10), (TRgba{255, 0, 0, 255}));
  EXPECT_EQ(svg->Pixel(20, 10).R, 0);
  EXPECT_EQ(svg->Pixel(20, 10).B, 255);

  // A size of 0 x 0 returns to the natural 20 x 10, and this also counts as a change.
  svg->SetSize(0, 0);
  EXPECT_EQ(svg->Width(), 20);
  EXPECT_EQ(changes, 2);
}

// Set before loading, the size applies to the document loaded; a size of
// other proportions centres the drawing.
TEST(SvgImage, SizeSetBeforeLoadingIsUsed) {
  TSvgImage svg;
  // The request is kept while the image is empty and applied at load. 20 x 10 fitted into 40 x 40
  // becomes 40 x 20, centred with (40 - 20) / 2 = 10 empty rows above and below, so rows 10 to 29
  // hold the drawing.
  svg.SetSize(40, 40);
  EXPECT_TRUE(svg.Empty());
  TMemoryStream stream(pictest::Text(pictest::TwoSquaresSvg()));
  svg.LoadFromStream(stream);
  EXPECT_EQ(svg.Width(), 40);
  EXPECT_EQ(svg.Height(), 40);
  EXPECT_EQ(svg.Pixel(5, 5).A, 0) << "above the drawing";
  EXPECT_EQ(svg.Pixel(5, 20), (TRgba{255, 0, 0, 255}));
  EXPECT_EQ(svg.Pixel(5, 35).A, 0) << "below the drawing";
}

TEST(SvgImage, UnusableSizesAreRefused) {
  const auto svg = LoadSvg(pictest::TwoSquaresSvg());
  // Negative sizes, a zero in only one dimension and a width of 16385 are all refused, while 0 x 0
  // alone is accepted. After each refusal the width and RequestedSize are unchanged.
  for (auto [w, h] : {std::pair{-1, 5}, {5, 0}, {0, 5}, {16385, 10}}) {
    EXPECT_THROW(svg->SetSize(w, h), EInvalidGraphicOperation) << w << "x" << h;
    EXPECT_EQ(svg->Width(), 20);
    EXPECT_EQ(svg->RequestedSize(), (TSize{0, 0}));
  }
}

struct TSvgDocument {
  const char* Name;
  std::string Text;
  bool Loads;
};

class SvgDocuments : public testing::TestWithParam<TSvgDocument> {};

TEST_P(SvgDocuments, TheRootElementDecides) {
  const TSvgDocument& d = GetParam();
  TSvgImage svg;
  TMemoryStream stream(pictest::Text(d.Text));
  if (d.Loads) {
    ASSERT_NO_THROW(svg.LoadFromStream(stream));
    EXPECT_EQ(svg.Width(), 8);
  } else {
    // A refused document leaves the image empty.
    EXPECT_THROW(svg.LoadFromStream(stream), EInvalidGraphic);
    EXPECT_TRUE(svg.Empty());
  }
}

// Square completes an opening tag with an 8 x 8 size, so every accepted case reports Width 8.
const std::string Square = "width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\"/>";

// Only an svg root is accepted. A byte order mark, an XML declaration, a doctype and a namespace
// prefix are all allowed. Svg appearing only in a comment, svg nested in html, an unclosed root
// and an empty document are all refused.
INSTANTIATE_TEST_SUITE_P(
    Roots, SvgDocuments,
    testing::Values(
        TSvgDocument{"Plain", "<svg xmlns=\"http://www.w3.org/2000/svg\" " + Square + "</svg>", true},
        TSvgDocument{
            "ByteOrderMarkAndDoctype",
            "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
            "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                Square + "</svg>",
            true},
        TSvgDocument{"NamespacePrefix", "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" " + Square + "</s:svg>", true},
        TSvgDocument{"SvgOnlyInAComment", "<!-- <svg> --><html " + Square + "</html>", false},
        TSvgDocument{"HtmlAroundSvg", "<html><svg xmlns=\"http://www.w3.org/2000/svg\" " + Square + "</svg></html>",
                     false},
        TSvgDocument{"Unclosed", "<svg xmlns=\"http://www.w3.org/2000/svg\" " + Square, false},
        TSvgDocument{"Empty", "", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------- JPEG

TEST(JpegImage, DecodesAndSavesTheFileUnchanged) {
  const TBytes file = pictest::GreyJpeg();
  const auto jpeg = Load<TJPEGImage>(file);
  EXPECT_EQ(jpeg->Width(), 1);
  EXPECT_EQ(jpeg->Height(), 1);
  EXPECT_TRUE(jpeg->Grayscale());
  EXPECT_FALSE(jpeg->ProgressiveEncoding());
  EXPECT_EQ(jpeg->Pixel(0, 0), (TRgba{200, 200, 200, 255}));
  EXPECT_EQ(Saved(*jpeg), file);

  TBytes trailing = file;
  trailing.insert(trailing.end(), {'x', 'y', 'z'});
  EXPECT_EQ(Load<TJPEGImage>(trailing)->Width(), 1) << "bytes after the end marker are ignored";
}

// The decoder would paint a picture cut short grey to its end and call it
// fine; the missing end marker gives it away.
TEST(JpegImage, FileWithoutItsEndIsRefused) {
  const TBytes file = pictest::GreyJpeg();
  const auto jpeg = Load<TJPEGImage>(file);
  // Dropping the last two bytes removes the end-of-image marker. The refused load leaves the
  // earlier picture's width and saved bytes as they were.
  TMemoryStream cut(pictest::Prefix(file, file.size() - 2));
  EXPECT_THROW(jpeg->LoadFromStream(cut), EInvalidGraphic);
  EXPECT_EQ(jpeg->Width(), 1);
  EXPECT_EQ(Saved(*jpeg), file);
}

}  // namespace
