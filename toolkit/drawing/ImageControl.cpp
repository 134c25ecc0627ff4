#include "toolkit/drawing/ImageControl.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Timer.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GifImage.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/SvgImage.h"
#include "platform/ui/ControlTypes.h"
#include "toolkit/drawing/BitmapDrawing.h"
#include "toolkit/drawing/ImageGifSettings.h"

const TClassInfo& TavrikImage::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TavrikImage>("TavrikImage")
          .Boolean("AutoSize", &TavrikImage::AutoSize, &TavrikImage::SetAutoSize, false)
          .Object("Picture", &TavrikImage::Picture, &TavrikImage::SetPicture)
          .Enum<TDrawMode>("DrawMode", &TavrikImage::DrawMode, &TavrikImage::SetDrawMode, TDrawMode::CenterFit)
          .Integer("Opacity", &TavrikImage::Opacity, &TavrikImage::SetOpacity, 255)
          .Boolean("Smooth", &TavrikImage::Smooth, &TavrikImage::SetSmooth, true)
          .Boolean("FlipX", &TavrikImage::FlipX, &TavrikImage::SetFlipX, false)
          .Boolean("FlipY", &TavrikImage::FlipY, &TavrikImage::SetFlipY, false)
          .Integer("InflationValue", &TavrikImage::InflationValue, &TavrikImage::SetInflationValue, 0)
          .Integer("RotationAngle", &TavrikImage::RotationAngle, &TavrikImage::SetRotationAngle, 0)
          .Boolean("DrawCache", &TavrikImage::DrawCache, &TavrikImage::SetDrawCache, false)
          .Boolean("TransparentGraphic", &TavrikImage::TransparentGraphic, &TavrikImage::SetTransparentGraphic, false)
          .Boolean("Transparent", &TavrikImage::Transparent, &TavrikImage::SetTransparent, true)
          .Object("GifSettings", &TavrikImage::GifSettings, &TavrikImage::SetGifSettings)
          .Boolean("IncrementalDisplay", &TavrikImage::IncrementalDisplay, &TavrikImage::SetIncrementalDisplay, false)
          .Build();
  return info;
}

namespace {
// Icons and vector images decide their transparency themselves.
bool KeepsOwnTransparency(const TGraphic* Graphic) {
  return dynamic_cast<const TIcon*>(Graphic) || dynamic_cast<const TSvgImage*>(Graphic);
}
}  // namespace

TavrikImage::TavrikImage(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FPicture(std::make_unique<TPicture>()),
      FGifSettings(std::make_unique<TavrikImageGif>(this)),
      FGifTimer(std::make_unique<TTimer>(nullptr)) {
  FGifTimer->SetEnabled(false);
  FGifTimer->SetOnTimer([this](TObject* Sender) { GifTimerTick(Sender); });
  FGifSettings->OnChange = [this](TObject*) { ApplyGifSettings(); };
  FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
  SetBounds(Left(), Top(), 150, 100);
}

TavrikImage::~TavrikImage() {
  // Freeing the picture must not run the change step on a half-destroyed control.
  FPicture->OnChange = nullptr;
  FGifTimer->SetEnabled(false);
}

// ---- Properties -----------------------------------------------------------------

void TavrikImage::SetPicture(const TPicture* Value) { FPicture->Assign(Value); }

void TavrikImage::SetDrawMode(TDrawMode Value) {
  if (Value == FDrawMode) return;
  FDrawMode = Value;
  Repaint();
}

void TavrikImage::SetOpacity(int Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == FOpacity) return;
  FOpacity = Value;
  Repaint();
}

void TavrikImage::SetSmooth(bool Value) {
  if (Value == FSmoothPicture) return;
  FSmoothPicture = Value;
  Invalidate();
}

void TavrikImage::SetFlipX(bool Value) {
  if (Value == FFlipX) return;
  FFlipX = Value;
  Invalidate();
}

void TavrikImage::SetFlipY(bool Value) {
  if (Value == FFlipY) return;
  FFlipY = Value;
  Invalidate();
}

void TavrikImage::SetInflationValue(int Value) {
  if (Value == FInflationValue) return;
  FInflationValue = Value;
  Repaint();
}

void TavrikImage::SetRotationAngle(int Value) {
  if (Value == FRotationValue) return;
  FRotationValue = Value;
  Repaint();
}

void TavrikImage::SetDrawCache(bool Value) {
  if (Value == FDrawCache) return;
  FDrawCache = Value;
  UpdateCache();
  // The cache is filled by painting.
  if (FDrawCache) Invalidate();
}

void TavrikImage::SetTransparentGraphic(bool Value) {
  if (Value == FTransparentGraphic) return;
  FTransparentGraphic = Value;
  PictureChanged(this);
}

