#pragma once
// Drawing bitmaps and other graphics with an opacity, smoothly stretched,
// and converting pictures to 32-bit bitmaps with alpha.

#include <cstdint>

#include "platform/core/Types.h"

class TBitmap;
class TCanvas;
class TGraphic;
class TPngImage;

// Draws the whole bitmap stretched into Rect with alpha Opacity. Both
// filters average the pixels a shrunk bitmap loses; HighQuality picks the
// bicubic one, which keeps edges sharper, over the bilinear one. TileEdges
// makes the stretched edges sample mirrored pixels instead of fading to
// transparent. A rectangle with Right left of Left (or Bottom above Top)
// draws the bitmap mirrored.
void DrawBitmapGDI(TCanvas& Target, const TRect& Rect, TBitmap& Bitmap, uint8_t Opacity, bool HighQuality,
                   bool TileEdges);
// DrawBitmapGDI without edge tiling; with NotifyCanvas the canvas's change
// notification follows (the image control relies on it).
void DrawBitmapOpacity(TCanvas& Canvas, const TRect& Rect, TBitmap& Bitmap, uint8_t Opacity, bool HighQuality,
                       bool NotifyCanvas = false);
// Any graphic: bitmaps directly, others through a 32-bit copy.
void DrawGraphicGDI(TCanvas& Canvas, const TRect& Rect, TGraphic& Graphic, uint8_t Opacity, bool HighQuality);
// A PNG as a 32-bit bitmap with its alpha (premultiplied or straight); a PNG
// without transparency is converted plainly; no PNG gives an empty bitmap.
void PngToBitmap32(TBitmap& Bitmap, const TPngImage* Png, bool Premultiply);
// PNGs through PngToBitmap32 (premultiplied), anything else by assignment.
void GraphicToBitmap32(TBitmap& Bitmap, const TGraphic* Graphic);
// Draws Graphic stretched into Rect with a constant opacity; nothing for null.
void DrawGraphicOpacity(TCanvas& Canvas, const TRect& Rect, TGraphic* Graphic, uint8_t Opacity);
