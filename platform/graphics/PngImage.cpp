/*
 * Reads, checks, keeps and writes PNG pictures. Loading walks the file's chunks once to learn the
 * header facts and refuse damage, has the pixbuf codec decode the same bytes to straight RGBA,
 * then rebuilds palette indices and an alpha plane from those decoded pixels. The loaded bytes are
 * kept in FSource, so saving writes them back unchanged; only pictures made from raw images are
 * encoded afresh. Every change of pixels goes through SetPixels, which drops the cached
 * premultiplied bitmap that DrawBitmap rebuilds on the next draw.
 */
#include "platform/graphics/PngImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/pixbuf/PixbufCodec.h"

using namespace pixbuf;

namespace {

// Names the picture kind in the messages raised by the shared stream, size and codec helpers it is
// passed to.
const std::string What = "PNG image";

// Every structural refusal goes through here, so all of them share one message prefix.
[[noreturn]] void Fail(const std::string& Why) { throw EInvalidGraphic("Invalid PNG image: " + Why); }

// Table-driven CRC-32, in the form PNG chunks store it: the table is filled once on the first
// call, then each byte is folded in with one lookup and a shift, starting from and ending with all
// bits inverted.
uint32_t Crc32(TBytes Data) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : Data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Allowed bit depths for each colour type. An unknown colour type gives false, so ReadChunks
// refuses it with the same message as a bad depth; indexed at 16 bits or true colour at 4 bits is
// refused too.
bool ValidDepth(uint8_t ColorType, uint8_t Depth) {
  switch (ColorType) {
    case TPngImage::ctGrayscale:
      return Depth == 1 || Depth == 2 || Depth == 4 || Depth == 8 || Depth == 16;
    case TPngImage::ctIndexed:
      return Depth == 1 || Depth == 2 || Depth == 4 || Depth == 8;
    case TPngImage::ctTrueColor:
    case TPngImage::ctGrayscaleAlpha:
    case TPngImage::ctTrueColorAlpha:
      return Depth == 8 || Depth == 16;
    default:
      return false;
  }
}

// What the chunks of a PNG file say about its picture.
struct TPngFacts {
  int Width = 0;
  int Height = 0;
  uint8_t BitDepth = 0;
  uint8_t ColorType = 0;
  bool Interlaced = false;
  bool HasTrns = false;
  std::vector<TRgba> Palette;
};

// Walks the chunks from the signature to IEND. Every length is checked
// against the data before it is used, so a damaged file is refused here
// rather than half-decoded.
TPngFacts ReadChunks(TBytes Data) {
  static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (Data.size() < 8 || !std::equal(Signature, Signature + 8, Data.begin())) Fail("the PNG signature is missing");
  TPngFacts facts;
  bool seenHeader = false, seenData = false;
  size_t pos = 8;
  for (;;) {
    // Length, type and CRC need 12 bytes. The loop ends only at IEND or through Fail, so a file
    // that stops before IEND fails here.
    if (Data.size() - pos < 12) Fail("the file is cut short");
    const uint32_t length = Be32(Data, pos);
    // The length is checked against what remains after the 12 framing bytes before any subspan is
    // taken, so body and CRC always lie inside Data.
    if (length > 0x7FFFFFFFu || length > Data.size() - pos - 12) Fail("the file is cut short");
    const std::string type(reinterpret_cast<const char*>(Data.data() + pos + 4), 4);
    const TBytes body = Data.subspan(pos + 8, length);
    // Bit 5 of the first type letter being clear (an uppercase letter) marks a critical chunk:
    // IDAT is critical, tEXt is ancillary.
    const bool critical = !(static_cast<uint8_t>(type[0]) & 0x20);
    // The stored CRC follows the body and covers the type and body, but not the length.
    const bool intact = Crc32(Data.subspan(pos + 4, length + 4)) == Be32(Data, pos + 8 + length);
    // pos moves past length, type, body and CRC before any continue, so a skipped chunk is never
    // read again.
    pos += size_t{length} + 12;
    // The decoder refuses damaged critical chunks and skips damaged
    // ancillary ones; the facts follow it.
    if (!intact) {
      if (critical) Fail("the " + type + " chunk is damaged");
      continue;
    }
    if (!seenHeader) {
      // The first intact chunk must be a 13-byte IHDR: width, height, then one byte each for
      // depth, colour type, compression, filter and interlace.
      if (type != "IHDR" || length != 13) Fail("the file does not start with its header chunk");
      seenHeader = true;
      const uint32_t width = Be32(body, 0), height = Be32(body, 4);
      CheckImageSize(width, height, What);
      facts.Width = static_cast<int>(width);
      facts.Height = static_cast<int>(height);
      facts.BitDepth = body[8];
      facts.ColorType = body[9];
      if (!ValidDepth(facts.ColorType, facts.BitDepth))
        Fail("colour type " + std::to_string(facts.ColorType) + " with bit depth " + std::to_string(facts.BitDepth));
      if (body[10] != 0 || body[11] != 0 || body[12] > 1) Fail("unknown compression, filter or interlace method");
      facts.Interlaced = body[12] == 1;
    } else if (type == "IHDR") {
      Fail("a second header chunk");
    } else if (type == "PLTE") {
      // A palette holds whole three-byte entries, 1 to 256 of them; a later PLTE replaces an
      // earlier one.
      if (length == 0 || length % 3 != 0 || length > 3 * 256) Fail("a palette of " + std::to_string(length) + " bytes");
      // Palette entries must fit the index width: at bit depth 2 at most 4 entries fit, so a
      // 15-byte (5-entry) palette is refused.
      if (facts.ColorType == TPngImage::ctIndexed && length / 3 > (1u << facts.BitDepth))
        Fail("more palette entries than the bit depth can index");
      facts.Palette.clear();
      for (uint32_t i = 0; i < length; i += 3) facts.Palette.push_back({body[i], body[i + 1], body[i + 2], 255});
    } else if (type == "tRNS") {
      // A tRNS chunk the decoder finds invalid is ignored by it, so it is here too.
      if (facts.ColorType == TPngImage::ctIndexed) {
        // Alpha values apply to the first length entries, and the rest keep 255. A tRNS that comes
        // before PLTE finds an empty palette and is ignored.
        if (length > 0 && length <= facts.Palette.size()) {
          for (uint32_t i = 0; i < length; ++i) facts.Palette[i].A = body[i];
          facts.HasTrns = true;
        }
      } else if ((facts.ColorType == TPngImage::ctGrayscale && length == 2) ||
                 (facts.ColorType == TPngImage::ctTrueColor && length == 6)) {
        facts.HasTrns = true;
      }
    } else if (type == "IDAT") {
      seenData = true;
    } else if (type == "IEND") {
      break;
    }
  }
  if (!seenData) Fail("the file holds no image data");
  if (facts.ColorType == TPngImage::ctIndexed && facts.Palette.empty()) Fail("a palette image without a palette");
  if (facts.ColorType != TPngImage::ctIndexed) facts.Palette.clear();  // a suggested palette only
  return facts;
}

// Packs a colour and its alpha into one 32-bit key for the lookup map.
uint32_t Key(TRgba C) { return uint32_t{C.R} | (uint32_t{C.G} << 8) | (uint32_t{C.B} << 16) | (uint32_t{C.A} << 24); }

// The decoder gives colours, not indices; each colour is looked up in the
// palette again. A colour not in it (which a faithful decoder never gives)
// takes the nearest entry.
std::vector<uint8_t> PaletteIndices(const TRgbaImage& Image, const std::vector<TRgba>& Palette) {
  std::unordered_map<uint32_t, uint8_t> lookup;
  // Filled from the last entry back, so when two entries share colour and alpha the lower index
  // wins: if entries 2 and 5 are alike, both map to 2.
  for (size_t i = Palette.size(); i-- > 0;) lookup[Key(Palette[i])] = static_cast<uint8_t>(i);
  std::vector<uint8_t> indices;
  indices.reserve(static_cast<size_t>(Image.Width()) * static_cast<size_t>(Image.Height()));
  for (int y = 0; y < Image.Height(); ++y) {
    const uint8_t* p = Image.Row(y);
    for (int x = 0; x < Image.Width(); ++x, p += 4) {
      const TRgba c{p[0], p[1], p[2], p[3]};
      auto it = lookup.find(Key(c));
      if (it == lookup.end()) {
        // Nearest by squared distance over all four channels; the largest possible value, 4 x 255
        // x 255, fits an int. On a tie the lower index is kept.
        int best = 0, bestDistance = INT32_MAX;
        for (size_t i = 0; i < Palette.size(); ++i) {
          const int dr = c.R - Palette[i].R, dg = c.G - Palette[i].G, db = c.B - Palette[i].B, da = c.A - Palette[i].A;
          const int distance = dr * dr + dg * dg + db * db + da * da;
          if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
          }
        }
        // The chosen index is stored under this colour, so each stray colour is searched for only
        // once.
        it = lookup.emplace(Key(c), static_cast<uint8_t>(best)).first;
      }
      indices.push_back(it->second);
    }
  }
  return indices;
}