void TavrikImage::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  PictureChanged(this);
}

void TavrikImage::SetGifSettings(const TavrikImageGif* Value) {
  // A copy, as sub-objects are set everywhere here: the control keeps
  // owning the settings it listens to.
  if (Value && Value != FGifSettings.get()) FGifSettings->Assign(Value);
  ApplyGifSettings();
}

void TavrikImage::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (FAutoSize) AdjustSize();
}

// ---- Canvases -------------------------------------------------------------------

TCanvas& TavrikImage::Canvas() {
  if (!FPicture->Graphic()) FPicture->Bitmap()->SetSize(Width(), Height());
  if (auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic())) return bitmap->Canvas();
  throw EInvalidOperation("Can only modify an image if it contains a bitmap");
}

TCanvas& TavrikImage::CachedCanvas() { return FCached ? FCached->Canvas() : Canvas(); }

void TavrikImage::InvalidateControl() { Repaint(); }

void TavrikImage::Inflate(int Up, int Right, int Down, int Lft) {
  SetBounds(Left() - Lft, Top() - Up, Width() + Right + Lft, Height() + Up + Down);
}

// ---- Size -----------------------------------------------------------------------

bool TavrikImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  // A designer keeps the size of an image still waiting for its picture.
  if (HasState(TComponentStateFlag::csDesigning) && (FPicture->Width() <= 0 || FPicture->Height() <= 0)) return true;
  const TAlign align = Align();
  if (align == TAlign::alNone || align == TAlign::alLeft || align == TAlign::alRight) NewWidth = FPicture->Width();
  if (align == TAlign::alNone || align == TAlign::alTop || align == TAlign::alBottom) NewHeight = FPicture->Height();
  return true;
}

void TavrikImage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // While a stored form is read the picture may still be missing; Loaded
  // sizes the control once everything is there.
  if (FAutoSize && !HasState(TComponentStateFlag::csLoading)) {
    int width = AWidth, height = AHeight;
    if (CanAutoSize(width, height)) {
      AWidth = width;
      AHeight = height;
    }
  }
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TavrikImage::AdjustSize() {
  if (HasState(TComponentStateFlag::csLoading)) return;
  // SetBounds consults CanAutoSize.
  SetBounds(Left(), Top(), Width(), Height());
}

void TavrikImage::Resize() {
  if (FDrawCache) UpdateCache();
  inherited::Resize();
}

void TavrikImage::Loaded() {
  inherited::Loaded();
  // What the setters put off while the form was read.
  if (FDrawCache) UpdateCache();
  std::weak_ptr<const void> life = LifeToken();
  AdjustSize();
  if (life.expired()) return;
  PictureChanged(this);
}

void TavrikImage::UpdateCache() {
  if (!FDrawCache) {
    FCached.reset();
    return;
  }
  if (!FCached) {
    FCached = std::make_unique<TBitmap>();
    FCached->SetPixelFormat(TPixelFormat::pf32bit);
    FCached->SetAlphaFormat(TAlphaFormat::afPremultiplied);
  }
  FCached->SetSize(Width(), Height());
}

// ---- The picture ------------------------------------------------------------------

std::vector<TRect> TavrikImage::DestRects() const {
  const TRect client{0, 0, Width(), Height()};
  const TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return {client};
  try {
    std::vector<TRect> rects = GetDrawModeRects(client, graphic, FDrawMode, 0);
    if (!rects.empty()) return rects;
  } catch (const std::exception&) {
    // A layout that cannot be computed (say, too many tiles to hold) falls
    // back to the whole control.
  }
  return {client};
}

void TavrikImage::PictureChanged(TObject* Sender) {
  // Writing the graphic's transparency below changes the graphic, which
  // comes back here; the outer run already does what that one would.
  if (FInPictureChanged) return;
  FInPictureChanged = true;
  struct TReset {
    bool& Flag;
    std::weak_ptr<const void> Life;
    ~TReset() {
      if (!Life.expired()) Flag = false;
    }
  } reset{FInPictureChanged, LifeToken()};

  // (Data-binding observers, which would hear of the edit here, are not
  // supported: nothing in the program binds an image to data.)
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0) {
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    if (reset.Life.expired()) return;
  }

  TControlStyle style = ControlStyle();
  style.Exclude(TControlStyleFlag::csOpaque);
  if (TGraphic* graphic = FPicture->Graphic()) {
    if (!KeepsOwnTransparency(graphic)) graphic->SetTransparent(FTransparentGraphic);
    const TRect first = DestRects().front();
    if (!graphic->Transparent() && first.Left <= 0 && first.Top <= 0 && first.Right >= Width() &&
        first.Bottom >= Height())
      style.Include(TControlStyleFlag::csOpaque);
    // No graphic here carries a palette, so there is never a palette to
    // realise before painting.
  }
  SetControlStyle(style);

  if (!FDrawing) Invalidate();
  ApplyGifSettings();
}

