/*
 * Reads and writes the BMP file format for TBitmap. ReadBmp checks the file and info headers,
 * reads any channel masks and palette, and verifies that the pixel array fits in what is left of
 * the stream. It then decodes the rows into a temporary 24- or 32-bit bitmap, which it assigns to
 * the target only at the end, so an exception thrown earlier leaves the target's pixels as they
 * were. WriteBmp writes 24- or 32-bit rows bottom-up, using the 124-byte header with masks and an
 * sRGB tag only when the bitmap has alpha.
 */
#include "platform/graphics/BmpFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/pixbuf/ImageBytes.h"

using namespace pixbuf;

namespace {

// The file header is 14 bytes, and the pixel offset sits at byte 10 of it.
constexpr size_t FileHeaderSize = 14;
constexpr uint32_t ShortHeaderSize = 40;
constexpr uint32_t LongestHeaderSize = 124;
constexpr uint32_t CompressionNone = 0;
constexpr uint32_t CompressionRle8 = 1;
constexpr uint32_t CompressionRle4 = 2;
constexpr uint32_t CompressionBitFields = 3;
constexpr uint32_t CompressionAlphaBitFields = 6;
// 96 dots per inch in pixels per metre, as the header states resolution.
constexpr uint32_t PixelsPerMetre = 3780;
// The colour space tag 'sRGB' and the rendering intent "pictures".
constexpr uint32_t ColorSpaceSrgb = 0x73524742;
constexpr uint32_t IntentPictures = 4;

// Every read error goes through here, so callers get one exception type with a common prefix.
[[noreturn]] void Fail(const std::string& Why) { throw EInvalidGraphic("Invalid BMP image: " + Why); }

// A short read is reported as a truncated file.
void ReadExact(TStream& Stream, void* Buffer, size_t Count) {
  if (Stream.Read(Buffer, Count) != Count) Fail("the file is cut short");
}

// One colour channel described by a bit mask of a 32-bit pixel.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;

  // Shift is the position of the lowest set bit, and Bits is the width from there to the highest:
  // mask 0x0000F800 gives Shift 11 and Bits 5.
  explicit TChannel(uint32_t AMask) : Mask(AMask) {
    if (!Mask) return;
    Shift = std::countr_zero(Mask);
    Bits = std::bit_width(Mask >> Shift);
  }
  // The channel's value scaled to 0..255.
  uint8_t Get(uint32_t Pixel) const {
    if (!Mask) return 0;
    const uint32_t value = (Pixel & Mask) >> Shift;
    // Channels wider than 8 bits keep their top 8. Narrower ones are stretched so that their
    // maximum maps to 255: at 5 bits, 31 gives 255 and 16 gives 16*255/31 = 131.
    if (Bits >= 8) return static_cast<uint8_t>(value >> (Bits - 8));
    return static_cast<uint8_t>(value * 255 / ((1u << Bits) - 1));
  }
};

// Rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
uint8_t Premultiply(uint32_t Channel, uint32_t Alpha) { return static_cast<uint8_t>((Channel * Alpha + 127) / 255); }
// A fully transparent pixel becomes black, and a channel larger than its alpha would exceed 255,
// so it is clamped.
uint8_t Unpremultiply(uint32_t Channel, uint32_t Alpha) {
  if (Alpha == 0) return 0;
  const uint32_t value = (Channel * 255 + Alpha / 2) / Alpha;
  return static_cast<uint8_t>(value > 255 ? 255 : value);
}

// Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, which rounds up to 96,
// or 12 bytes.
uint64_t RowBytes(uint64_t Width, uint32_t BitCount) { return (Width * BitCount + 31) / 32 * 4; }

}  // namespace