// Copies byte 3 of each pixel into a Width x Height plane, row by row, in the layout AlphaScanline
// indexes.
std::vector<uint8_t> AlphaPlane(const TRgbaImage& Image) {
  std::vector<uint8_t> alpha;
  alpha.reserve(static_cast<size_t>(Image.Width()) * static_cast<size_t>(Image.Height()));
  for (int y = 0; y < Image.Height(); ++y) {
    const uint8_t* p = Image.Row(y);
    for (int x = 0; x < Image.Width(); ++x) alpha.push_back(p[static_cast<size_t>(x) * 4 + 3]);
  }
  return alpha;
}

}  // namespace

const TClassInfo& TPngImage::StaticClass() {
  // Built on the first call and shared by every later one.
  static const TClassInfo info = TClassBuilder<TPngImage>("TPngImage").Build();
  return info;
}

TPngImage::TPngImage() = default;
TPngImage::~TPngImage() = default;

TPngImage::TPngImage(const TRawImage& Image) { LoadFromRawImage(Image); }

TPngImage TPngImage::FromRawImage(const TRawImage& Image) { return TPngImage(Image); }

void TPngImage::LoadFromRawImage(const TRawImage& Image) {
  // Converted before any field changes, so a raw image with too few pixels raises and leaves the
  // picture as it was.
  TRgbaImage pixels = TRgbaImage::FromRawImage(Image);
  // The alpha plane is always kept here, to match colour type 6 set below.
  std::vector<uint8_t> alpha = AlphaPlane(pixels);
  FColorType = ctTrueColorAlpha;
  FBitDepth = 8;
  FInterlaced = false;
  FHasTrns = false;
  FPalette.clear();
  FIndices.clear();
  // With no source bytes, SaveToStream encodes the pixels instead.
  FSource.clear();
  SetPixels(std::move(pixels), std::move(alpha));
  Changed();
}

