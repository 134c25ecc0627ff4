#pragma once
// Anti-aliased shapes with alpha: filled rectangles, rounded rectangles and
// ellipses, drawn through a transparent layer and blended onto the canvas;
// and a plain GDI-style border.

#include <cstdint>
#include <memory>

#include "platform/core/Types.h"
#include "platform/graphics/Color.h"
#include "toolkit/foundation/RoundRect.h"

class TBitmap;
class TCanvas;
class TGPPen;
class TGPSolidBrush;

// A fully transparent 32-bit premultiplied bitmap to draw a shape into.
std::unique_ptr<TBitmap> PrepareLayerBitmap(int Width, int Height);

// Fills Rect with Color at alpha Opacity.
void GDIFillRect(TCanvas& Canvas, const TRect& Rect, TColor Color, uint8_t Opacity, bool ThroughLayer = true);
// A rectangle with per-corner rounding (each corner's size is the diameter
// of its arc; 0 is square): filled with Brush and outlined with Pen, either
// of which may be null.
void GDIRoundRect(TCanvas& Canvas, const FXRoundRect& RoundRect, const TGPSolidBrush* Brush, const TGPPen* Pen,
                  bool ThroughLayer = true);
// The ellipse inscribed in Rect, filled and outlined likewise.
void GDIEllipse(TCanvas& Canvas, const TRect& Rect, const TGPSolidBrush* Brush, const TGPPen* Pen,
                bool ThroughLayer = true);
// A border of Thickness pixels in Color whose outer edge is the area from the
// canvas's (0, 0) over Rect's width and height (Rect's position is not
// used), rounded with corner size Roundness when above 0; the current brush
// fills the inside.
void DrawBorderRect(TCanvas& Canvas, const TRect& Rect, TColor Color, uint8_t Thickness, int Roundness);