void ReadBmp(TStream& Stream, TBitmap& Bitmap) {
  // Offsets count from where the stream stands now, so the image can sit inside a larger stream.
  // available is what remains after that point, or 0.
  const int64_t start = Stream.Position();
  const int64_t size = Stream.Size();
  const uint64_t available = size > start ? static_cast<uint64_t>(size - start) : 0;

  uint8_t fileHeader[FileHeaderSize];
  ReadExact(Stream, fileHeader, sizeof fileHeader);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') Fail("it does not start with \"BM\"");
  const uint32_t offBits = Le32(fileHeader, 10);

  uint8_t sizeBytes[4];
  ReadExact(Stream, sizeBytes, 4);
  const uint32_t headerSize = Le32(sizeBytes, 0);
  // Each accepted size starts with the 40-byte layout whose fields are read below.
  if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != LongestHeaderSize)
    Fail("unsupported header of " + std::to_string(headerSize) + " bytes");
  std::vector<uint8_t> header(headerSize);
  // The size field already read is copied in, so offsets into header count from the header's
  // start.
  std::memcpy(header.data(), sizeBytes, 4);
  ReadExact(Stream, header.data() + 4, headerSize - 4);

  // Width and height are signed 32-bit fields, and a negative height marks rows stored top-down.
  const int64_t width = static_cast<int32_t>(Le32(header, 4));
  const int64_t rawHeight = static_cast<int32_t>(Le32(header, 8));
  const uint16_t planes = Le16(header, 12);
  const uint16_t bitCount = Le16(header, 14);
  const uint32_t compression = Le32(header, 16);
  const uint32_t colorsUsed = Le32(header, 32);
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -rawHeight : rawHeight;

  if (planes != 1) Fail(std::to_string(planes) + " colour planes");
  if (width < 0) Fail("negative width");
  // A zero-sized file is what an empty bitmap saves as; it reads back empty.
  // A side beyond the limit is refused even when the other one is zero:
  // the empty bitmap still lays out rows of that width.
  if ((width > 0 && height > 0) || width > MaxImageSide || height > MaxImageSide)
    CheckImageSize(std::max<int64_t>(width, 1), std::max<int64_t>(height, 1), "BMP image");
  // Compression must suit the bit depth: palette and 24-bit images need none, while 32-bit images
  // may also give three or four masks.
  if (compression == CompressionRle8 || compression == CompressionRle4)
    Fail("run-length compressed images are not supported");
  const bool palette = bitCount == 1 || bitCount == 4 || bitCount == 8;
  if (palette || bitCount == 24) {
    if (compression != CompressionNone)
      Fail("compression " + std::to_string(compression) + " with " + std::to_string(bitCount) + " bits");
  } else if (bitCount == 32) {
    if (compression != CompressionNone && compression != CompressionBitFields &&
        compression != CompressionAlphaBitFields)
      Fail("compression " + std::to_string(compression) + " with 32 bits");
  } else {
    Fail(std::to_string(bitCount) + " bits per pixel are not supported");
  }

  // Plain 32-bit pixels are blue, green, red and a fourth byte that may carry alpha.
  uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  // maskBytes counts masks stored after a 40-byte header, so the overlap check below includes
  // them.
  size_t maskBytes = 0;
  if (compression == CompressionBitFields || compression == CompressionAlphaBitFields) {
    const size_t count = compression == CompressionAlphaBitFields ? 4 : 3;
    if (headerSize == ShortHeaderSize) {
      // The short header is followed by the masks.
      maskBytes = count * 4;
      uint8_t bytes[16];
      ReadExact(Stream, bytes, maskBytes);
      // Without a stored alpha mask, alpha stays 0 and the image reads as opaque.
      for (size_t i = 0; i < 4; ++i) masks[i] = i < count ? Le32(bytes, i * 4) : 0;
    } else {
      // Longer headers hold the masks from offset 40 on. A 52-byte header has room for only three,
      // so its alpha mask is 0.
      for (size_t i = 0; i < 4; ++i) masks[i] = 40 + i * 4 + 4 <= headerSize ? Le32(header, 40 + i * 4) : 0;
    }
    // Alpha may be absent, but each colour needs a mask.
    if (!masks[0] || !masks[1] || !masks[2]) Fail("a colour mask is empty");
  }

  std::vector<uint8_t> colors;
  if (palette) {
    const uint32_t maxColors = 1u << bitCount;
    // colorsUsed 0 means a full palette, for example 256 entries for 8 bits.
    const uint32_t count = colorsUsed ? colorsUsed : maxColors;
    if (count > maxColors) Fail(std::to_string(count) + " palette entries for " + std::to_string(bitCount) + " bits");
    // Each entry is blue, green, red and a spare byte, so its first three bytes copy straight into
    // a 24-bit pixel.
    colors.resize(size_t{count} * 4);
    ReadExact(Stream, colors.data(), colors.size());
  }

  // offBits may leave a gap after the headers, masks and palette, but it may not point inside
  // them.
  const uint64_t headersEnd = FileHeaderSize + headerSize + maskBytes + colors.size();
  const uint64_t rowBytes = RowBytes(static_cast<uint64_t>(width), bitCount);
  const uint64_t dataBytes = rowBytes * static_cast<uint64_t>(height);
  if (offBits < headersEnd) Fail("the pixels would overlap the headers");
  // The second test is written as a subtraction so that offBits + dataBytes is never formed. The
  // whole pixel array must be present before its buffer is allocated.
  if (offBits > available || dataBytes > available - offBits) Fail("the file is cut short");
  Stream.SetPosition(start + offBits);
  std::vector<uint8_t> data(static_cast<size_t>(dataBytes));
  ReadExact(Stream, data.data(), data.size());

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  TBitmap image;
  image.SetPixelFormat(bitCount == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
  // Bottom-up files store image row 0 last: with h = 4, row 0 is file row 3.
  auto fileRow = [&](int Y) { return data.data() + static_cast<size_t>(topDown ? Y : h - 1 - Y) * rowBytes; };

  if (bitCount == 32) {
    const TChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    bool hasAlpha = false;
    // Alpha is used only when an alpha mask is set and some pixel has a nonzero alpha value; an
    // alpha channel that is all zero is read as opaque.
    for (int y = 0; y < h && !hasAlpha && alpha.Mask; ++y)
      for (int x = 0; x < w && !hasAlpha; ++x) hasAlpha = (Le32(TBytes(fileRow(y), rowBytes), x * 4) & alpha.Mask) != 0;
    // The pixel format was set first, so the size allocates rows for the final format.
    image.SetSize(w, h);
    if (hasAlpha) image.SetAlphaFormat(TAlphaFormat::afPremultiplied);
    for (int y = 0; y < h; ++y) {
      const TBytes src(fileRow(y), rowBytes);
      uint8_t* dst = image.ScanLine(y);
      for (int x = 0; x < w; ++x, dst += 4) {
        const uint32_t pixel = Le32(src, static_cast<size_t>(x) * 4);
        // Without alpha, a is 255, and Premultiply then returns each channel unchanged, because
        // (c*255 + 127) / 255 = c.
        const uint32_t a = hasAlpha ? alpha.Get(pixel) : 255;
        dst[0] = Premultiply(blue.Get(pixel), a);
        dst[1] = Premultiply(green.Get(pixel), a);
        dst[2] = Premultiply(red.Get(pixel), a);
        dst[3] = static_cast<uint8_t>(a);
      }
    }
  } else {
    image.SetSize(w, h);
    const size_t paletteCount = colors.size() / 4;
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = fileRow(y);
      uint8_t* dst = image.ScanLine(y);
      for (int x = 0; x < w; ++x, dst += 3) {
        if (bitCount == 24) {
          std::memcpy(dst, src + static_cast<size_t>(x) * 3, 3);
          continue;
        }
        // Pixels of 1, 4 or 8 bits pack from the high bits of each byte: at 4 bits, x = 3 lies in
        // byte 1 at shift 8 - 4*2 = 0, which is the low nibble.
        const int perByte = 8 / bitCount;
        const uint8_t byte = src[x / perByte];
        const int shift = 8 - bitCount * (x % perByte + 1);
        const size_t index = (byte >> shift) & ((1u << bitCount) - 1);
        // An index past the palette is black, as other readers show it.
        if (index < paletteCount)
          std::memcpy(dst, colors.data() + index * 4, 3);
        else
          std::memset(dst, 0, 3);
      }
    }
  }
  // The target takes the finished image's pixels and formats in one step.
  Bitmap.Assign(&image);
}