void TPngImage::SetPixels(TRgbaImage Image, std::vector<uint8_t> Alpha) {
  FImage = std::move(Image);
  FAlpha = std::move(Alpha);
  // Drops the cached draw bitmap so the next draw rebuilds it from the new pixels.
  FDrawBitmap.reset();
}

const uint8_t* TPngImage::Scanline(int Row) const {
  // Row does no range check of its own, so it is done here first.
  if (Row < 0 || Row >= Height()) throw EInvalidGraphicOperation("Scan line " + std::to_string(Row) + " out of range");
  return FImage.Row(Row);
}

const uint8_t* TPngImage::AlphaScanline(int Row) const {
  if (Row < 0 || Row >= Height()) throw EInvalidGraphicOperation("Scan line " + std::to_string(Row) + " out of range");
  if (FAlpha.empty()) return nullptr;
  // Alpha rows are Width bytes apart: at width 10, row 3 starts at byte 30.
  return FAlpha.data() + static_cast<size_t>(Row) * static_cast<size_t>(Width());
}

TRgba TPngImage::PaletteEntry(int Index) const {
  if (!HasPalette()) throw EInvalidGraphicOperation("The PNG image has no palette");
  if (Index < 0 || Index >= PaletteCount())
    throw EInvalidGraphicOperation("Palette entry " + std::to_string(Index) + " out of range");
  return FPalette[static_cast<size_t>(Index)];
}

