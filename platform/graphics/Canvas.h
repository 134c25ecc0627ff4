#pragma once
// TCanvas: draws shapes, text and graphics on a bitmap (or any other
// drawing target of the platform layer) with a pen, a brush and a font.
// Shapes are pixel-exact and never anti-aliased; text is anti-aliased in
// grey scale. For anti-aliased shapes with alpha, use TGPGraphics.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Types.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"

class TBitmap;
class TGraphic;
// Where a canvas draws; defined by the platform layer's drawing code.
class TCanvasTarget;
class TCanvasDrawing;

// How TextRect places text in its rectangle. Without a horizontal flag text
// is left-aligned, without a vertical one it starts at the top.
enum class TTextFormat {
  tfSingleLine,  // line breaks in the text do not start new lines
  tfLeft,
  tfCenter,
  tfRight,
  tfTop,
  tfVerticalCenter,
  tfBottom,
  tfNoClip,       // text may spill out of the rectangle
  tfWordBreak,    // long lines wrap at word boundaries to the rectangle's width
  tfCalcRect,     // draw nothing; return the rectangle the text needs
  tfEndEllipsis,  // text too wide for the rectangle ends in "…"
};
PUBLISH_ENUM(TTextFormat, "tfSingleLine", "tfLeft", "tfCenter", "tfRight", "tfTop", "tfVerticalCenter", "tfBottom",
             "tfNoClip", "tfWordBreak", "tfCalcRect", "tfEndEllipsis");
using TTextFormats = TSet<TTextFormat>;

class TCanvas : public TPersistent {
  DECLARE_CLASS(TCanvas, TPersistent)

  // A canvas without a target: it measures text; drawing does nothing.
  TCanvas();
  // A canvas that draws on Bitmap, which must outlive it.
  explicit TCanvas(TBitmap& Bitmap);
  // A canvas on a drawing target of the platform layer.
  explicit TCanvas(std::unique_ptr<TCanvasTarget> Target);
  ~TCanvas() override;

  TPen& Pen() { return FPen; }
  const TPen& Pen() const { return FPen; }
  void SetPen(const TPen* Value) { FPen.Assign(Value); }
  TBrush& Brush() { return FBrush; }
  const TBrush& Brush() const { return FBrush; }
  void SetBrush(const TBrush* Value) { FBrush.Assign(Value); }
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  // The canvas draws in pixels, at the resolution of the font it is given:
  // that resolution is taken first, so that the height is copied as it is
  // rather than converted through the point size to the canvas's former one
  // (a control's font scaled to 192 dpi would otherwise draw at its 96 dpi
  // size).
  void SetFont(const TFont* Value) {
    if (Value) FFont.SetPixelsPerInch(Value->PixelsPerInch());
    FFont.Assign(Value);
  }

  // Shapes. Rectangles exclude their Right and Bottom edges. An outline
  // lies inside the shape's rectangle: a pen of width w covers the outer w
  // pixels, so a 1-pixel pen covers exactly the border pixels. The brush
  // fills the inside. Dashed and dotted styles apply to 1-pixel pens only.

  // Fills Rect with the brush; the pen is not used.
  void FillRect(const TRect& Rect);
  // A 1-pixel border along the inside of Rect in the brush's colour.
  void FrameRect(const TRect& Rect);
  void Rectangle(const TRect& Rect);
  void Rectangle(int X1, int Y1, int X2, int Y2) { Rectangle(TRect{X1, Y1, X2, Y2}); }
  // A rectangle whose corners are quarters of a CX by CY ellipse.
  void RoundRect(const TRect& Rect, int CX, int CY);
  // The ellipse inscribed in Rect.
  void Ellipse(const TRect& Rect);
  void Ellipse(int X1, int Y1, int X2, int Y2) { Ellipse(TRect{X1, Y1, X2, Y2}); }
  // A closed figure through the centres of the pixels Points name, filled
  // with the brush (alternate filling) and outlined with the pen.
  void Polygon(std::span<const TPoint> Points);
  // An open outline through the centres of the pixels Points name.
  void Polyline(std::span<const TPoint> Points);