// ---- GIF animation ------------------------------------------------------------------

// The platform's GIF picture holds its frames and their delays but does not
// play them, so the control does: a timer shows each frame for its delay
// divided by AnimationSpeed percent, and starts again after the last frame
// whatever loop count the file asks for.
void TavrikImage::ApplyGifSettings() {
  auto* gif = dynamic_cast<TGIFImage*>(FPicture->Graphic());
  const bool animate = gif && gif->Animated() && FGifSettings->Enable() && FGifSettings->AnimationSpeed() > 0 &&
                       !HasState(TComponentStateFlag::csLoading) && !HasState(TComponentStateFlag::csDesigning) &&
                       !HasState(TComponentStateFlag::csDestroying);
  if (!animate) {
    FGifTimer->SetEnabled(false);
    return;
  }
  const int64_t delay = gif->Delay(gif->CurrentFrame());
  const int interval = static_cast<int>(std::max<int64_t>(1, delay * 100 / FGifSettings->AnimationSpeed()));
  // A running timer keeps its rhythm unless the frame shown needs another
  // interval, so that changes which do not touch the animation do not
  // hold back the next frame.
  FGifTimer->SetInterval(interval);
  FGifTimer->SetEnabled(true);
}

void TavrikImage::GifTimerTick(TObject* Sender) {
  auto* gif = dynamic_cast<TGIFImage*>(FPicture->Graphic());
  if (!gif || !gif->Animated()) {
    FGifTimer->SetEnabled(false);
    return;
  }
  // The graphic reports the change: PictureChanged repaints and times the
  // new frame.
  gif->SetCurrentFrame((gif->CurrentFrame() + 1) % gif->FrameCount());
}

// ---- Painting -------------------------------------------------------------------

void TavrikImage::Paint() {
  TCanvas& canvas = ControlCanvas();
  if (HasState(TComponentStateFlag::csDesigning)) {
    canvas.Pen().SetStyle(TPenStyle::psDash);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Rectangle(0, 0, Width(), Height());
  }

  const bool wasDrawing = FDrawing;
  FDrawing = true;
  struct TRestore {
    bool& Flag;
    bool Value;
    std::weak_ptr<const void> Life;
    ~TRestore() {
      if (!Life.expired()) Flag = Value;
    }
  } restore{FDrawing, wasDrawing, LifeToken()};

  // The cache holds what this paint draws and nothing older: no picture
  // leaves it empty, and a half-transparent one does not pile up over
  // earlier paints.
  const bool caching = FDrawCache && FCached && !FCached->Empty();
  if (caching)
    for (int y = 0; y < FCached->Height(); ++y)
      std::memset(FCached->ScanLine(y), 0, static_cast<size_t>(FCached->Width()) * 4);

  TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;

  std::vector<TRect> rects = DestRects();
  for (TRect& r : rects) {
    r.Inflate(FInflationValue, FInflationValue);
    // A rectangle whose edges are swapped draws the picture mirrored.
    if (FFlipX) std::swap(r.Left, r.Right);
    if (FFlipY) std::swap(r.Top, r.Bottom);
  }

  // Scaled bitmaps are drawn from one 32-bit copy of the graphic, made once
  // for all the rectangles rather than once for each tile.
  TBitmap converted;
  TBitmap* bitmap = dynamic_cast<TBitmap*>(graphic);
  auto asBitmap = [&]() -> TBitmap& {
    if (!bitmap) {
      GraphicToBitmap32(converted, graphic);
      bitmap = &converted;
    }
    return *bitmap;
  };
  // Our decision: Smooth is passed on as the high-quality flag as it is.
  // Inverted, it would make the default (Smooth on) the coarse filter.
  const bool highQuality = FSmoothPicture;
  const auto opacity = static_cast<uint8_t>(FOpacity);

  for (const TRect& r : rects) {
    // The graphic's own drawing shows the GIF frame of the moment, but the
    // platform's stretch draw does not mirror: flipped frames take the
    // other way, which shows the same frame.
    const bool mirrored = r.Right < r.Left || r.Bottom < r.Top;
    if (FGifSettings->Enable() && !mirrored)
      DrawGraphicOpacity(canvas, r, graphic, opacity);
    else
      DrawBitmapOpacity(canvas, r, asBitmap(), opacity, highQuality, true);
  }

  if (caching)
    for (const TRect& r : rects) DrawBitmapOpacity(FCached->Canvas(), r, asBitmap(), opacity, highQuality);
}
