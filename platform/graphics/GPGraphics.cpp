/*
 * Draws onto a canvas or bitmap target through Cairo, keeping a translation offset, an optional
 * clip and smoothing, pixel-offset and interpolation modes as object state. Each drawing method
 * builds a TScope, which creates a fresh Cairo context with that state applied, and returns at
 * once when the scope has no context. The scope's destructor then notifies the target and the
 * canvas. Paths are replayed into the context by AddPath. DrawImage turns caller memory or a
 * TBitmap into a Cairo surface, optionally recolours it with TransformColors, and paints it
 * through a pattern matrix.
 */
#include "platform/graphics/GPGraphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/cairo/CairoSurface.h"

namespace {

// Every other smoothing mode draws without anti-aliasing.
bool AntiAliased(TSmoothingMode Mode) {
  return Mode == TSmoothingMode::HighQuality || Mode == TSmoothingMode::AntiAlias;
}

// Lines are centred on whole coordinates unless the mode puts pixel
// centres at half coordinates (see TPixelOffsetMode).
double StrokeOffset(TPixelOffsetMode Mode) {
  // With the 0.5 shift, a one-pixel line at y = 3 is drawn at 3.5, filling exactly pixel row 3
  // instead of half of rows 2 and 3.
  return Mode == TPixelOffsetMode::Half || Mode == TPixelOffsetMode::HighQuality ? 0.0 : 0.5;
}

// Modes not listed here, including the default, use bilinear filtering.
cairo_filter_t Filter(TInterpolationMode Mode) {
  switch (Mode) {
    case TInterpolationMode::NearestNeighbor:
      return CAIRO_FILTER_NEAREST;
    case TInterpolationMode::HighQuality:
    case TInterpolationMode::HighQualityBilinear:
      return CAIRO_FILTER_GOOD;
    case TInterpolationMode::Bicubic:
    case TInterpolationMode::HighQualityBicubic:
      return CAIRO_FILTER_BEST;
    default:
      return CAIRO_FILTER_BILINEAR;
  }
}

// All three flip modes map to Cairo's reflect. Clamp, and any value outside the enumeration, draws
// nothing outside the image.
cairo_extend_t Extend(TWrapMode Mode) {
  switch (Mode) {
    case TWrapMode::Tile:
      return CAIRO_EXTEND_REPEAT;
    case TWrapMode::TileFlipX:
    case TWrapMode::TileFlipY:
    case TWrapMode::TileFlipXY:
      return CAIRO_EXTEND_REFLECT;
    case TWrapMode::Clamp:
      break;
  }
  return CAIRO_EXTEND_NONE;
}

void SetSourceARGB(cairo_t* C, uint32_t ARGB) {
  // Alpha is the top byte, then red, green and blue; 0x80FF0000 gives red 1.0 and alpha 128/255.
  cairo_set_source_rgba(C, ((ARGB >> 16) & 0xFF) / 255.0, ((ARGB >> 8) & 0xFF) / 255.0, (ARGB & 0xFF) / 255.0,
                        (ARGB >> 24) / 255.0);
}

void AddPath(cairo_t* C, const TGPGraphicsPath& Path) {
  using K = TGPGraphicsPath::TCommand::TKind;
  // Move and Line use P[0]; Curve uses P[0] and P[1] as control points and P[2] as its end.
  for (const auto& c : Path.Commands()) {
    switch (c.Kind) {
      case K::Move:
        cairo_move_to(C, c.P[0].X, c.P[0].Y);
        break;
      case K::Line:
        cairo_line_to(C, c.P[0].X, c.P[0].Y);
        break;
      case K::Curve:
        cairo_curve_to(C, c.P[0].X, c.P[0].Y, c.P[1].X, c.P[1].Y, c.P[2].X, c.P[2].Y);
        break;
      case K::Close:
        cairo_close_path(C);
        break;
    }
  }
}

// Clamped to 0..1 before scaling, so out-of-range matrix results saturate; 0.5 gives lround(127.5)
// = 128.
uint8_t ToByte(float V) { return static_cast<uint8_t>(std::lround(std::clamp(V, 0.0f, 1.0f) * 255.0f)); }

// Applies Matrix to every pixel of a premultiplied (or opaque) surface into
// a new premultiplied surface of the same size.
cairo_surface_t* TransformColors(cairo_surface_t* Source, const TGPColorMatrix& M) {
  // Flushed so the raw pixel data read below reflects all pending drawing.
  cairo_surface_flush(Source);
  const int w = cairo_image_surface_get_width(Source), h = cairo_image_surface_get_height(Source);
  // An RGB24 surface's top byte carries no alpha, so its pixels are treated as fully opaque.
  const bool opaque = cairo_image_surface_get_format(Source) == CAIRO_FORMAT_RGB24;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const uint8_t* src = cairo_image_surface_get_data(Source);
  uint8_t* dst = cairo_image_surface_get_data(out);
  const int srcStride = cairo_image_surface_get_stride(Source), dstStride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * srcStride);
    auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = s[x];
      const float a = opaque ? 1.0f : (p >> 24) / 255.0f;
      // The matrix works on straight colours.
      const float inv = a > 0 ? 1.0f / (a * 255.0f) : 0.0f;
      // Dividing by alpha undoes premultiplication; alpha 128 and red 64 give red 0.5. The
      // constant 1 lets matrix row 4 add offsets.
      const float in[5] = {((p >> 16) & 0xFF) * inv, ((p >> 8) & 0xFF) * inv, (p & 0xFF) * inv, a, 1.0f};
      float o[4];
      for (int j = 0; j < 4; ++j)
        o[j] = in[0] * M.m[0][j] + in[1] * M.m[1][j] + in[2] * M.m[2][j] + in[3] * M.m[3][j] + M.m[4][j];
      const uint8_t oa = ToByte(o[3]);
      // Colours are premultiplied by the rounded output alpha, so each stored channel never
      // exceeds the stored alpha.
      const float pa = oa / 255.0f;
      d[x] = (uint32_t{oa} << 24) | (uint32_t{ToByte(o[0] * pa)} << 16) | (uint32_t{ToByte(o[1] * pa)} << 8) |
             ToByte(o[2] * pa);
    }
  }
  // Required after writing pixel data directly, before Cairo reads the surface.
  cairo_surface_mark_dirty(out);
  return out;
}

}  // namespace

