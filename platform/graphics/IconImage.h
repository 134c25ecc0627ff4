#pragma once
// TIcon: an icon or cursor file, which holds the same picture at several
// sizes. The largest one is decoded and drawn; the file is kept whole, so
// saving writes every size back.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RgbaImage.h"

class TBitmap;

class TIcon : public TGraphic {
  DECLARE_CLASS(TIcon, TGraphic)

  TIcon();
  ~TIcon() override;

  // An icon of a premultiplied ARGB image (as the application-icon loader
  // delivers), at most 256 pixels a side to be saved.
  static TIcon FromRawImage(const TRawImage& Image);
  void LoadFromRawImage(const TRawImage& Image);

  // The size of the image shown: the largest in the file.
  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  // The sizes of all images in the file, in the file's order.
  const std::vector<TSize>& Sizes() const { return FSizes; }
  bool IsCursor() const { return FCursor; }
  // The shown image's pixel, straight alpha. Raises EInvalidGraphicOperation
  // outside the picture.
  TRgba Pixel(int X, int Y) const { return FImage.Pixel(X, Y); }
  const TRgbaImage& Image() const { return FImage; }

  void Draw(TCanvas& Canvas, const TRect& Rect) override;
  void DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) override;
  // Reads .ico and .cur files, their images stored as bitmaps or PNG.
  void LoadFromStream(TStream& Stream) override;
  // Writes the file as loaded; an icon made in memory becomes a file with
  // one PNG image. Raises EInvalidGraphicOperation for an empty icon.
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;

 private:
  explicit TIcon(const TRawImage& Image);
  TBitmap& DrawBitmap();

  TRgbaImage FImage;
  std::vector<TSize> FSizes;
  bool FCursor = false;
  std::vector<uint8_t> FSource;
  std::unique_ptr<TBitmap> FDrawBitmap;
};
