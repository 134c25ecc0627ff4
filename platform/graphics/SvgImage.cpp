/*
 * Keeps an SVG document and the pixels it renders to. Loading and SetSize each render through
 * RenderSvg, at the set size or at the natural size when the set size is 0 x 0, and store the
 * results only after rendering succeeds. Drawing goes through a premultiplied bitmap that is
 * cached until the pixels change.
 */
#include "platform/graphics/SvgImage.h"

#include <string>
#include <utility>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/SvgRenderer.h"
#include "platform/graphics/pixbuf/ImageBytes.h"

using namespace pixbuf;

namespace {
const std::string What = "SVG image";

// Drawn by the SVG renderer, a process of its own: see SvgRenderer.h.
TSvgDrawing Render(TBytes Document, int Width, int Height) {
  // A positive width means a size set with SetSize, drawn exactly at that size; 0 asks for the
  // document's own size.
  return RenderSvg(Document, What, Width > 0 ? TSvgFit::Exact : TSvgFit::Natural, Width, Height);
}
}  // namespace

const TClassInfo& TSvgImage::StaticClass() {
  static const TClassInfo info = TClassBuilder<TSvgImage>("TSvgImage").Build();
  return info;
}

TSvgImage::TSvgImage() = default;
TSvgImage::~TSvgImage() = default;

void TSvgImage::SetSize(int AWidth, int AHeight) {
  // Both sides must be zero, or both positive up to MaxImageSide: 100 x 0 is refused.
  if (AWidth < 0 || AHeight < 0 || AWidth > MaxImageSide || AHeight > MaxImageSide || (AWidth == 0) != (AHeight == 0))
    throw EInvalidGraphicOperation("Cannot render an SVG image at " + std::to_string(AWidth) + "x" +
                                   std::to_string(AHeight));
  // An unchanged size neither renders nor raises a change.
  if (AWidth == FSetWidth && AHeight == FSetHeight) return;
  // Without a document only the size is stored, and LoadFromStream renders at it later.
  if (!FSource.empty()) {
    // Rendered before anything changes, so that a failure leaves the picture as it was.
    TSvgDrawing drawing = Render(FSource, AWidth, AHeight);
    FImage = std::move(drawing.Image);
    FDrawBitmap.reset();
  }
  FSetWidth = AWidth;
  FSetHeight = AHeight;
  if (!FSource.empty()) Changed();
}

TBitmap& TSvgImage::DrawBitmap() {
  if (!FDrawBitmap) FDrawBitmap = FImage.ToBitmap();
  return *FDrawBitmap;
}

void TSvgImage::Draw(TCanvas& Canvas, const TRect& Rect) {
  if (!Empty()) DrawBitmap().Draw(Canvas, Rect);
}

void TSvgImage::DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) {
  if (!Empty()) DrawBitmap().DrawTransparent(Canvas, Rect, Opacity);
}

void TSvgImage::LoadFromStream(TStream& Stream) {
  std::vector<uint8_t> data = ReadRest(Stream, What);
  // The root is checked before the renderer is asked to draw.
  if (!IsSvgDocument(data)) throw EInvalidGraphic("Invalid SVG image: the document's root is not <svg>");
  TSvgDrawing drawing = Render(data, FSetWidth, FSetHeight);
  FImage = std::move(drawing.Image);
  FNaturalWidth = drawing.NaturalWidth;
  FNaturalHeight = drawing.NaturalHeight;
  // Fields change only after rendering succeeded, so a refused document leaves the picture as it
  // was.
  FSource = std::move(data);
  FDrawBitmap.reset();
  Changed();
}

void TSvgImage::SaveToStream(TStream& Stream) const {
  if (FSource.empty()) throw EInvalidGraphicOperation("Cannot save an empty SVG image");
  Stream.WriteBuffer(FSource.data(), FSource.size());
}

void TSvgImage::Assign(const TPersistent* Source) {
  const auto* svg = dynamic_cast<const TSvgImage*>(Source);
  if (!svg) {
    inherited::Assign(Source);
    return;
  }
  if (svg == this) return;
  FImage = svg->FImage;
  FNaturalWidth = svg->FNaturalWidth;
  FNaturalHeight = svg->FNaturalHeight;
  // The requested size goes with the copy, so the copy renders at the same size when it is resized
  // or reloaded.
  FSetWidth = svg->FSetWidth;
  FSetHeight = svg->FSetHeight;
  FSource = svg->FSource;
  FDrawBitmap.reset();
  Changed();
  SetTransparent(svg->Transparent());
}
