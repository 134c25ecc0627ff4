#include "toolkit/drawing/ShapeDrawing.h"

#include "platform/core/Math.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GPGraphics.h"
#include "platform/graphics/GPGraphicsPath.h"
#include "platform/graphics/GPPen.h"
#include "platform/graphics/GPSolidBrush.h"
#include "toolkit/foundation/AlphaColor.h"

namespace {
// The outline of a pen is centred on the shape's edge: a layer needs room
// for half of it outside the shape on every side.
int LayerMargin(const TGPPen* Pen) { return Pen ? static_cast<int>(Trunc(Pen->Width())) : 0; }

// Draws a shape into a layer the size of Rect plus Margin all round, then
// blends the layer onto the canvas at the shape's place.
template <class DrawShape>
void ThroughALayer(TCanvas& Canvas, const TRect& Rect, int Margin, DrawShape Draw) {
  std::unique_ptr<TBitmap> layer = PrepareLayerBitmap(Rect.Width() + 2 * Margin, Rect.Height() + 2 * Margin);
  Draw(layer->Canvas(), Margin - Rect.Left, Margin - Rect.Top);
  Canvas.Draw(Rect.Left - Margin, Rect.Top - Margin, *layer);
}
}  // namespace

std::unique_ptr<TBitmap> PrepareLayerBitmap(int Width, int Height) {
  auto layer = std::make_unique<TBitmap>();
  layer->SetPixelFormat(TPixelFormat::pf32bit);
  layer->SetAlphaFormat(TAlphaFormat::afPremultiplied);
  layer->SetSize(Width, Height);  // a new buffer is all zero: fully transparent
  return layer;
}

void GDIFillRect(TCanvas& Canvas, const TRect& Rect, TColor Color, uint8_t Opacity, bool ThroughLayer) {
  if (ThroughLayer) {
    ThroughALayer(Canvas, Rect, 0, [&](TCanvas& Layer, int DX, int DY) {
      TRect moved = Rect;
      moved.Offset(DX, DY);
      GDIFillRect(Layer, moved, Color, Opacity, false);
    });
    return;
  }
  TGPGraphics graphics(Canvas);
  graphics.SetSmoothingMode(TSmoothingMode::HighQuality);
  std::unique_ptr<TGPSolidBrush> brush = FXAlphaColor::Make(Color, Opacity).MakeSolidBrush();
  graphics.FillRectangle(*brush, static_cast<float>(Rect.Left), static_cast<float>(Rect.Top),
                         static_cast<float>(Rect.Width()), static_cast<float>(Rect.Height()));
  Canvas.Changed();
}

void GDIRoundRect(TCanvas& Canvas, const FXRoundRect& RoundRect, const TGPSolidBrush* Brush, const TGPPen* Pen,
                  bool ThroughLayer) {
  if (ThroughLayer) {
    ThroughALayer(Canvas, RoundRect.Rect, LayerMargin(Pen), [&](TCanvas& Layer, int DX, int DY) {
      FXRoundRect moved = RoundRect;
      moved.Offset(DX, DY);
      GDIRoundRect(Layer, moved, Brush, Pen, false);
    });
    return;
  }
  TGPGraphics graphics(Canvas);
  graphics.SetSmoothingMode(TSmoothingMode::HighQuality);
  const float l = static_cast<float>(RoundRect.Left()), t = static_cast<float>(RoundRect.Top());
  const float w = static_cast<float>(RoundRect.Width()), h = static_cast<float>(RoundRect.Height());
  const float tl = static_cast<float>(RoundRect.RoundTL), tr = static_cast<float>(RoundRect.RoundTR);
  const float br = static_cast<float>(RoundRect.RoundBR), bl = static_cast<float>(RoundRect.RoundBL);
  TGPGraphicsPath path(TGPFillMode::Alternate);
  path.AddArc(l, t, tl, tl, 180, 90);
  path.AddArc(l + w - tr, t, tr, tr, 270, 90);
  path.AddArc(l + w - br, t + h - br, br, br, 0, 90);
  path.AddArc(l, t + h - bl, bl, bl, 90, 90);
  path.CloseFigure();
  if (Brush) graphics.FillPath(*Brush, path);
  if (Pen) graphics.DrawPath(*Pen, path);
  Canvas.Changed();
}

void GDIEllipse(TCanvas& Canvas, const TRect& Rect, const TGPSolidBrush* Brush, const TGPPen* Pen,
                bool ThroughLayer) {
  if (ThroughLayer) {
    ThroughALayer(Canvas, Rect, LayerMargin(Pen), [&](TCanvas& Layer, int DX, int DY) {
      TRect moved = Rect;
      moved.Offset(DX, DY);
      GDIEllipse(Layer, moved, Brush, Pen, false);
    });
    return;
  }
  TGPGraphics graphics(Canvas);
  graphics.SetSmoothingMode(TSmoothingMode::HighQuality);
  // The outline lies on the filled ellipse's edge, as one shape: with
  // lines centred on pixel centres it would stand half a pixel right of
  // and below the fill, and a layer the size of the ellipse would cut its
  // right and bottom off.
  graphics.SetPixelOffsetMode(TPixelOffsetMode::Half);
  const float x = static_cast<float>(Rect.Left), y = static_cast<float>(Rect.Top);
  const float w = static_cast<float>(Rect.Width()), h = static_cast<float>(Rect.Height());
  if (Brush) graphics.FillEllipse(*Brush, x, y, w, h);
  if (Pen) graphics.DrawEllipse(*Pen, x, y, w, h);
  Canvas.Changed();
}

void DrawBorderRect(TCanvas& Canvas, const TRect& Rect, TColor Color, uint8_t Thickness, int Roundness) {
  if (Thickness == 0) return;
  TPen& pen = Canvas.Pen();
  pen.SetStyle(TPenStyle::psSolid);
  pen.SetColor(Color);
  pen.SetWidth(Thickness);
  // A desktop pen centred on the outline would be drawn from (B, B) to
  // (W - E, H - E), with B = Thickness div 2 and E = B, or B - 1 for an even
  // thickness: whatever the thickness, that puts the border's outer edge on
  // the edge of the W × H area. Our canvas keeps a wide pen inside the
  // rectangle it is given, so the same border is the area itself.
  const TRect frame{0, 0, Rect.Width(), Rect.Height()};
  if (Roundness > 0)
    Canvas.RoundRect(frame, Roundness, Roundness);
  else
    Canvas.Rectangle(frame);
}
