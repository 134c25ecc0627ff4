#include "toolkit/window/BlurMaterial.h"

#include <set>

#include "platform/core/Application.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "platform/os/ScreenCapture.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/drawing/BitmapDrawing.h"
#include "toolkit/drawing/ShapeDrawing.h"
#include "toolkit/theme/ThemeManager.h"
#include "toolkit/window/BlurImages.h"
#include "toolkit/window/ShellFolders.h"

namespace {

void RepaintMaterials();

// Every material that exists, so that new shared images reach them all.
std::set<FXBlurMaterial*>& Materials() {
  static std::set<FXBlurMaterial*> materials = [] {
    // The shared images tell every material when new ones are in; hooked
    // up once, with the first material.
    BlurImages().OnImagesChanged = [] { RepaintMaterials(); };
    return std::set<FXBlurMaterial*>();
  }();
  return materials;
}

// Whether some material shows Version: the plain wallpaper is built only then.
bool SomeMaterialShows(FXBlurVersion Version) {
  for (const FXBlurMaterial* material : Materials())
    if (material->Version() == Version) return true;
  return false;
}

// The plain wallpaper was left out of the last build (no material showed
// it then) while the blurred one, built from the same picture, is in.
bool PlainWallpaperLeftOut() {
  FXBlurImages& images = BlurImages();
  return !images.HasImage(FXBlurVersion::Wallpaper) && images.HasImage(FXBlurVersion::WallpaperBlurred);
}

void RepaintMaterials() {
  // A repaint may free a material (its owner's paint handler); the set is
  // read afresh for each.
  const std::set<FXBlurMaterial*> now = Materials();
  for (FXBlurMaterial* material : now)
    if (Materials().count(material)) material->ReDraw();
}

}  // namespace

const TClassInfo& FXBlurMaterial::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXBlurMaterial>("FXBlurMaterial")
          .Enum<FXBlurVersion>("Version", &FXBlurMaterial::Version, &FXBlurMaterial::SetVersion,
                               FXBlurVersion::WallpaperBlurred)
          .Enum<FXGlassRefreshMode>("RefreshMode", &FXBlurMaterial::RefreshMode, &FXBlurMaterial::SetRefreshMode,
                                    FXGlassRefreshMode::Manual)
          .Boolean("InvalidateAbove", &FXBlurMaterial::InvalidateAbove, &FXBlurMaterial::SetInvalidateAbove, false)
          .Boolean("EnableTinting", &FXBlurMaterial::EnableTinting, &FXBlurMaterial::SetEnableTinting, true)
          .Integer("DarkTintOpacity", &FXBlurMaterial::DarkTintOpacity, &FXBlurMaterial::SetDarkTintOpacity, 75)
          .Integer("WhiteTintOpacity", &FXBlurMaterial::WhiteTintOpacity, &FXBlurMaterial::SetWhiteTintOpacity, 200)
          .Object("CustomColors", &FXBlurMaterial::CustomColors, &FXBlurMaterial::SetCustomColors)
          .Build();
  return info;
}

FXBlurMaterial::FXBlurMaterial(TComponent* AOwner)
    : FXBufferGraphicControl(AOwner),
      FCustomColors(std::make_unique<FXColorSets>()),
      FDrawColors(std::make_unique<FXColorSet>()) {
  FCustomColors->SetDarkBackGround(0);
  FCustomColors->SetLightBackGround(0xFFFFFF);
  FCustomColors->SetAccent(ThemeManager().AccentColor());
  FTick = std::make_unique<TTimer>(nullptr);
  FTick->SetInterval(1);
  FTick->SetEnabled(false);
  FTick->SetOnTimer([this](TObject* Sender) { TickTimer(Sender); });
  UpdateColors();
  SetBounds(Left(), Top(), 150, 200);
  Materials().insert(this);
}

FXBlurMaterial::~FXBlurMaterial() {
  Materials().erase(this);
  FTick->SetEnabled(false);
}

void FXBlurMaterial::UpdateColors() {
  const bool dark = ThemeManager().DarkTheme();
  if (FCustomColors->Enabled()) {
    FDrawColors->LoadFrom(*FCustomColors, dark);
  } else {
    FDrawColors->SetAccent(ThemeManager().AccentColor());
    FDrawColors->SetBackGround(dark ? 0 : 0xFFFFFF);
  }
}

void FXBlurMaterial::UpdateTheme(bool) {
  UpdateColors();
  if (!HasState(TComponentStateFlag::csReading)) RebuildImage();
}

void FXBlurMaterial::SetVersion(FXBlurVersion Value) {
  if (Value == FVersion) return;
  FVersion = Value;
  Invalidate();
  // The plain wallpaper is made only for materials that show it.
  if (Value == FXBlurVersion::Wallpaper && PlainWallpaperLeftOut()) RebuildImage();
}

void FXBlurMaterial::SetRefreshMode(FXGlassRefreshMode Value) {
  FRefreshMode = Value;
  if (!IsDesigning()) FTick->SetEnabled(Value == FXGlassRefreshMode::Timer);
}

void FXBlurMaterial::SetEnableTinting(bool Value) {
  if (Value == FEnableTinting) return;
  FEnableTinting = Value;
  Invalidate();
}

void FXBlurMaterial::SetDarkTintOpacity(int Value) {
  if (Value == FDarkTintOpacity) return;
  FDarkTintOpacity = Value;
  Invalidate();
}

