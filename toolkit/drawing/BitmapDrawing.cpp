#include "toolkit/drawing/BitmapDrawing.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GPBitmap.h"
#include "platform/graphics/GPGraphics.h"
#include "platform/graphics/GPImageAttributes.h"
#include "platform/graphics/PngImage.h"

void DrawBitmapGDI(TCanvas& Target, const TRect& Rect, TBitmap& Bitmap, uint8_t Opacity, bool HighQuality,
                   bool TileEdges) {
  if (Bitmap.Empty()) return;
  TGPGraphics graphics(Target);
  graphics.SetSmoothingMode(TSmoothingMode::Default);
  graphics.SetPixelOffsetMode(TPixelOffsetMode::Half);
  // High quality asks for the bicubic filter by name: the graphics layer
  // treats the plain HighQuality mode like HighQualityBilinear (both average
  // when shrinking), which would leave the flag without any effect. This is
  // our decision, so that a smooth picture is visibly the sharper one.
  graphics.SetInterpolationMode(HighQuality ? TInterpolationMode::HighQualityBicubic
                                            : TInterpolationMode::HighQualityBilinear);
  // The bitmap's own pixels, not a copy: 32-bit with alpha as premultiplied,
  // 32-bit without alpha as opaque, 24-bit as RGB.
  TGPBitmap image(Bitmap);
  const TGPRectF dest{static_cast<float>(Rect.Left), static_cast<float>(Rect.Top), static_cast<float>(Rect.Width()),
                      static_cast<float>(Rect.Height())};
  if (TileEdges || Opacity != 255) {
    TGPImageAttributes attributes;
    attributes.SetColorMatrix(TGPColorMatrix::Opacity(Opacity / 255.0f));
    if (TileEdges) attributes.SetWrapMode(TWrapMode::TileFlipXY, 0xFF000000, false);
    graphics.DrawImage(image, dest, 0, 0, static_cast<float>(Bitmap.Width()), static_cast<float>(Bitmap.Height()),
                       TGPUnit::Pixel, &attributes);
  } else {
    graphics.DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
  }
}

void DrawBitmapOpacity(TCanvas& Canvas, const TRect& Rect, TBitmap& Bitmap, uint8_t Opacity, bool HighQuality,
                       bool NotifyCanvas) {
  DrawBitmapGDI(Canvas, Rect, Bitmap, Opacity, HighQuality, false);
  if (NotifyCanvas) Canvas.Changed();
}

void DrawGraphicGDI(TCanvas& Canvas, const TRect& Rect, TGraphic& Graphic, uint8_t Opacity, bool HighQuality) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(&Graphic)) {
    DrawBitmapOpacity(Canvas, Rect, *bitmap, Opacity, HighQuality);
    return;
  }
  TBitmap copy;
  GraphicToBitmap32(copy, &Graphic);
  DrawBitmapOpacity(Canvas, Rect, copy, Opacity, HighQuality);
}

void PngToBitmap32(TBitmap& Bitmap, const TPngImage* Png, bool Premultiply) {
  if (!Png || Png->Empty()) {
    Bitmap.SetSize(0, 0);
    return;
  }
  if (!(Png->HasTransparency() && Png->BitDepth() == 8)) {
    Bitmap.Assign(Png);
    return;
  }
  Bitmap.SetSize(0, 0);
  Bitmap.SetAlphaFormat(Premultiply ? TAlphaFormat::afPremultiplied : TAlphaFormat::afDefined);
  Bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  Bitmap.SetSize(Png->Width(), Png->Height());
  const bool palette = Png->ColorType() == TPngImage::ctIndexed;
  for (int y = 0; y < Png->Height(); ++y) {
    uint8_t* row = Bitmap.ScanLine(y);
    for (int x = 0; x < Png->Width(); ++x) {
      // The decoded pixel already carries the palette entry's colour and its
      // transparency-chunk alpha for palette images, and the grey byte
      // repeated for grey ones.
      const TRgba p = palette ? Png->PaletteEntry(Png->PaletteIndex(x, y)) : Png->Pixel(x, y);
      const unsigned a = p.A;
      auto channel = [&](uint8_t C) { return static_cast<uint8_t>(Premultiply ? a * C / 255 : C); };
      row[4 * x + 0] = channel(p.B);
      row[4 * x + 1] = channel(p.G);
      row[4 * x + 2] = channel(p.R);
      row[4 * x + 3] = p.A;
    }
  }
}

void GraphicToBitmap32(TBitmap& Bitmap, const TGraphic* Graphic) {
  if (auto* png = dynamic_cast<const TPngImage*>(Graphic)) {
    PngToBitmap32(Bitmap, png, true);
    return;
  }
  Bitmap.Assign(Graphic);
}

void DrawGraphicOpacity(TCanvas& Canvas, const TRect& Rect, TGraphic* Graphic, uint8_t Opacity) {
  if (!Graphic) return;
  Canvas.Changing();
  if (Opacity == 255) {
    Canvas.StretchDraw(Rect, *Graphic);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic)) {
    bitmap->DrawTransparent(Canvas, Rect, Opacity);
  } else {
    TBitmap copy;
    GraphicToBitmap32(copy, Graphic);
    copy.DrawTransparent(Canvas, Rect, Opacity);
  }
  Canvas.Changed();
}
