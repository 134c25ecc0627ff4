#pragma once
// The Cairo side of bitmaps and canvases, for code inside platform/ that
// draws with Cairo directly (picture classes, the 2-D graphics layer,
// window hosts). Nothing outside platform/ includes this header.
//
// A bitmap keeps its pixels in its own memory (ScanLine) and shows them to
// Cairo through an image surface: 32-bit bitmaps share their memory with
// the surface, 24-bit ones have a 32-bit copy. Each side marks itself
// changed when written and is brought up to date only when the other side
// is next used, so alternating ScanLine access and drawing costs a
// conversion only at each switch.

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/core/Types.h"

class TBitmap;
class TCanvas;

// The surface that shows Bitmap's current pixels; null when the bitmap is
// empty. The surface belongs to the bitmap and stays valid until its size
// or format changes. Format: ARGB32 (premultiplied) for a pf32bit bitmap
// whose AlphaFormat is afDefined or afPremultiplied, RGB24 otherwise.
cairo_surface_t* BitmapSurface(TBitmap& Bitmap);
// Tells Bitmap that its surface was drawn on, so that ScanLine brings the
// change into memory; raises the bitmap's OnChange.
void BitmapSurfaceDrawn(TBitmap& Bitmap);

// What a canvas draws on.
class TCanvasTarget {
 public:
  virtual ~TCanvasTarget() = default;
  // The surface with the target's current pixels; null when there is
  // nothing to draw on. Called before every drawing operation.
  virtual cairo_surface_t* Surface() = 0;
  // Called after every drawing operation on Surface().
  virtual void Drawn() = 0;
};

// A target that draws on Bitmap through BitmapSurface.
std::unique_ptr<TCanvasTarget> MakeBitmapTarget(TBitmap& Bitmap);

// One drawing operation on a canvas, as a scope: it raises the canvas's
// OnChanging, gives a Cairo context on the target with the canvas's
// clipping and origin applied, and on leaving tells the target it was drawn
// on and raises OnChange. Context() is null (and nothing is raised) when
// there is nothing to draw on or everything is clipped away.
class TCanvasDrawing {
 public:
  explicit TCanvasDrawing(TCanvas& Canvas);
  ~TCanvasDrawing();
  TCanvasDrawing(const TCanvasDrawing&) = delete;
  TCanvasDrawing& operator=(const TCanvasDrawing&) = delete;

  cairo_t* Context() const { return FContext; }
  explicit operator bool() const { return FContext != nullptr; }

  // For code that keeps its own Cairo context on a canvas's target (the
  // 2-D graphics layer): the target, or null.
  static TCanvasTarget* Target(TCanvas& Canvas);

 private:
  TCanvas& FCanvas;
  cairo_t* FContext = nullptr;
};

// Paints SourceRect of Source stretched into Dest (user coordinates of
// Context) with Opacity (0..1), the given edge extension and filter. When
// Source is Context's own target, the source pixels are copied first so
// that overlapping areas read the pixels from before the operation.
void PaintSurface(cairo_t* Context, cairo_surface_t* Source, const TRect& SourceRect, const TRect& Dest, double Opacity,
                  cairo_extend_t Extend, cairo_filter_t Filter, cairo_operator_t Operator = CAIRO_OPERATOR_OVER);

// Sets Context's source to an opaque colour (system colours resolved).
void SetSourceColor(cairo_t* Context, int32_t Color);
