#pragma once
// TBitmap: pixels in memory that a canvas can draw on. Rows run top to
// bottom; a 24-bit pixel is three bytes blue, green, red, a 32-bit pixel
// four bytes blue, green, red, alpha. Rows are padded to a multiple of four
// bytes. 32-bit bitmaps with alpha are stored premultiplied.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Graphic.h"

enum class TPixelFormat { pfDevice, pf24bit, pf32bit };
// What the fourth byte of a 32-bit pixel means: nothing (opaque), or alpha.
// Drawing knows only premultiplied alpha, so afDefined and afPremultiplied
// are drawn on and drawn from alike, as premultiplied pixels; code that has
// straight colours (a file format, say) multiplies them by alpha when it
// fills the bitmap, as the BMP reader does.
enum class TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TBitmap : public TGraphic {
  DECLARE_CLASS(TBitmap, TGraphic)

  TBitmap();
  TBitmap(int AWidth, int AHeight, TPixelFormat APixelFormat = TPixelFormat::pf32bit);
  ~TBitmap() override;

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // Resizes; the content becomes undefined (zero for a new buffer).
  void SetSize(int AWidth, int AHeight);
  void SetWidth(int Value) { SetSize(Value, FHeight); }
  void SetHeight(int Value) { SetSize(FWidth, Value); }

  // pfDevice is a 32-bit bitmap without alpha, as the screen is.
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  int BitsPerPixel() const { return FPixelFormat == TPixelFormat::pf24bit ? 24 : 32; }
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat Value);

  // Row Row's pixels (0 = top). Valid until the size or format changes.
  uint8_t* ScanLine(int Row);
  const uint8_t* ScanLine(int Row) const;
  int BytesPerScanLine() const { return FStride; }

  // The canvas that draws on this bitmap. Drawing and ScanLine access may
  // alternate freely: each sees the other's changes.
  TCanvas& Canvas();

  // Stretches the bitmap into Rect (bilinear when the size differs),
  // blending by its alpha when it has one and covering Rect otherwise.
  void Draw(TCanvas& Canvas, const TRect& Rect) override;
  void DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) override;
  // Reads and writes the BMP file format.
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  // From another bitmap: a copy of its pixels and formats. From any other
  // graphic: a 32-bit premultiplied bitmap of its size with it drawn in.
  void Assign(const TPersistent* Source) override;

  // Implementation state of the drawing layer (surfaces, the canvas).
  struct TImpl;
  TImpl& Impl() const { return *FImpl; }

 private:
  void Allocate();

  int FWidth = 0;
  int FHeight = 0;
  int FStride = 0;
  TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
  TAlphaFormat FAlphaFormat = TAlphaFormat::afIgnored;
  std::vector<uint8_t> FPixels;
  std::unique_ptr<TImpl> FImpl;
};