void FXBlurMaterial::SetWhiteTintOpacity(int Value) {
  if (Value == FWhiteTintOpacity) return;
  FWhiteTintOpacity = Value;
  Invalidate();
}

void FXBlurMaterial::SetCustomColors(const FXColorSets* Value) {
  // Decision of this program: the values are copied in, as every other
  // control does with its colours. Taking over the object itself would free
  // it twice when one material's set is given to another (both would own it).
  if (Value != FCustomColors.get()) FCustomColors->Assign(Value);
  UpdateTheme(false);
}

void FXBlurMaterial::Inflate(int Up, int Right, int Down, int Lft) {
  SetBounds(Left() - Lft, Top() - Up, Width() + Right + Lft, Height() + Up + Down);
}

void FXBlurMaterial::PaintBuffer() {
  FXBlurImages& images = BlurImages();
  const bool designing = IsDesigning();
  if (!images.HasImage(FVersion) && !designing) FTick->SetEnabled(FRefreshMode == FXGlassRefreshMode::Timer);
  TCanvas& buffer = Buffer();
  const TRect all{0, 0, Width(), Height()};
  if (designing) {
    buffer.Brush().SetStyle(TBrushStyle::bsClear);
    buffer.Pen().SetColor(clAqua);
    buffer.Pen().SetStyle(TPenStyle::psDash);
    buffer.Rectangle(all);
    return;
  }
  FDrawing = true;
  struct TDrawingScope {
    bool& Flag;
    ~TDrawingScope() { Flag = false; }
  } scope{FDrawing};
  const std::shared_ptr<FXDesktopImage> image = images.Image(FVersion);
  if (!images.ImageBuilding() && image) {
    // The part of the desktop image that lies behind the control.
    const TRect desktop = VirtualDesktopRect();
    const TPoint at = ClientToScreen({0, 0});
    TRect source = TRect::FromBounds(at.X - desktop.Left, at.Y - desktop.Top, Width(), Height());
    TBitmap part(Width(), Height(), TPixelFormat::pf24bit);
    part.Canvas().Brush().SetColor(Background());
    part.Canvas().FillRect(all);
    image->DrawPart(part.Canvas(), all, source);
    DrawBitmapOpacity(buffer, all, part, 255, false);
    if (FEnableTinting) {
      TRect tint = buffer.ClipRect();
      tint.Inflate(1, 1);
      const int alpha = ThemeManager().DarkTheme() ? FDarkTintOpacity : FWhiteTintOpacity;
      GDIFillRect(buffer, tint, FDrawColors->BackGround(), static_cast<uint8_t>(alpha & 0xFF));
    }
  } else {
    buffer.Brush().SetStyle(TBrushStyle::bsSolid);
    buffer.Brush().SetColor(FDrawColors->BackGround());
    buffer.FillRect(buffer.ClipRect());
  }
  // Decision of this program: what the owner draws over the material
  // (OnPaintBuffer) is drawn whatever lies beneath it. Drawn only over an
  // image, a flat menu (no image at all) or one whose picture is still
  // being built would show no items.
  FXBufferGraphicControl::PaintBuffer();
}

void FXBlurMaterial::SyncroniseImage() {
  TGuard guard(this);
  ReDraw();
  if (guard.Gone()) return;
  FXBlurImages& images = BlurImages();
  switch (FVersion) {
    case FXBlurVersion::WallpaperBlurred:
    case FXBlurVersion::Wallpaper:
      if (GetWallpaperSize() != images.WallpaperSize() ||
          (FVersion == FXBlurVersion::Wallpaper && PlainWallpaperLeftOut()))
        RebuildImage();
      break;
    case FXBlurVersion::Screenshot: {
      // Whole seconds between the build and now, as the rule counts them.
      const int64_t seconds = (Application().Clock().Now() - images.LastImageBuild()) / 1000;
      if (!images.HasImage(FVersion) || images.LastImageBuild() < 0 || seconds > 1) RebuildImage();
      break;
    }
    case FXBlurVersion::None: break;
  }
  if (FInvalidateAbove) Invalidate();
}

void FXBlurMaterial::RebuildImage() {
  switch (FVersion) {
    case FXBlurVersion::WallpaperBlurred:
    case FXBlurVersion::Wallpaper:
      BlurImages().BuildWallpaperImages(SomeMaterialShows(FXBlurVersion::Wallpaper));
      break;
    case FXBlurVersion::Screenshot: BlurImages().BuildScreenshotImage(); break;
    case FXBlurVersion::None: break;
  }
}

void FXBlurMaterial::VisibleChanged() {
  TGuard guard(this);
  FXBufferGraphicControl::VisibleChanged();
  if (guard.Gone()) return;
  if (Visible()) SyncroniseImage();
}

void FXBlurMaterial::TickTimer(TObject*) {
  if (!IsDesigning()) SyncroniseImage();
}

void UseBlurMaterialBehindPopups() {
  SetPopupBackdropFactory([](const TPopupBackdropRequest& Request) -> FXBufferGraphicControl* {
    auto* material = new FXBlurMaterial(Request.Owner);
    material->SetVersion(Request.Flat ? FXBlurVersion::None : FXBlurVersion::Screenshot);
    material->CustomColors()->Assign(&Request.Colors);
    material->SetRefreshMode(FXGlassRefreshMode::Manual);
    // The picture of the screen is taken now, before the window shows.
    material->UpdateTheme(false);
    return material;
  });
}