void WriteBmp(TStream& Stream, const TBitmap& Bitmap) {
  const int w = Bitmap.Width(), h = Bitmap.Height();
  // pf24bit is written as 24 bits, and pfDevice and pf32bit as 32.
  const uint32_t bitCount = Bitmap.BitsPerPixel() == 24 ? 24 : 32;
  const TAlphaFormat alphaFormat = bitCount == 32 ? Bitmap.AlphaFormat() : TAlphaFormat::afIgnored;
  const bool alpha = alphaFormat != TAlphaFormat::afIgnored;
  // Alpha needs the 124-byte header to carry masks and a colour space; opaque images use the
  // 40-byte header.
  const uint32_t headerSize = alpha ? LongestHeaderSize : ShortHeaderSize;
  const uint64_t rowBytes = RowBytes(static_cast<uint64_t>(w), bitCount);
  const uint64_t imageSize = rowBytes * static_cast<uint64_t>(h);
  const uint64_t offBits = FileHeaderSize + headerSize;
  // The file size field is 32 bits wide, so a larger image is refused before anything is written.
  if (offBits + imageSize > UINT32_MAX) throw EInvalidGraphicOperation("The bitmap is too large for a BMP file");

  std::vector<uint8_t> out;
  out.reserve(offBits);
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, static_cast<uint32_t>(offBits + imageSize));
  // The two reserved 16-bit fields are written together as one zero word.
  PutLe32(out, 0);
  PutLe32(out, static_cast<uint32_t>(offBits));
  PutLe32(out, headerSize);
  PutLe32(out, static_cast<uint32_t>(w));
  PutLe32(out, static_cast<uint32_t>(h));  // positive: rows bottom-up
  PutLe16(out, 1);
  PutLe16(out, bitCount);
  // With alpha, the masks are given explicitly, so a reader takes the fourth byte as alpha.
  PutLe32(out, alpha ? CompressionBitFields : CompressionNone);
  PutLe32(out, static_cast<uint32_t>(imageSize));
  PutLe32(out, PixelsPerMetre);
  PutLe32(out, PixelsPerMetre);
  PutLe32(out, 0);  // colours used
  PutLe32(out, 0);  // colours important
  if (alpha) {
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) PutLe32(out, mask);
    PutLe32(out, ColorSpaceSrgb);
    out.insert(out.end(), 36 + 12, 0);  // end points and gamma, unused with sRGB
    PutLe32(out, IntentPictures);
    out.insert(out.end(), 12, 0);  // no profile, reserved
  }
  Stream.WriteBuffer(out.data(), out.size());

  // The row buffer starts zeroed and its padding bytes are never overwritten, so each row's
  // padding goes out as zeros.
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
  // Rows go out bottom row first, to match the positive height written above.
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* src = Bitmap.ScanLine(y);
    if (bitCount == 24) {
      std::memcpy(row.data(), src, static_cast<size_t>(w) * 3);
    } else {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = src + static_cast<size_t>(x) * 4;
        uint8_t* q = row.data() + static_cast<size_t>(x) * 4;
        const uint8_t a = p[3];
        // afPremultiplied pixels are divided back by alpha into straight colour, while afDefined
        // and opaque pixels are copied as they are.
        if (alphaFormat == TAlphaFormat::afPremultiplied) {
          q[0] = Unpremultiply(p[0], a);
          q[1] = Unpremultiply(p[1], a);
          q[2] = Unpremultiply(p[2], a);
        } else {
          std::memcpy(q, p, 3);
        }
        // The fourth byte is reserved in a plain 32-bit file and must stay zero.
        q[3] = alpha ? a : 0;
      }
    }
    Stream.WriteBuffer(row.data(), row.size());
  }
}
