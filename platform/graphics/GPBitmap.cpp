/*
 * Reports size and pixel format from its own fields when it wraps caller memory, or from the
 * wrapped TBitmap, which is queried on every call.
 */
#include "platform/graphics/GPBitmap.h"

#include "platform/graphics/Bitmap.h"

TGPBitmap::TGPBitmap(int Width, int Height, int Stride, TGPPixelFormat Format, uint8_t* Scan0)
    : FWidth(Width > 0 ? Width : 0), FHeight(Height > 0 ? Height : 0), FStride(Stride), FFormat(Format), FScan0(Scan0) {
  // A null Scan0 yields an empty bitmap.
  if (!Scan0) FWidth = FHeight = 0;
}

TGPBitmap::TGPBitmap(TBitmap& Bitmap) : FBitmap(&Bitmap) {}

int TGPBitmap::Width() const { return FBitmap ? FBitmap->Width() : FWidth; }

int TGPBitmap::Height() const { return FBitmap ? FBitmap->Height() : FHeight; }

TGPPixelFormat TGPBitmap::PixelFormat() const {
  if (!FBitmap) return FFormat;
  if (FBitmap->PixelFormat() == TPixelFormat::pf24bit) return TGPPixelFormat::Format24bppRGB;
  // Only 32-bit bitmaps whose alpha is not ignored count as premultiplied.
  if (FBitmap->PixelFormat() == TPixelFormat::pf32bit && FBitmap->AlphaFormat() != TAlphaFormat::afIgnored)
    return TGPPixelFormat::Format32bppPARGB;
  return TGPPixelFormat::Format32bppRGB;
}