  // Lines go from the pen position to (X, Y), leaving out the last pixel so
  // that joined lines do not draw their meeting pixel twice.
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  TPoint PenPos() const { return FPenPos; }

  // Text, in UTF-8. It is drawn in the font's colour; while the brush is
  // solid, the line boxes behind the text are filled with it first (set the
  // brush to bsClear for text over a background). Text in an icon font is
  // translated by MapIconText (Fonts.h).

  // One line with its box's top-left at (X, Y); line breaks are shown as
  // characters. The pen position moves to the end of the text.
  void TextOut(int X, int Y, std::string_view Text);
  // Text placed in Rect by Format. With tfCalcRect nothing is drawn and the
  // result is Rect with Right and Bottom moved to fit the text (wrapped at
  // Rect's width with tfWordBreak); otherwise the result is Rect. Vertical
  // alignment applies to multi-line text too, as a block.
  TRect TextRect(const TRect& Rect, std::string_view Text, TTextFormats Format = {});
  // One line with its box's top-left at (X, Y), clipped to Rect.
  void TextRect(const TRect& Rect, int X, int Y, std::string_view Text);
  // The advance width of Text as one line.
  int TextWidth(std::string_view Text);
  // The height of the font's line box (ascent plus descent), the same for
  // every text including the empty one.
  int TextHeight(std::string_view Text);
  TSize TextExtent(std::string_view Text);

  // Graphics, drawn by the graphic itself (blending by its own alpha).
  void Draw(int X, int Y, TGraphic& Graphic);
  // The same with a constant opacity (255 = opaque) on top.
  void Draw(int X, int Y, TGraphic& Graphic, uint8_t Opacity);
  void StretchDraw(const TRect& Rect, TGraphic& Graphic);
  // Copies SourceRect of Source into Dest, replacing the pixels there
  // (alpha included), stretching when the sizes differ.
  void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);

  // The colour of one pixel (the stored bytes, premultiplied where the
  // target has alpha); clNone outside the target.
  TColor Pixels(int X, int Y);
  // Sets one pixel to an opaque colour (within the clipping rectangle).
  void SetPixels(int X, int Y, TColor Color);

  // Clipping and origin. Coordinates given to the canvas are relative to
  // the origin; a graphic control painting on its parent's canvas sets the
  // origin to its own top-left and clips to its size.

  // The clipping rectangle in canvas coordinates; the whole target when
  // nothing clips. Empty for a canvas without a target and no clip.
  TRect ClipRect() const;
  void IntersectClipRect(const TRect& Rect);
  // Where canvas coordinate (0, 0) lies on the target.
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint Value) { FOrigin = Value; }
  // Saves the origin and clipping rectangle; RestoreState brings back the
  // last saved ones (and does nothing when none are saved).
  void SaveState();
  void RestoreState();

  // The raising of OnChanging before and OnChange after every drawing
  // operation; public so that code drawing on the target directly can
  // report it too.
  void Changing();
  void Changed();
  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

 private:
  friend class TCanvasDrawing;

  struct TSavedState {
    TPoint Origin;
    std::optional<TRect> Clip;
  };

  // The target size in pixels, (0, 0) without a target.
  TSize TargetSize() const;
  void DrawText(const TRect& Rect, int X, int Y, std::string_view Text, TTextFormats Format, bool Clip,
                TRect* Measured);

  std::unique_ptr<TCanvasTarget> FTarget;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
  TPoint FOrigin;
  // In target coordinates; none when nothing clips.
  std::optional<TRect> FClip;
  std::vector<TSavedState> FSaved;
};

// Saves a canvas's origin and clipping on construction and restores them
// when it goes out of scope.
class TCanvasStateGuard {
 public:
  explicit TCanvasStateGuard(TCanvas& Canvas) : FCanvas(Canvas) { FCanvas.SaveState(); }
  ~TCanvasStateGuard() { FCanvas.RestoreState(); }
  TCanvasStateGuard(const TCanvasStateGuard&) = delete;
  TCanvasStateGuard& operator=(const TCanvasStateGuard&) = delete;

 private:
  TCanvas& FCanvas;
};
