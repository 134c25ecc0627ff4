/*
 * Draws shapes, text, graphics and single pixels with cairo and pango on the image surface that
 * the canvas's target provides. Every drawing call opens a TCanvasDrawing scope. Its constructor
 * raises OnChanging and creates a cairo context that is clipped to FClip, translated by FOrigin
 * and has anti-aliasing off. Its destructor destroys that context, calls the target's Drawn and
 * raises OnChange. Without a target, with an empty clip or without a surface, the scope gets no
 * context and the call draws nothing. FClip is kept in target coordinates while callers pass
 * canvas coordinates, and SaveState and RestoreState stack the two together.
 */
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/core/ClassBuilder.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/cairo/CairoSurface.h"
#include "platform/graphics/cairo/PangoText.h"

namespace {

// Dash patterns of 1-pixel pens, in pixels on and off.
constexpr int DashOn = 18, DashOff = 6;
constexpr int DotOn = 3, DotOff = 3;

// Orders each pair of edges, so {10, 5, 2, 1} becomes {2, 1, 10, 5} and reversed corners cover the
// same pixels.
TRect Normalized(const TRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

bool UsableColor(TColor Color) { return Color != clNone; }

// A path along the ellipse inscribed in the box (X, Y, W, H).
void EllipsePath(cairo_t* Context, double X, double Y, double W, double H) {
  // The translate and scale map a unit circle onto the box; cairo keeps the path in device space,
  // so restoring the matrix leaves a later stroke's width unscaled.
  cairo_save(Context);
  cairo_translate(Context, X + W / 2, Y + H / 2);
  cairo_scale(Context, W / 2, H / 2);
  cairo_new_sub_path(Context);
  cairo_arc(Context, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(Context);
  cairo_restore(Context);
}

// A path along a rectangle whose corners are quarters of an RX by RY
// (radii) ellipse.
void RoundedRectPath(cairo_t* Context, double X, double Y, double W, double H, double RX, double RY) {
  // Radii are capped at half the box, so RX 30 on a 20-wide box becomes 10; a zero radius on
  // either axis gives a plain rectangle.
  RX = std::clamp(RX, 0.0, W / 2);
  RY = std::clamp(RY, 0.0, H / 2);
  if (RX <= 0 || RY <= 0) {
    cairo_rectangle(Context, X, Y, W, H);
    return;
  }
  // One corner: a quarter of the RX by RY ellipse centred at (CX, CY), scaled inside save and
  // restore as in EllipsePath.
  auto corner = [&](double CX, double CY, double From, double To) {
    cairo_save(Context);
    cairo_translate(Context, CX, CY);
    cairo_scale(Context, RX, RY);
    cairo_arc(Context, 0, 0, 1, From, To);
    cairo_restore(Context);
  };
  const double pi = std::numbers::pi;
  // Corners run clockwise from the top right; cairo joins each arc to the previous one with a
  // straight edge, which forms the sides.
  cairo_new_sub_path(Context);
  corner(X + W - RX, Y + RY, -pi / 2, 0);
  corner(X + W - RX, Y + H - RY, 0, pi / 2);
  corner(X + RX, Y + H - RY, pi / 2, pi);
  corner(X + RX, Y + RY, pi, 3 * pi / 2);
  cairo_close_path(Context);
}

// The pixels of a 1-pixel line from (X0, Y0) to (X1, Y1) without the last
// one, as runs along rows, added to the current path as rectangles.
void LinePixels(cairo_t* Context, int X0, int Y0, int X1, int Y1) {
  // Bresenham stepping: dy is negative so that err = dx + dy weighs both axes, and twice err
  // decides whether x, y or both advance.
  const int dx = std::abs(X1 - X0), sx = X0 < X1 ? 1 : -1;
  const int dy = -std::abs(Y1 - Y0), sy = Y0 < Y1 ? 1 : -1;
  int err = dx + dy;
  int x = X0, y = Y0;
  int runStart = x, runY = y, runEnd = x;  // inclusive run on one row
  bool haveRun = false;
  auto flush = [&] {
    if (haveRun) cairo_rectangle(Context, std::min(runStart, runEnd), runY, std::abs(runEnd - runStart) + 1, 1);
  };
  // Stops on reaching the end point, which is never added. For (0, 0) to (3, 1) the pixels are (0,
  // 0) and (1, 0) as one run, then (2, 1).
  while (x != X1 || y != Y1) {
    // A pixel extends the run only if it is on the same row and next to the run's end; otherwise
    // the run so far becomes one rectangle.
    if (haveRun && y == runY && std::abs(x - runEnd) == 1) {
      runEnd = x;
    } else {
      flush();
      runStart = runEnd = x;
      runY = y;
      haveRun = true;
    }
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  // The last run is still pending here; with equal end points the loop never runs and nothing is
  // added.
  flush();
}

}  // namespace

// ---- Drawing scope --------------------------------------------------------

TCanvasDrawing::TCanvasDrawing(TCanvas& Canvas) : FCanvas(Canvas) {
  // Each early return leaves the scope without a context, so the destructor does nothing; these
  // three return before Changing, so no events are raised.
  if (!Canvas.FTarget) return;
  if (Canvas.FClip && Canvas.FClip->IsEmpty()) return;
  cairo_surface_t* surface = Canvas.FTarget->Surface();
  if (!surface) return;
  Canvas.Changing();
  // A handler may have written pixels through memory; ask again so that the
  // surface shows them.
  surface = Canvas.FTarget->Surface();
  if (!surface) return;
  FContext = cairo_create(surface);
  // The clip is applied before the translation, so FClip acts in target coordinates whatever the
  // origin.
  if (Canvas.FClip) {
    const TRect& c = *Canvas.FClip;
    cairo_rectangle(FContext, c.Left, c.Top, c.Width(), c.Height());
    cairo_clip(FContext);
  }
  cairo_translate(FContext, Canvas.FOrigin.X, Canvas.FOrigin.Y);
  // The canvas's shapes are pixel-exact; text sets its own rendering.
  cairo_set_antialias(FContext, CAIRO_ANTIALIAS_NONE);
}

// Only a scope that made a context reports back: the context is released, then the target's Drawn
// runs, then OnChange.
TCanvasDrawing::~TCanvasDrawing() {
  if (!FContext) return;
  cairo_destroy(FContext);
  FCanvas.FTarget->Drawn();
  FCanvas.Changed();
}

TCanvasTarget* TCanvasDrawing::Target(TCanvas& Canvas) { return Canvas.FTarget.get(); }

// Paints SourceRect of Source, scaled to Dest and clipped to it. It samples a copy when painting
// onto Source itself, a sub-surface when SourceRect lies inside the image, and the image itself
// otherwise.
void PaintSurface(cairo_t* Context, cairo_surface_t* Source, const TRect& SourceRect, const TRect& Dest, double Opacity,
                  cairo_extend_t Extend, cairo_filter_t Filter, cairo_operator_t Operator) {
  if (SourceRect.IsEmpty() || Dest.IsEmpty()) return;
  const TRect bounds{0, 0, cairo_image_surface_get_width(Source), cairo_image_surface_get_height(Source)};
  TRect from = SourceRect;
  cairo_surface_t* source = nullptr;
  if (cairo_get_target(Context) == Source) {
    // Reading and writing the same pixels in one pass would read pixels
    // already written: copy the source area first.
    const TRect area = from.Intersect(bounds);
    if (area.IsEmpty()) return;
    // The copy holds only the part inside the image, and from moves into its coordinates: {20, 10,
    // 40, 30} gives a 20 by 20 copy and from {0, 0, 20, 20}.
    source =
        cairo_surface_create_similar_image(Source, cairo_image_surface_get_format(Source), area.Width(), area.Height());
    cairo_t* c = cairo_create(source);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, Source, -area.Left, -area.Top);
    cairo_paint(c);
    cairo_destroy(c);
    from.Offset(-area.Left, -area.Top);
  } else if (from.Intersect(bounds) == from) {
    // Filters then sample only the source rectangle, and the edge
    // extension starts at its edges rather than at the image's.
    source = cairo_surface_create_for_rectangle(Source, from.Left, from.Top, from.Width(), from.Height());
    from.Offset(-from.Left, -from.Top);
  } else {
    // A rectangle reaching past the image samples the whole image, so Extend supplies the pixels
    // beyond its edges.
    source = cairo_surface_reference(Source);
  }
  // The clip keeps an extended pattern inside Dest; the scale maps from's size onto Dest's, so 10
  // by 10 into 30 by 20 scales by 3 and 2.
  cairo_save(Context);
  cairo_rectangle(Context, Dest.Left, Dest.Top, Dest.Width(), Dest.Height());
  cairo_clip(Context);
  cairo_translate(Context, Dest.Left, Dest.Top);
  cairo_scale(Context, static_cast<double>(Dest.Width()) / from.Width(),
              static_cast<double>(Dest.Height()) / from.Height());
  cairo_set_source_surface(Context, source, -from.Left, -from.Top);
  cairo_pattern_t* pattern = cairo_get_source(Context);
  cairo_pattern_set_extend(pattern, Extend);
  cairo_pattern_set_filter(pattern, Filter);
  cairo_set_operator(Context, Operator);
  if (Opacity >= 1.0)
    cairo_paint(Context);
  else
    cairo_paint_with_alpha(Context, Opacity);
  cairo_restore(Context);
  // Each branch leaves one reference in source, released here; the caller's Source keeps its own.
  cairo_surface_destroy(source);
}

// The source is always opaque; its three bytes are scaled to cairo's 0 to 1 range.
void SetSourceColor(cairo_t* Context, int32_t Color) {
  const TColor rgb = ColorToRGB(Color);
  cairo_set_source_rgb(Context, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

// ---- TCanvas --------------------------------------------------------------

const TClassInfo& TCanvas::StaticClass() {
  static const TClassInfo info = TClassBuilder<TCanvas>("TCanvas")
                                     .Object(
                                         "Brush", [](const TCanvas& C) { return &C.Brush(); }, &TCanvas::SetBrush)
                                     .Object(
                                         "Font", [](const TCanvas& C) { return &C.Font(); }, &TCanvas::SetFont)
                                     .Object(
                                         "Pen", [](const TCanvas& C) { return &C.Pen(); }, &TCanvas::SetPen)
                                     .Event("OnChange", &TCanvas::OnChange)
                                     .Event("OnChanging", &TCanvas::OnChanging)
                                     .Build();
  return info;
}

TCanvas::TCanvas() = default;

TCanvas::TCanvas(TBitmap& Bitmap) : FTarget(MakeBitmapTarget(Bitmap)) {}

TCanvas::TCanvas(std::unique_ptr<TCanvasTarget> Target) : FTarget(std::move(Target)) {}

TCanvas::~TCanvas() = default;

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TSize TCanvas::TargetSize() const {
  cairo_surface_t* surface = FTarget ? FTarget->Surface() : nullptr;
  if (!surface) return {};
  return {cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

// ---- Shapes ---------------------------------------------------------------

void TCanvas::FillRect(const TRect& Rect) {
  // A clear brush or clNone colour returns before the drawing scope opens, so no events are
  // raised.
  const TRect r = Normalized(Rect);
  if (r.IsEmpty() || FBrush.Style() == TBrushStyle::bsClear || !UsableColor(FBrush.Color())) return;
  TCanvasDrawing d(*this);
  if (!d) return;
  SetSourceColor(d.Context(), FBrush.Color());
  cairo_rectangle(d.Context(), r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(d.Context());
}

void TCanvas::FrameRect(const TRect& Rect) {
  const TRect r = Normalized(Rect);
  if (r.IsEmpty() || FBrush.Style() == TBrushStyle::bsClear || !UsableColor(FBrush.Color())) return;
  TCanvasDrawing d(*this);
  if (!d) return;
  cairo_t* c = d.Context();
  SetSourceColor(c, FBrush.Color());
  // Even-odd filling turns the inner rectangle into a hole, leaving a 1-pixel ring; a box 2 pixels
  // or narrower in either direction, such as {0, 0, 2, 5}, is filled solid.
  cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(c, r.Left, r.Top, r.Width(), r.Height());
  if (r.Width() > 2 && r.Height() > 2) cairo_rectangle(c, r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2);
  cairo_fill(c);
}

void TCanvas::Rectangle(const TRect& Rect) {
  const TRect r = Normalized(Rect);
  if (r.IsEmpty()) return;
  const bool fill = FBrush.Style() == TBrushStyle::bsSolid && UsableColor(FBrush.Color());
  const bool outline = FPen.Style() != TPenStyle::psClear && UsableColor(FPen.Color());
  if (!fill && !outline) return;
  TCanvasDrawing d(*this);
  if (!d) return;
  cairo_t* c = d.Context();
  // The fill covers the whole rectangle; the outline is then painted over its border pixels.
  if (fill) {
    SetSourceColor(c, FBrush.Color());
    cairo_rectangle(c, r.Left, r.Top, r.Width(), r.Height());
    cairo_fill(c);
  }
  if (!outline) return;
  SetSourceColor(c, FPen.Color());
  const int w = std::max(1, FPen.Width());
  if (w == 1 && FPen.Style() != TPenStyle::psSolid) {
    // Walk the border clockwise so that the dashes run on round corners.
    const int on = FPen.Style() == TPenStyle::psDash ? DashOn : DotOn;
    const int period = on + (FPen.Style() == TPenStyle::psDash ? DashOff : DotOff);
    int step = 0;
    // step counts border pixels in walking order, so the pattern carries across corners; with
    // dots, steps 0 to 2 are drawn and 3 to 5 skipped.
    auto pixel = [&](int X, int Y) {
      if (step++ % period < on) cairo_rectangle(c, X, Y, 1, 1);
    };
    // Each border pixel is visited once: the right side starts below the top row, the bottom
    // starts at Right - 2, the left stops below Top, and the guards keep one-row or one-column
    // boxes from being walked twice.
    for (int x = r.Left; x < r.Right; ++x) pixel(x, r.Top);
    for (int y = r.Top + 1; y < r.Bottom; ++y) pixel(r.Right - 1, y);
    if (r.Height() > 1)
      for (int x = r.Right - 2; x >= r.Left; --x) pixel(x, r.Bottom - 1);
    if (r.Width() > 1)
      for (int y = r.Bottom - 2; y > r.Top; --y) pixel(r.Left, y);
    cairo_fill(c);
    return;
  }
  // A ring w pixels wide; a box no more than 2w across has no hole, so w = 3 on a 10 by 6 box
  // fills it solid.
  cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(c, r.Left, r.Top, r.Width(), r.Height());
  if (r.Width() > 2 * w && r.Height() > 2 * w)
    cairo_rectangle(c, r.Left + w, r.Top + w, r.Width() - 2 * w, r.Height() - 2 * w);
  cairo_fill(c);
}

namespace {

// Fills and outlines a closed shape the way the canvas's shapes are drawn:
// the outline's centre line is the shape inset by half the pen width, so
// the pen stays inside the box; the brush fills up to that centre line.
template <class PathFn>
void FillAndOutline(cairo_t* C, const TBrush& Brush, const TPen& Pen, const TRect& R, PathFn Path) {
  const bool fill = Brush.Style() == TBrushStyle::bsSolid && UsableColor(Brush.Color());
  const bool outline = Pen.Style() != TPenStyle::psClear && UsableColor(Pen.Color());
  // For w = 3 on {0, 0, 20, 10}, the centre-line box is at (1.5, 1.5) and is 17 by 7, so the
  // stroke covers x from 0 to 20 exactly.
  const double w = std::max(1, Pen.Width());
  const double inset = outline ? w / 2 : 0;
  const double x = R.Left + inset, y = R.Top + inset;
  const double width = std::max(0.0, R.Width() - 2 * inset), height = std::max(0.0, R.Height() - 2 * inset);
  // The fill follows the same inset path up to the centre line; without an outline the inset is 0
  // and it covers the whole box.
  if (fill) {
    SetSourceColor(C, Brush.Color());
    Path(x, y, width, height);
    cairo_fill(C);
  }
  if (outline) {
    SetSourceColor(C, Pen.Color());
    cairo_set_line_width(C, w);
    if (w == 1 && Pen.Style() != TPenStyle::psSolid) {
      const double dash[2] = {
          static_cast<double>(Pen.Style() == TPenStyle::psDash ? DashOn : DotOn),
          static_cast<double>(Pen.Style() == TPenStyle::psDash ? DashOff : DotOff),
      };
      cairo_set_dash(C, dash, 2, 0);
    }
    Path(x, y, width, height);
    cairo_stroke(C);
  }
}

}  // namespace

void TCanvas::RoundRect(const TRect& Rect, int CX, int CY) {
  const TRect r = Normalized(Rect);
  if (r.IsEmpty()) return;
  TCanvasDrawing d(*this);
  if (!d) return;
  cairo_t* c = d.Context();
  const bool outline = FPen.Style() != TPenStyle::psClear && UsableColor(FPen.Color());
  // The corner ellipse shrinks with the box when the outline is inset.
  const double shrink = outline ? std::max(1, FPen.Width()) : 0;
  FillAndOutline(c, FBrush, FPen, r, [&](double X, double Y, double W, double H) {
    RoundedRectPath(c, X, Y, W, H, std::max(0.0, CX - shrink) / 2, std::max(0.0, CY - shrink) / 2);
  });
}

void TCanvas::Ellipse(const TRect& Rect) {
  const TRect r = Normalized(Rect);
  if (r.IsEmpty()) return;
  TCanvasDrawing d(*this);
  if (!d) return;
  cairo_t* c = d.Context();
  FillAndOutline(c, FBrush, FPen, r, [&](double X, double Y, double W, double H) { EllipsePath(c, X, Y, W, H); });
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  // Fewer than two points draw nothing. Half-pixel offsets put the path through pixel centres, so
  // a 1-pixel stroke covers whole pixels.
  if (Points.size() < 2) return;
  TCanvasDrawing d(*this);
  if (!d) return;
  cairo_t* c = d.Context();
  auto path = [&] {
    cairo_move_to(c, Points[0].X + 0.5, Points[0].Y + 0.5);
    for (size_t i = 1; i < Points.size(); ++i) cairo_line_to(c, Points[i].X + 0.5, Points[i].Y + 0.5);
    cairo_close_path(c);
  };
  if (FBrush.Style() == TBrushStyle::bsSolid && UsableColor(FBrush.Color())) {
    SetSourceColor(c, FBrush.Color());
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    path();
    cairo_fill(c);
  }
  if (FPen.Style() != TPenStyle::psClear && UsableColor(FPen.Color())) {
    SetSourceColor(c, FPen.Color());
    cairo_set_line_width(c, std::max(1, FPen.Width()));
    cairo_set_line_join(c, CAIRO_LINE_JOIN_MITER);
    if (std::max(1, FPen.Width()) == 1 && FPen.Style() != TPenStyle::psSolid) {
      const double dash[2] = {static_cast<double>(FPen.Style() == TPenStyle::psDash ? DashOn : DotOn),
                              static_cast<double>(FPen.Style() == TPenStyle::psDash ? DashOff : DotOff)};
      cairo_set_dash(c, dash, 2, 0);
    }
    path();
    cairo_stroke(c);
  }
}

// Each segment is its own LineTo, with its own drawing scope and events and without its last
// pixel; the pen position ends at the last point.
void TCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  MoveTo(Points[0].X, Points[0].Y);
  for (size_t i = 1; i < Points.size(); ++i) LineTo(Points[i].X, Points[i].Y);
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

// The pen position moves even when nothing is drawn: same point, clear pen or clNone colour.
void TCanvas::LineTo(int X, int Y) {
  const TPoint from = FPenPos;
  FPenPos = {X, Y};
  if (from == FPenPos || FPen.Style() == TPenStyle::psClear || !UsableColor(FPen.Color())) return;
  TCanvasDrawing d(*this);
  if (!d) return;
  cairo_t* c = d.Context();
  SetSourceColor(c, FPen.Color());
  const int w = std::max(1, FPen.Width());
  if (w == 1 && FPen.Style() == TPenStyle::psSolid) {
    // Stepping through the pixels is exact where stroking a 1-pixel band
    // would leave the choice of end pixels to rounding.
    LinePixels(c, from.X, from.Y, X, Y);
    cairo_fill(c);
    return;
  }
  cairo_set_line_width(c, w);
  // The dash pattern starts afresh at each call. Round caps reach half the width past both ends,
  // so wider lines cover their end pixel.
  if (w == 1) {
    const double dash[2] = {static_cast<double>(FPen.Style() == TPenStyle::psDash ? DashOn : DotOn),
                            static_cast<double>(FPen.Style() == TPenStyle::psDash ? DashOff : DotOff)};
    cairo_set_dash(c, dash, 2, 0);
  } else {
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  }
  cairo_move_to(c, from.X + 0.5, from.Y + 0.5);
  cairo_line_to(c, X + 0.5, Y + 0.5);
  cairo_stroke(c);
}

// ---- Text -----------------------------------------------------------------

void TCanvas::TextOut(int X, int Y, std::string_view Text) {
  // Drawn unclipped at (X, Y) as one line; TextWidth lays the text out again to move the pen.
  DrawText(TRect{}, X, Y, Text, {TTextFormat::tfSingleLine}, false, nullptr);
  FPenPos = {X + TextWidth(Text), Y};
}

TRect TCanvas::TextRect(const TRect& Rect, std::string_view Text, TTextFormats Format) {
  TRect measured = Rect;
  // measured starts as Rect, so only tfCalcRect changes the result.
  DrawText(Rect, 0, 0, Text, Format, !Format.Contains(TTextFormat::tfNoClip), &measured);
  return measured;
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, std::string_view Text) {
  DrawText(Rect, X, Y, Text, {TTextFormat::tfSingleLine}, true, nullptr);
}

// Lays out and draws text. With Measured, Rect is the box that Format
// places the text in; without it, the text's top-left is (X, Y) and Rect
// only clips (when Clip is set).
void TCanvas::DrawText(const TRect& Rect, int X, int Y, std::string_view Text, TTextFormats Format, bool Clip,
                       TRect* Measured) {
  const bool singleLine = Format.Contains(TTextFormat::tfSingleLine);
  const TTextLayout owner = CreateTextLayout(FFont, Text, singleLine);
  PangoLayout* layout = owner.get();
  int left = X, top = Y;
  int width = 0, height = 0;
  if (Measured) {
    const int boxWidth = std::max(0, Rect.Width());
    const bool wrap = Format.Contains(TTextFormat::tfWordBreak) && !singleLine;
    const bool ellipsis = Format.Contains(TTextFormat::tfEndEllipsis);
    if (wrap || ellipsis) pango_layout_set_width(layout, boxWidth * PANGO_SCALE);
    if (wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (ellipsis) {
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
      // Wrapped text is cut where the box ends, with the ellipsis on the last line that fits.
      if (wrap) pango_layout_set_height(layout, std::max(0, Rect.Height()) * PANGO_SCALE);
    }
    const PangoAlignment align = Format.Contains(TTextFormat::tfCenter)  ? PANGO_ALIGN_CENTER
                                 : Format.Contains(TTextFormat::tfRight) ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    width = logical.width;
    // A line in a fallback font may be taller than the font's own line.
    height = std::max(FontLineHeight(FFont), logical.height);
    // Returns before any drawing scope, so no events are raised. Rect {10, 20, 110, 20} with text
    // measuring 80 by 32 gives {10, 20, 90, 52}.
    if (Format.Contains(TTextFormat::tfCalcRect)) {
      *Measured = TRect{Rect.Left, Rect.Top, Rect.Left + width, Rect.Top + height};
      return;
    }
    // The layout aligns its lines within its own width; a layout without a
    // width is as wide as its text and is placed here instead.
    if (pango_layout_get_width(layout) >= 0) {
      left = Rect.Left;
    } else {
      // A 60-pixel text in a 100-pixel box centres at Rect.Left + 20, less the logical box's x
      // offset.
      left = align == PANGO_ALIGN_CENTER  ? Rect.Left + (boxWidth - width) / 2
             : align == PANGO_ALIGN_RIGHT ? Rect.Right - width
                                          : Rect.Left;
      left -= logical.x;
    }
    // Places the whole block: 20 pixels of text in a 50-pixel box starts 15 below Rect.Top when
    // centred, or at Rect.Bottom - 20 with tfBottom.
    top = Format.Contains(TTextFormat::tfVerticalCenter) ? Rect.Top + (Rect.Height() - height) / 2
          : Format.Contains(TTextFormat::tfBottom)       ? Rect.Bottom - height
                                                         : Rect.Top;
  }

  TCanvasDrawing d(*this);
  if (d) {
    cairo_t* c = d.Context();
    if (Clip) {
      const TRect r = Normalized(Rect);
      cairo_rectangle(c, r.Left, r.Top, r.Width(), r.Height());
      cairo_clip(c);
    }
    if (FBrush.Style() == TBrushStyle::bsSolid && UsableColor(FBrush.Color())) {
      // The line boxes, as an opaque text background.
      SetSourceColor(c, FBrush.Color());
      // A layout always has at least one line, so the do loop reads one before advancing; each box
      // is at least the font's line height tall.
      PangoLayoutIter* it = pango_layout_get_iter(layout);
      do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(it, nullptr, &line);
        pango_extents_to_pixels(&line, nullptr);
        cairo_rectangle(c, left + line.x, top + line.y, line.width, std::max(line.height, FontLineHeight(FFont)));
      } while (pango_layout_iter_next_line(it));
      pango_layout_iter_free(it);
      cairo_fill(c);
    }
    // With a clNone font colour, the background boxes are still filled but no text is shown.
    if (UsableColor(FFont.Color())) {
      SetSourceColor(c, FFont.Color());
      cairo_move_to(c, left, top);
      pango_cairo_show_layout(c, layout);
    }
  }
}

int TCanvas::TextWidth(std::string_view Text) {
  const TTextLayout layout = CreateTextLayout(FFont, Text, true);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  return width;
}

int TCanvas::TextHeight(std::string_view Text) { return FontLineHeight(FFont); }

TSize TCanvas::TextExtent(std::string_view Text) { return {TextWidth(Text), TextHeight(Text)}; }

// ---- Graphics and pixels --------------------------------------------------

void TCanvas::Draw(int X, int Y, TGraphic& Graphic) {
  if (Graphic.Empty()) return;
  Graphic.Draw(*this, TRect::FromBounds(X, Y, Graphic.Width(), Graphic.Height()));
}

void TCanvas::Draw(int X, int Y, TGraphic& Graphic, uint8_t Opacity) {
  if (Graphic.Empty()) return;
  Graphic.DrawTransparent(*this, TRect::FromBounds(X, Y, Graphic.Width(), Graphic.Height()), Opacity);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic& Graphic) {
  if (Graphic.Empty() || Rect.IsEmpty()) return;
  Graphic.Draw(*this, Rect);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect) {
  // SourceRect moves into Source's target coordinates here; Dest stays in canvas coordinates
  // because the drawing context is already translated by this canvas's origin.
  if (Dest.IsEmpty() || SourceRect.IsEmpty() || !Source.FTarget) return;
  cairo_surface_t* source = Source.FTarget->Surface();
  if (!source) return;
  // Keep the source alive even if acquiring the destination replaces it.
  cairo_surface_reference(source);
  TRect from = SourceRect;
  from.Offset(Source.FOrigin.X, Source.FOrigin.Y);
  {
    TCanvasDrawing d(*this);
    if (d) {
      // Same-size copies sample nearest pixels, so they come across unchanged, and stretching
      // blends bilinearly. Pad repeats edge pixels for parts outside the source, and SOURCE
      // replaces destination pixels, alpha included.
      const bool stretched = Dest.Width() != from.Width() || Dest.Height() != from.Height();
      PaintSurface(d.Context(), source, from, Dest, 1.0, CAIRO_EXTEND_PAD,
                   stretched ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST, CAIRO_OPERATOR_SOURCE);
    }
  }
  cairo_surface_destroy(source);
}

TColor TCanvas::Pixels(int X, int Y) {
  cairo_surface_t* surface = FTarget ? FTarget->Surface() : nullptr;
  if (!surface) return clNone;
  const int x = X + FOrigin.X, y = Y + FOrigin.Y;
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
    return clNone;
  cairo_surface_flush(surface);
  const uint8_t* row =
      cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
  uint32_t pixel;
  std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
  // The word is read in native byte order with red in bits 16 to 23, green in 8 to 15 and blue in
  // 0 to 7, and the top byte is dropped: 0x80FF8000 gives RGB(255, 128, 0).
  return RGB(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel));
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  if (!UsableColor(Color)) return;
  TCanvasDrawing d(*this);
  if (!d) return;
  SetSourceColor(d.Context(), Color);
  cairo_rectangle(d.Context(), X, Y, 1, 1);
  cairo_fill(d.Context());
}

// ---- Clipping and origin --------------------------------------------------

TRect TCanvas::ClipRect() const {
  // The clip, or the whole target, in canvas coordinates: FClip {10, 10, 50, 50} with origin (10,
  // 10) gives {0, 0, 40, 40}.
  TRect r;
  if (FClip) {
    r = *FClip;
  } else {
    const TSize size = TargetSize();
    r = TRect{0, 0, size.cx, size.cy};
  }
  if (r.IsEmpty()) return {};
  r.Offset(-FOrigin.X, -FOrigin.Y);
  return r;
}

// Moves the rectangle into target coordinates and cuts it by the current clip, or by the target
// when nothing clips. With origin (5, 5), {0, 0, 100, 100} on a 50 by 50 target becomes {5, 5, 50,
// 50}.
void TCanvas::IntersectClipRect(const TRect& Rect) {
  TRect r = Normalized(Rect);
  r.Offset(FOrigin.X, FOrigin.Y);
  if (FClip) {
    r = FClip->Intersect(r);
  } else {
    const TSize size = TargetSize();
    if (size.cx > 0 && size.cy > 0) r = r.Intersect(TRect{0, 0, size.cx, size.cy});
  }
  // An empty clip is kept as such (all zero), so nothing is drawn.
  FClip = r.IsEmpty() ? TRect{} : r;
}

void TCanvas::SaveState() { FSaved.push_back({FOrigin, FClip}); }

void TCanvas::RestoreState() {
  if (FSaved.empty()) return;
  FOrigin = FSaved.back().Origin;
  FClip = FSaved.back().Clip;
  FSaved.pop_back();
}
