#pragma once
// TGPGraphics: anti-aliased drawing with alpha on a canvas or a bitmap:
// filled and outlined ellipses, rectangles and paths, and images with
// opacity. It keeps its own modes, transform and clip; the canvas's pen,
// brush, origin and clip stay as they are.

#include <memory>
#include <optional>

#include "platform/core/Types.h"
#include "platform/graphics/GPBitmap.h"
#include "platform/graphics/GPGraphicsPath.h"
#include "platform/graphics/GPImageAttributes.h"
#include "platform/graphics/GPPen.h"
#include "platform/graphics/GPSolidBrush.h"
#include "platform/graphics/GPTypes.h"

class TBitmap;
class TCanvas;
class TCanvasTarget;

class TGPGraphics {
 public:
  // Draws on Canvas's target. Coordinates start at the canvas's origin and
  // drawing is clipped to the canvas's clipping rectangle, both as they are
  // now. Raises the canvas's OnChanging and OnChange around each operation.
  explicit TGPGraphics(TCanvas& Canvas);
  // Draws on Bitmap. Either must outlive this object, and the bitmap's size
  // and format must not change while it is in use.
  explicit TGPGraphics(TBitmap& Bitmap);
  ~TGPGraphics();
  TGPGraphics(const TGPGraphics&) = delete;
  TGPGraphics& operator=(const TGPGraphics&) = delete;

  TSmoothingMode SmoothingMode() const { return FSmoothing; }
  void SetSmoothingMode(TSmoothingMode Value) { FSmoothing = Value; }
  TPixelOffsetMode PixelOffsetMode() const { return FPixelOffset; }
  void SetPixelOffsetMode(TPixelOffsetMode Value) { FPixelOffset = Value; }
  TInterpolationMode InterpolationMode() const { return FInterpolation; }
  void SetInterpolationMode(TInterpolationMode Value) { FInterpolation = Value; }

  // Moves later drawing by (DX, DY); ResetTransform goes back to the start.
  void TranslateTransform(float DX, float DY);
  void ResetTransform();
  // Restricts later drawing to Rect (in current coordinates) within the
  // clip the object started with; ResetClip lifts that restriction.
  void SetClip(const TGPRectF& Rect);
  void ResetClip() { FClip.reset(); }

  // Replaces every pixel in the clip with ARGB (alpha included).
  void Clear(uint32_t ARGB);
  void FillRectangle(const TGPSolidBrush& Brush, float X, float Y, float Width, float Height);
  void DrawRectangle(const TGPPen& Pen, float X, float Y, float Width, float Height);
  void FillEllipse(const TGPSolidBrush& Brush, float X, float Y, float Width, float Height);
  void DrawEllipse(const TGPPen& Pen, float X, float Y, float Width, float Height);
  void DrawLine(const TGPPen& Pen, float X1, float Y1, float X2, float Y2);
  // Open figures are closed for filling and stay open for stroking.
  void FillPath(const TGPSolidBrush& Brush, const TGPGraphicsPath& Path);
  void DrawPath(const TGPPen& Pen, const TGPGraphicsPath& Path);

  // The whole image stretched into (X, Y, Width, Height).
  void DrawImage(TGPBitmap& Image, float X, float Y, float Width, float Height);
  // The source rectangle of the image stretched into Dest, its colours
  // changed and its edges continued as Attributes say (none: unchanged
  // colours, transparent outside the image).
  void DrawImage(TGPBitmap& Image, const TGPRectF& Dest, float SrcX, float SrcY, float SrcWidth, float SrcHeight,
                 TGPUnit SrcUnit, const TGPImageAttributes* Attributes = nullptr);

 private:
  class TScope;

  TCanvas* FCanvas = nullptr;
  std::unique_ptr<TCanvasTarget> FOwnTarget;
  TCanvasTarget* FTarget = nullptr;
  // Where the object's (0, 0) lies on the target, with its translation.
  float FBaseX = 0;
  float FBaseY = 0;
  float FOffsetX = 0;
  float FOffsetY = 0;
  // Target coordinates.
  std::optional<TRect> FBaseClip;
  std::optional<TGPRectF> FClip;
  TSmoothingMode FSmoothing = TSmoothingMode::Default;
  TPixelOffsetMode FPixelOffset = TPixelOffsetMode::Default;
  TInterpolationMode FInterpolation = TInterpolationMode::Default;
};
