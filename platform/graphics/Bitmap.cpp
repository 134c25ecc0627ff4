#include "platform/graphics/Bitmap.h"

#include <cstring>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/BmpFormat.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/cairo/CairoSurface.h"

// The drawing side of a bitmap: its Cairo surface and which side (memory or
// surface) holds the newest pixels.
struct TBitmap::TImpl {
  enum class TNewer { Neither, Memory, Surface };

  cairo_surface_t* Surface = nullptr;
  TNewer Newer = TNewer::Neither;
  // Declared after Surface so that the canvas goes first.
  std::unique_ptr<TCanvas> Canvas;

  ~TImpl() {
    Canvas.reset();
    if (Surface) cairo_surface_destroy(Surface);
  }

  static bool Shared(const TBitmap& B) { return B.FPixelFormat != TPixelFormat::pf24bit; }

  static cairo_format_t Format(const TBitmap& B) {
    const bool alpha = B.FPixelFormat == TPixelFormat::pf32bit && B.FAlphaFormat != TAlphaFormat::afIgnored;
    return alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  }

  cairo_surface_t* SurfaceFor(TBitmap& B) {
    if (B.FWidth <= 0 || B.FHeight <= 0) return nullptr;
    if (!Surface) {
      cairo_surface_t* s =
          Shared(B) ? cairo_image_surface_create_for_data(B.FPixels.data(), Format(B), B.FWidth, B.FHeight, B.FStride)
                    : cairo_image_surface_create(CAIRO_FORMAT_RGB24, B.FWidth, B.FHeight);
      if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Too large for Cairo: the bitmap keeps working as memory only.
        cairo_surface_destroy(s);
        return nullptr;
      }
      Surface = s;
      // A shared surface already shows the memory; a copy has to be filled.
      Newer = Shared(B) ? TNewer::Neither : TNewer::Memory;
    }
    if (Newer == TNewer::Memory) {
      if (Shared(B))
        cairo_surface_mark_dirty(Surface);
      else
        MemoryToCopy(B);
      Newer = TNewer::Neither;
    }
    return Surface;
  }

  void SurfaceDrawn(TBitmap& B) {
    if (!Surface) return;
    Newer = TNewer::Surface;
    B.Changed();
  }

  // Brings the memory up to date before ScanLine access. Writing access
  // marks the memory as the newer side.
  void MemoryFor(TBitmap& B, bool Writing) {
    if (Newer == TNewer::Surface) {
      cairo_surface_flush(Surface);
      if (!Shared(B)) CopyToMemory(B);
      Newer = TNewer::Neither;
    }
    if (Writing && Surface) Newer = TNewer::Memory;
  }

  // Drops the surface (its format or memory is about to change). With
  // KeepPixels the memory first receives what was drawn on the surface.
  void Release(TBitmap& B, bool KeepPixels) {
    if (KeepPixels) MemoryFor(B, false);
    if (Surface) cairo_surface_destroy(Surface);
    Surface = nullptr;
    Newer = TNewer::Neither;
  }

  void MemoryToCopy(TBitmap& B) {
    cairo_surface_flush(Surface);
    uint8_t* dst = cairo_image_surface_get_data(Surface);
    const int dstStride = cairo_image_surface_get_stride(Surface);
    for (int y = 0; y < B.FHeight; ++y) {
      const uint8_t* s = B.FPixels.data() + static_cast<size_t>(y) * B.FStride;
      auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
      for (int x = 0; x < B.FWidth; ++x, s += 3)
        d[x] = 0xFF000000u | (uint32_t{s[2]} << 16) | (uint32_t{s[1]} << 8) | s[0];
    }
    cairo_surface_mark_dirty(Surface);
  }

  void CopyToMemory(TBitmap& B) {
    const uint8_t* src = cairo_image_surface_get_data(Surface);
    const int srcStride = cairo_image_surface_get_stride(Surface);
    for (int y = 0; y < B.FHeight; ++y) {
      const auto* s = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * srcStride);
      uint8_t* d = B.FPixels.data() + static_cast<size_t>(y) * B.FStride;
      for (int x = 0; x < B.FWidth; ++x, d += 3) {
        d[0] = static_cast<uint8_t>(s[x]);
        d[1] = static_cast<uint8_t>(s[x] >> 8);
        d[2] = static_cast<uint8_t>(s[x] >> 16);
      }
    }
  }
};

namespace {

class TBitmapTarget : public TCanvasTarget {
 public:
  explicit TBitmapTarget(TBitmap& Bitmap) : FBitmap(Bitmap) {}
  cairo_surface_t* Surface() override { return BitmapSurface(FBitmap); }
  void Drawn() override { BitmapSurfaceDrawn(FBitmap); }

 private:
  TBitmap& FBitmap;
};

}  // namespace