uint8_t TPngImage::PaletteIndex(int X, int Y) const {
  if (!HasPalette()) throw EInvalidGraphicOperation("The PNG image has no palette");
  FImage.Pixel(X, Y);  // raises for a pixel outside the picture
  // Indices are stored row by row: at width 10, pixel (3, 2) is entry 23.
  return FIndices[static_cast<size_t>(Y) * static_cast<size_t>(Width()) + static_cast<size_t>(X)];
}

TBitmap& TPngImage::DrawBitmap() {
  // Built on the first draw and kept until SetPixels or Assign drops it.
  if (!FDrawBitmap) FDrawBitmap = FImage.ToBitmap();
  return *FDrawBitmap;
}

void TPngImage::Draw(TCanvas& Canvas, const TRect& Rect) {
  if (!Empty()) DrawBitmap().Draw(Canvas, Rect);
}

void TPngImage::DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) {
  if (!Empty()) DrawBitmap().DrawTransparent(Canvas, Rect, Opacity);
}

void TPngImage::LoadFromStream(TStream& Stream) {
  // All parsing and decoding goes into locals, and fields change only after every check has
  // passed, so a failure leaves the picture as it was.
  std::vector<uint8_t> data = ReadRest(Stream, What);
  // Structure and header are checked before the decoder sees the bytes.
  TPngFacts facts = ReadChunks(data);
  TDecoded decoded = Decode("png", data, What);
  // The decoded pixels must match the header's size, because the facts kept beside them come from
  // that header.
  if (decoded.Image.Width() != facts.Width || decoded.Image.Height() != facts.Height)
    Fail("the decoded size differs from the header's");
  std::vector<uint8_t> indices;
  if (facts.ColorType == ctIndexed) indices = PaletteIndices(decoded.Image, facts.Palette);
  // An alpha plane is kept only when some pixel may be translucent; otherwise AlphaScanline gives
  // nullptr.
  const bool transparent = facts.HasTrns || facts.ColorType == ctGrayscaleAlpha || facts.ColorType == ctTrueColorAlpha;
  std::vector<uint8_t> alpha = transparent ? AlphaPlane(decoded.Image) : std::vector<uint8_t>();

  FColorType = facts.ColorType;
  FBitDepth = facts.BitDepth;
  FInterlaced = facts.Interlaced;
  FHasTrns = facts.HasTrns;
  FPalette = std::move(facts.Palette);
  FIndices = std::move(indices);
  // The loaded bytes are kept so that SaveToStream can write them unchanged.
  FSource = std::move(data);
  SetPixels(std::move(decoded.Image), std::move(alpha));
  Changed();
}

void TPngImage::SaveToStream(TStream& Stream) const {
  if (Empty()) throw EInvalidGraphicOperation("Cannot save an empty PNG image");
  // FSource is filled by LoadFromStream and by Assign from a loaded picture; LoadFromRawImage
  // clears it.
  if (!FSource.empty()) {
    Stream.WriteBuffer(FSource.data(), FSource.size());
    return;
  }
  const std::vector<uint8_t> bytes = Encode(FImage, "png", What);
  Stream.WriteBuffer(bytes.data(), bytes.size());
}

void TPngImage::Assign(const TPersistent* Source) {
  // Graphics of other kinds are left to the base class.
  const auto* png = dynamic_cast<const TPngImage*>(Source);
  if (!png) {
    inherited::Assign(Source);
    return;
  }
  // Assigning a picture to itself changes nothing and raises no change event.
  if (png == this) return;
  FColorType = png->FColorType;
  FBitDepth = png->FBitDepth;
  FInterlaced = png->FInterlaced;
  FHasTrns = png->FHasTrns;
  FPalette = png->FPalette;
  FIndices = png->FIndices;
  FSource = png->FSource;
  FImage = png->FImage;
  FAlpha = png->FAlpha;
  // The cached bitmap belongs to the old pixels, so it is dropped and rebuilt on the next draw.
  FDrawBitmap.reset();
  Changed();
  SetTransparent(png->Transparent());
}
