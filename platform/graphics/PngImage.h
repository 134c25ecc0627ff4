#pragma once
// TPngImage: a PNG picture. Keeps its pixels as straight RGBA together with
// what its header says (colour type, bit depth, palette and transparency),
// and draws through a 32-bit premultiplied bitmap made once per change.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Graphic.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RgbaImage.h"

class TBitmap;

class TPngImage : public TGraphic {
  DECLARE_CLASS(TPngImage, TGraphic)

  // PNG colour types, as the header stores them.
  static constexpr uint8_t ctGrayscale = 0;
  static constexpr uint8_t ctTrueColor = 2;
  static constexpr uint8_t ctIndexed = 3;
  static constexpr uint8_t ctGrayscaleAlpha = 4;
  static constexpr uint8_t ctTrueColorAlpha = 6;

  TPngImage();
  ~TPngImage() override;

  // A PNG picture of a premultiplied ARGB image (as the application-icon
  // loader delivers): colour type 6, 8 bits per channel.
  static TPngImage FromRawImage(const TRawImage& Image);
  void LoadFromRawImage(const TRawImage& Image);

  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }

  uint8_t ColorType() const { return FColorType; }
  // Bits per sample (per palette index for palette images): 1, 2, 4, 8 or 16.
  uint8_t BitDepth() const { return FBitDepth; }
  bool Interlaced() const { return FInterlaced; }
  // Whether the pixels are palette indices (colour type 3).
  bool HasPalette() const { return FColorType == ctIndexed; }
  // Whether any pixel may be less than opaque: an alpha channel or a tRNS chunk.
  bool HasTransparency() const { return FColorType == ctGrayscaleAlpha || FColorType == ctTrueColorAlpha || FHasTrns; }

  // The pixel as decoded, with straight alpha (palette colours and tRNS
  // applied, 16-bit samples reduced to 8). Raises EInvalidGraphicOperation
  // outside the picture.
  TRgba Pixel(int X, int Y) const { return FImage.Pixel(X, Y); }
  // The row's pixels: four bytes R, G, B, A each.
  const uint8_t* Scanline(int Row) const;
  // The row's alpha values, one byte a pixel; nullptr when the picture has
  // no transparency.
  const uint8_t* AlphaScanline(int Row) const;
  const TRgbaImage& Image() const { return FImage; }

  // Palette images only (EInvalidGraphicOperation otherwise). The index of
  // the pixel is that of the first palette entry with its colour and alpha.
  int PaletteCount() const { return static_cast<int>(FPalette.size()); }
  TRgba PaletteEntry(int Index) const;  // alpha from tRNS, 255 without one
  uint8_t PaletteIndex(int X, int Y) const;

  void Draw(TCanvas& Canvas, const TRect& Rect) override;
  void DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) override;
  void LoadFromStream(TStream& Stream) override;
  // Writes the file it was loaded from unchanged, so that palette, bit
  // depth and ancillary chunks survive; a picture made in memory is encoded
  // as 8-bit RGBA. Raises EInvalidGraphicOperation for an empty picture.
  void SaveToStream(TStream& Stream) const override;
  void Assign(const TPersistent* Source) override;

 private:
  explicit TPngImage(const TRawImage& Image);
  void SetPixels(TRgbaImage Image, std::vector<uint8_t> Alpha);
  TBitmap& DrawBitmap();

  TRgbaImage FImage;
  std::vector<uint8_t> FAlpha;    // Width x Height alpha values when HasTransparency()
  std::vector<uint8_t> FIndices;  // Width x Height palette indices for palette images
  std::vector<TRgba> FPalette;
  uint8_t FColorType = ctTrueColorAlpha;
  uint8_t FBitDepth = 8;
  bool FInterlaced = false;
  bool FHasTrns = false;
  std::vector<uint8_t> FSource;  // the file as loaded; empty for pictures made in memory
  std::unique_ptr<TBitmap> FDrawBitmap;
};