cairo_surface_t* BitmapSurface(TBitmap& Bitmap) { return Bitmap.Impl().SurfaceFor(Bitmap); }

void BitmapSurfaceDrawn(TBitmap& Bitmap) { Bitmap.Impl().SurfaceDrawn(Bitmap); }

std::unique_ptr<TCanvasTarget> MakeBitmapTarget(TBitmap& Bitmap) { return std::make_unique<TBitmapTarget>(Bitmap); }

const TClassInfo& TBitmap::StaticClass() {
  static const TClassInfo info = TClassBuilder<TBitmap>("TBitmap").Build();
  return info;
}

TBitmap::TBitmap() : FImpl(std::make_unique<TImpl>()) {}

TBitmap::TBitmap(int AWidth, int AHeight, TPixelFormat APixelFormat) : TBitmap() {
  FPixelFormat = APixelFormat;
  SetSize(AWidth, AHeight);
}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (AWidth == FWidth && AHeight == FHeight) return;
  FImpl->Release(*this, false);
  FWidth = AWidth;
  FHeight = AHeight;
  Allocate();
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FImpl->Release(*this, false);
  FPixelFormat = Value;
  Allocate();
  Changed();
}

void TBitmap::SetAlphaFormat(TAlphaFormat Value) {
  if (Value == FAlphaFormat) return;
  // The memory stays; a 32-bit bitmap's surface changes its format with it.
  FImpl->Release(*this, true);
  FAlphaFormat = Value;
  Changed();
}

void TBitmap::Allocate() {
  const int bytesPerPixel = BitsPerPixel() / 8;
  FStride = (FWidth * bytesPerPixel + 3) & ~3;
  FPixels.assign(static_cast<size_t>(FStride) * static_cast<size_t>(FHeight), 0);
}

uint8_t* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= FHeight) throw EConvertError("Scan line index out of range");
  FImpl->MemoryFor(*this, true);
  return FPixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(FStride);
}

const uint8_t* TBitmap::ScanLine(int Row) const {
  if (Row < 0 || Row >= FHeight) throw EConvertError("Scan line index out of range");
  // Reading still has to see what was drawn; the memory is the bitmap's
  // own cache of its pixels, so bringing it up to date is not a change.
  FImpl->MemoryFor(const_cast<TBitmap&>(*this), false);
  return FPixels.data() + static_cast<size_t>(Row) * static_cast<size_t>(FStride);
}

TCanvas& TBitmap::Canvas() {
  if (!FImpl->Canvas) FImpl->Canvas = std::make_unique<TCanvas>(*this);
  return *FImpl->Canvas;
}

void TBitmap::Draw(TCanvas& Canvas, const TRect& Rect) { DrawTransparent(Canvas, Rect, 255); }

void TBitmap::DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) {
  if (Empty() || Rect.IsEmpty() || Opacity == 0) return;
  cairo_surface_t* source = BitmapSurface(*this);
  if (!source) return;
  TCanvasDrawing drawing(Canvas);
  if (!drawing) return;
  const bool stretched = Rect.Width() != FWidth || Rect.Height() != FHeight;
  // Padding the edges makes a stretched bitmap end in its own edge pixels
  // rather than fading into transparent black.
  PaintSurface(drawing.Context(), source, TRect{0, 0, FWidth, FHeight}, Rect, Opacity / 255.0, CAIRO_EXTEND_PAD,
               stretched ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
}

// The BMP file format is read and written by BmpFormat.
void TBitmap::LoadFromStream(TStream& Stream) { ReadBmp(Stream, *this); }

void TBitmap::SaveToStream(TStream& Stream) const { WriteBmp(Stream, *this); }

void TBitmap::Assign(const TPersistent* Source) {
  if (auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    if (bitmap == this) return;
    bitmap->FImpl->MemoryFor(const_cast<TBitmap&>(*bitmap), false);
    FImpl->Release(*this, false);
    FWidth = bitmap->FWidth;
    FHeight = bitmap->FHeight;
    FStride = bitmap->FStride;
    FPixelFormat = bitmap->FPixelFormat;
    FAlphaFormat = bitmap->FAlphaFormat;
    FPixels = bitmap->FPixels;
    SetTransparent(bitmap->Transparent());
    Changed();
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
    FImpl->Release(*this, false);
    FPixelFormat = TPixelFormat::pf32bit;
    FAlphaFormat = TAlphaFormat::afPremultiplied;
    FWidth = std::max(0, graphic->Width());
    FHeight = std::max(0, graphic->Height());
    Allocate();
    if (!Empty()) {
      // A canvas of its own: the bitmap's canvas may carry a clip or origin.
      TCanvas canvas(*this);
      const_cast<TGraphic*>(graphic)->Draw(canvas, TRect{0, 0, FWidth, FHeight});
    }
    Changed();
    return;
  }
  inherited::Assign(Source);
}