// One drawing operation: a Cairo context with the object's clip, origin
// and smoothing, released with the target told of the change.
class TGPGraphics::TScope {
 public:
  // The context stays null, and the caller draws nothing, when there is no target, the base clip
  // is empty or the target has no surface.
  TScope(TGPGraphics& G, bool Stroke) : FG(G) {
    if (!G.FTarget) return;
    if (G.FBaseClip && G.FBaseClip->IsEmpty()) return;
    cairo_surface_t* surface = G.FTarget->Surface();
    if (!surface) return;
    if (G.FCanvas) {
      G.FCanvas->Changing();
      // Read and checked again after Changing, so the context is made on whatever surface the
      // target holds after the notification.
      surface = G.FTarget->Surface();
      if (!surface) return;
    }
    FContext = cairo_create(surface);
    if (G.FBaseClip) {
      // The base clip is in target pixels, so it is applied before any translation.
      cairo_rectangle(FContext, G.FBaseClip->Left, G.FBaseClip->Top, G.FBaseClip->Width(), G.FBaseClip->Height());
      cairo_clip(FContext);
    }
    // Canvas origin plus the accumulated TranslateTransform offset.
    cairo_translate(FContext, G.FBaseX + G.FOffsetX, G.FBaseY + G.FOffsetY);
    if (G.FClip) {
      // FClip is in drawing coordinates, so it is applied after the translation.
      cairo_rectangle(FContext, G.FClip->X, G.FClip->Y, G.FClip->Width, G.FClip->Height);
      cairo_clip(FContext);
    }
    if (Stroke) {
      const double offset = StrokeOffset(G.FPixelOffset);
      cairo_translate(FContext, offset, offset);
    }
    cairo_set_antialias(FContext, AntiAliased(G.FSmoothing) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  }
  // Only a scope that created a context notifies anyone, which matches each Changing from the
  // constructor with one Changed.
  ~TScope() {
    if (!FContext) return;
    cairo_destroy(FContext);
    FG.FTarget->Drawn();
    if (FG.FCanvas) FG.FCanvas->Changed();
  }
  TScope(const TScope&) = delete;
  TScope& operator=(const TScope&) = delete;

  cairo_t* Context() const { return FContext; }
  explicit operator bool() const { return FContext != nullptr; }

  // Sets up Pen for stroking. Without anti-aliasing a line narrower than a
  // pixel would vanish, and a width of 0 means the thinnest visible line.
  void UsePen(const TGPPen& Pen) {
    SetSourceARGB(FContext, Pen.Color());
    double width = Pen.Width();
    // A width of 0 always becomes 1; 0.5 becomes 1 only without anti-aliasing.
    if (width <= 0 || (!AntiAliased(FG.FSmoothing) && width < 1)) width = 1;
    cairo_set_line_width(FContext, width);
    const double w = width;
    switch (Pen.DashStyle()) {
      case TGPDashStyle::Solid:
        break;
      case TGPDashStyle::Dash: {
        // Dash lengths scale with the width; a width of 2 gives 6 on and 2 off.
        const double dash[] = {3 * w, w};
        cairo_set_dash(FContext, dash, 2, 0);
        break;
      }
      case TGPDashStyle::Dot: {
        const double dash[] = {w, w};
        cairo_set_dash(FContext, dash, 2, 0);
        break;
      }
      case TGPDashStyle::DashDot: {
        const double dash[] = {3 * w, w, w, w};
        cairo_set_dash(FContext, dash, 4, 0);
        break;
      }
    }
  }

 private:
  TGPGraphics& FG;
  cairo_t* FContext = nullptr;
};

// Drawing coordinates start at the canvas origin.
TGPGraphics::TGPGraphics(TCanvas& Canvas) : FCanvas(&Canvas), FTarget(TCanvasDrawing::Target(Canvas)) {
  FBaseX = static_cast<float>(Canvas.Origin().X);
  FBaseY = static_cast<float>(Canvas.Origin().Y);
  TRect clip = Canvas.ClipRect();
  // The clip rectangle is in canvas coordinates; with origin (10, 20), a clip of (0, 0, 100, 50)
  // becomes (10, 20, 110, 70) in target pixels.
  clip.Offset(Canvas.Origin().X, Canvas.Origin().Y);
  FBaseClip = clip;
}

// The bitmap target is owned here; with no canvas and no base clip, drawing is limited only by the
// bitmap and SetClip.
TGPGraphics::TGPGraphics(TBitmap& Bitmap) : FOwnTarget(MakeBitmapTarget(Bitmap)), FTarget(FOwnTarget.get()) {}

TGPGraphics::~TGPGraphics() = default;

void TGPGraphics::TranslateTransform(float DX, float DY) {
  FOffsetX += DX;
  FOffsetY += DY;
  // The clip stays where it was on the target.
  if (FClip) {
    // Clip X of 10 with DX of 5 becomes 5, which still lands at the same target pixel after the
    // new offset.
    FClip->X -= DX;
    FClip->Y -= DY;
  }
}

void TGPGraphics::ResetTransform() {
  if (FClip) {
    // Adding back the whole accumulated offset keeps the clip at the same place on the target.
    FClip->X += FOffsetX;
    FClip->Y += FOffsetY;
  }
  FOffsetX = FOffsetY = 0;
}

// Replaces any earlier clip rather than intersecting with it, and is taken in the current drawing
// coordinates.
void TGPGraphics::SetClip(const TGPRectF& Rect) { FClip = Rect; }

void TGPGraphics::Clear(uint32_t ARGB) {
  TScope s(*this, false);
  if (!s) return;
  SetSourceARGB(s.Context(), ARGB);
  // SOURCE replaces the pixels, alpha included, within the clip; the default operator would blend
  // a translucent colour over the old content.
  cairo_set_operator(s.Context(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(s.Context());
}

void TGPGraphics::FillRectangle(const TGPSolidBrush& Brush, float X, float Y, float Width, float Height) {
  TScope s(*this, false);
  if (!s) return;
  SetSourceARGB(s.Context(), Brush.Color());
  cairo_rectangle(s.Context(), X, Y, Width, Height);
  cairo_fill(s.Context());
}

void TGPGraphics::DrawRectangle(const TGPPen& Pen, float X, float Y, float Width, float Height) {
  TScope s(*this, true);
  if (!s) return;
  s.UsePen(Pen);
  cairo_rectangle(s.Context(), X, Y, Width, Height);
  cairo_stroke(s.Context());
}

void TGPGraphics::FillEllipse(const TGPSolidBrush& Brush, float X, float Y, float Width, float Height) {
  TGPGraphicsPath path;
  // Built as a path, so ellipses get the same fill rule and smoothing as FillPath.
  path.AddEllipse(X, Y, Width, Height);
  FillPath(Brush, path);
}

void TGPGraphics::DrawEllipse(const TGPPen& Pen, float X, float Y, float Width, float Height) {
  TGPGraphicsPath path;
  path.AddEllipse(X, Y, Width, Height);
  DrawPath(Pen, path);
}

void TGPGraphics::DrawLine(const TGPPen& Pen, float X1, float Y1, float X2, float Y2) {
  TScope s(*this, true);
  if (!s) return;
  s.UsePen(Pen);
  cairo_move_to(s.Context(), X1, Y1);
  cairo_line_to(s.Context(), X2, Y2);
  cairo_stroke(s.Context());
}

void TGPGraphics::FillPath(const TGPSolidBrush& Brush, const TGPGraphicsPath& Path) {
  // An empty path returns before the scope is made, so the canvas is not notified.
  if (Path.Commands().empty()) return;
  TScope s(*this, false);
  if (!s) return;
  SetSourceARGB(s.Context(), Brush.Color());
  cairo_set_fill_rule(s.Context(),
                      Path.FillMode() == TGPFillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  AddPath(s.Context(), Path);
  cairo_fill(s.Context());
}

void TGPGraphics::DrawPath(const TGPPen& Pen, const TGPGraphicsPath& Path) {
  if (Path.Commands().empty()) return;
  TScope s(*this, true);
  if (!s) return;
  s.UsePen(Pen);
  AddPath(s.Context(), Path);
  cairo_stroke(s.Context());
}

void TGPGraphics::DrawImage(TGPBitmap& Image, float X, float Y, float Width, float Height) {
  // Draws the whole image, in pixels, stretched to the destination rectangle.
  DrawImage(Image, TGPRectF{X, Y, Width, Height}, 0, 0, static_cast<float>(Image.Width()),
            static_cast<float>(Image.Height()), TGPUnit::Pixel, nullptr);
}

void TGPGraphics::DrawImage(TGPBitmap& Image, const TGPRectF& Dest, float SrcX, float SrcY, float SrcWidth,
                            float SrcHeight, TGPUnit SrcUnit, const TGPImageAttributes* Attributes) {
  const int w = Image.Width(), h = Image.Height();
  // Only zero sizes are rejected; negative destination or source sizes pass on into the pattern
  // matrix.
  if (w <= 0 || h <= 0 || Dest.Width == 0 || Dest.Height == 0 || SrcWidth == 0 || SrcHeight == 0) return;

  // The image as a Cairo surface (one reference owned here), and whether
  // its rows run upwards in memory.
  cairo_surface_t* surface = nullptr;
  bool upwards = false;
  if (Image.FBitmap) {
    surface = BitmapSurface(*Image.FBitmap);
    // Referenced so that the one destroy at the end releases only this function's reference.
    if (surface) cairo_surface_reference(surface);
  } else {
    upwards = Image.FStride < 0;
    const int stride = std::abs(Image.FStride);
    // The lowest address holds the first row, or with upward rows the last.
    uint8_t* lowest = upwards ? Image.FScan0 + static_cast<ptrdiff_t>(Image.FStride) * (h - 1) : Image.FScan0;
    switch (Image.FFormat) {
      case TGPPixelFormat::Format32bppRGB:
      case TGPPixelFormat::Format32bppPARGB: {
        const cairo_format_t format =
            Image.FFormat == TGPPixelFormat::Format32bppRGB ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
        // Wraps the caller's memory directly, with no copy; lowest and the absolute stride
        // describe it top-down in memory.
        surface = cairo_image_surface_create_for_data(lowest, format, w, h, stride);
        break;
      }
      case TGPPixelFormat::Format24bppRGB:
      case TGPPixelFormat::Format32bppARGB: {
        // Cairo has neither 3-byte pixels nor straight alpha: convert, row
        // by row in memory order so that the flip below still applies.
        const bool is24 = Image.FFormat == TGPPixelFormat::Format24bppRGB;
        surface = cairo_image_surface_create(is24 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
        uint8_t* dst = cairo_image_surface_get_data(surface);
        const int dstStride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
          const uint8_t* s = lowest + static_cast<size_t>(y) * stride;
          auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
          for (int x = 0; x < w; ++x) {
            if (is24) {
              // Bytes are in blue, green, red order and are packed with a full alpha byte.
              d[x] = 0xFF000000u | (uint32_t{s[3 * x + 2]} << 16) | (uint32_t{s[3 * x + 1]} << 8) | s[3 * x];
            } else {
              const uint32_t a = s[4 * x + 3];
              // Rounded premultiplication; a channel of 255 at alpha 128 gives (32640 + 127) / 255
              // = 128.
              auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
              d[x] = (a << 24) | (pre(s[4 * x + 2]) << 16) | (pre(s[4 * x + 1]) << 8) | pre(s[4 * x]);
            }
          }
        }
        cairo_surface_mark_dirty(surface);
        break;
      }
    }
  }
  if (!surface) return;
  // A failed creation still returns a surface object, carrying an error status, so it must be
  // destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }

  double alpha = 1.0;
  if (Attributes) {
    // An alpha factor, when present, is used instead of the colour matrix.
    if (const auto factor = Attributes->AlphaFactor()) {
      alpha = *factor;
    } else {
      cairo_surface_t* transformed = TransformColors(surface, *Attributes->ColorMatrix());
      cairo_surface_destroy(surface);
      // The recoloured copy replaces the source, whose reference is released.
      surface = transformed;
    }
  }

  {
    TScope s(*this, false);
    if (s) {
      cairo_t* c = s.Context();
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
      // From drawing coordinates to image pixels: the destination's corner
      // goes to the source's corner, scaled by the ratio of the sizes.
      const double sx = SrcWidth / Dest.Width, sy = SrcHeight / Dest.Height;
      cairo_matrix_t m;
      // With Dest (10, 10, 200, 100) and a source of (0, 0, 100, 50), sx is 0.5, so destination
      // point (110, 60) samples source (50, 25).
      cairo_matrix_init(&m, sx, 0, 0, sy, SrcX - Dest.X * sx, SrcY - Dest.Y * sy);
      if (upwards) {
        // Image row r lies at surface row h - 1 - r.
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, h);
        // The flip is applied after m, mapping y to h - y; with h = 3, row 0's centre at 0.5
        // samples surface y 2.5, which is row 2.
        cairo_matrix_multiply(&m, &m, &flip);
      }
      cairo_pattern_set_matrix(pattern, &m);
      // Without attributes, or with Clamp, nothing is drawn outside the image's bounds.
      cairo_pattern_set_extend(pattern, Attributes ? Extend(Attributes->WrapMode()) : CAIRO_EXTEND_NONE);
      cairo_pattern_set_filter(pattern, Filter(FInterpolation));
      cairo_set_source(c, pattern);
      cairo_rectangle(c, Dest.X, Dest.Y, Dest.Width, Dest.Height);
      // A fill has no opacity argument, so a partial alpha clips to the rectangle and paints with
      // that alpha instead.
      if (alpha >= 1.0) {
        cairo_fill(c);
      } else {
        cairo_clip(c);
        cairo_paint_with_alpha(c, alpha);
      }
      cairo_pattern_destroy(pattern);
    }
  }
  // Releases the single reference owned here: the one created above, the added reference or the
  // recoloured copy.
  cairo_surface_destroy(surface);
}
