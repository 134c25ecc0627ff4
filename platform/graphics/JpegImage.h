#pragma once
// TJPEGImage: a JPEG photograph. Keeps the file as loaded (saving writes it
// back unchanged) and its decoded pixels, drawn through a 32-bit bitmap.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Graphic.h"
#include "platform/graphics/RgbaImage.h"

class TBitmap;

class TJPEGImage : public TGraphic {
  DECLARE_CLASS(TJPEGImage, TGraphic)

  TJPEGImage();
  ~TJPEGImage() override;

  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  // Whether the file holds a single grey channel.
  bool Grayscale() const { return FGrayscale; }
  // Whether the file is coded progressively (in passes of rising detail).
  bool ProgressiveEncoding() const { return FProgressive; }
  // The decoded pixel; always opaque. Raises EInvalidGraphicOperation outside the picture.
  TRgba Pixel(int X, int Y) const { return FImage.Pixel(X, Y); }
  const TRgbaImage& Image() const { return FImage; }

  void Draw(TCanvas& Canvas, const TRect& Rect) override;
  void DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) override;
  // Refuses a file without its end marker: the decoder would otherwise
  // paint the missing part grey and call it a picture.
  void LoadFromStream(TStream& Stream) override;
  // Raises EInvalidGraphicOperation for an empty picture.
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;

 private:
  TBitmap& DrawBitmap();

  TRgbaImage FImage;
  bool FGrayscale = false;
  bool FProgressive = false;
  std::vector<uint8_t> FSource;
  std::unique_ptr<TBitmap> FDrawBitmap;
};
