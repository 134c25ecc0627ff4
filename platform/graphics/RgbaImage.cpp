/*
 * Stores pixels as straight RGBA bytes and converts them to and from premultiplied forms.
 * FromRawImage unpremultiplies each packed ARGB word; ToRawImage and ToBitmap premultiply again,
 * and the bitmap gets its bytes in blue, green, red, alpha order. Pixel and SetPixel check
 * coordinates through Check, but Row does not.
 */
#include "platform/graphics/RgbaImage.h"

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"

namespace {

// Rounds to the nearest value: straight 200 at alpha 128 gives (25600 + 127) / 255 = 100.
uint8_t Premultiply(uint32_t Channel, uint32_t Alpha) { return static_cast<uint8_t>((Channel * Alpha + 127) / 255); }

// Rounds to the nearest straight value, so that premultiplying the result
// again gives back exactly the premultiplied value it came from.
uint8_t Unpremultiply(uint32_t Channel, uint32_t Alpha) {
  // Fully transparent pixels carry no colour and come back black.
  if (Alpha == 0) return 0;
  // Continuing the example, 100 at alpha 128 gives (25500 + 64) / 128 = 199, and premultiplying
  // 199 gives 100 again.
  const uint32_t value = (Channel * 255 + Alpha / 2) / Alpha;
  // A channel above its alpha would pass 255 and is clamped: 200 at alpha 100 gives 510, which is
  // kept as 255.
  return static_cast<uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

TRgbaImage::TRgbaImage(int AWidth, int AHeight) {
  // A zero or negative side leaves the empty default, with no data.
  if (AWidth <= 0 || AHeight <= 0) return;
  FWidth = AWidth;
  FHeight = AHeight;
  FData.assign(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight) * 4, 0);
}

void TRgbaImage::Check(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
    throw EInvalidGraphicOperation("Pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") lies outside the " +
                                   std::to_string(FWidth) + "x" + std::to_string(FHeight) + " image");
}

TRgba TRgbaImage::Pixel(int X, int Y) const {
  Check(X, Y);
  const uint8_t* p = Row(Y) + static_cast<size_t>(X) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void TRgbaImage::SetPixel(int X, int Y, TRgba Value) {
  Check(X, Y);
  uint8_t* p = Row(Y) + static_cast<size_t>(X) * 4;
  p[0] = Value.R;
  p[1] = Value.G;
  p[2] = Value.B;
  p[3] = Value.A;
}

TRgbaImage TRgbaImage::FromRawImage(const TRawImage& Image) {
  if (Image.Empty()) return {};
  // Checked before any pixel is read, because TRawImage::Pixel does no bounds check.
  if (Image.Pixels.size() < static_cast<size_t>(Image.Width) * static_cast<size_t>(Image.Height))
    throw EInvalidGraphic("The raw image holds fewer pixels than its size says");
  TRgbaImage out(Image.Width, Image.Height);
  for (int y = 0; y < Image.Height; ++y) {
    uint8_t* row = out.Row(y);
    for (int x = 0; x < Image.Width; ++x, row += 4) {
      const uint32_t argb = Image.Pixel(x, y);
      // Alpha sits in the high byte, followed by red, green and blue.
      const uint32_t a = argb >> 24;
      row[0] = Unpremultiply((argb >> 16) & 0xFF, a);
      row[1] = Unpremultiply((argb >> 8) & 0xFF, a);
      row[2] = Unpremultiply(argb & 0xFF, a);
      row[3] = static_cast<uint8_t>(a);
    }
  }
  return out;
}

TRawImage TRgbaImage::ToRawImage() const {
  TRawImage out;
  if (Empty()) return out;
  out.Width = FWidth;
  out.Height = FHeight;
  out.Pixels.resize(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight));
  uint32_t* dst = out.Pixels.data();
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* p = Row(y);
    for (int x = 0; x < FWidth; ++x, p += 4) {
      const uint32_t a = p[3];
      *dst++ = (a << 24) | (uint32_t{Premultiply(p[0], a)} << 16) | (uint32_t{Premultiply(p[1], a)} << 8) |
               Premultiply(p[2], a);
    }
  }
  return out;
}

std::unique_ptr<TBitmap> TRgbaImage::ToBitmap() const {
  auto bitmap = std::make_unique<TBitmap>(FWidth, FHeight, TPixelFormat::pf32bit);
  bitmap->SetAlphaFormat(TAlphaFormat::afPremultiplied);
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* src = Row(y);
    uint8_t* dst = bitmap->ScanLine(y);
    for (int x = 0; x < FWidth; ++x, src += 4, dst += 4) {
      const uint32_t a = src[3];
      // The bitmap's bytes run blue, green, red, alpha, so red and blue change places.
      dst[0] = Premultiply(src[2], a);
      dst[1] = Premultiply(src[1], a);
      dst[2] = Premultiply(src[0], a);
      dst[3] = static_cast<uint8_t>(a);
    }
  }
  return bitmap;
}
