#pragma once
// TSvgImage: a vector picture in SVG. It is rendered to pixels at its own
// (natural) size or at a size set with SetSize; the document is kept, so a
// new size renders afresh rather than stretching pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/RgbaImage.h"

class TBitmap;

class TSvgImage : public TGraphic {
  DECLARE_CLASS(TSvgImage, TGraphic)

  TSvgImage();
  ~TSvgImage() override;

  // The rendered size: the set size, or the natural size when none is set.
  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  // The size the document gives itself.
  int NaturalWidth() const { return FNaturalWidth; }
  int NaturalHeight() const { return FNaturalHeight; }

  // Renders at AWidth x AHeight from now on (now, when a document is
  // loaded); the drawing keeps its proportions and is centred. 0 x 0 goes
  // back to the natural size. Raises EInvalidGraphicOperation for a
  // negative or absurd size.
  void SetSize(int AWidth, int AHeight);
  // The size set with SetSize; 0 x 0 when the natural size is used.
  TSize RequestedSize() const { return {FSetWidth, FSetHeight}; }

  // The rendered pixel, straight alpha. Raises EInvalidGraphicOperation
  // outside the picture.
  TRgba Pixel(int X, int Y) const { return FImage.Pixel(X, Y); }
  const TRgbaImage& Image() const { return FImage; }
  // The document as loaded.
  std::string Source() const { return std::string(FSource.begin(), FSource.end()); }

  // Draws the rendered pixels stretched into Rect; set the size to the
  // size drawn at for a crisp picture.
  void Draw(TCanvas& Canvas, const TRect& Rect) override;
  void DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) override;
  void LoadFromStream(TStream& Stream) override;
  // Writes the document as loaded. Raises EInvalidGraphicOperation when there is none.
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;

 private:
  TBitmap& DrawBitmap();

  TRgbaImage FImage;
  int FNaturalWidth = 0;
  int FNaturalHeight = 0;
  int FSetWidth = 0;
  int FSetHeight = 0;
  std::vector<uint8_t> FSource;
  std::unique_ptr<TBitmap> FDrawBitmap;
};
