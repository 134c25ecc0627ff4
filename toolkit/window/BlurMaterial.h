#pragma once
// FXBlurMaterial: a light control that imitates a frosted-glass window
// background. It shows the part of a shared desktop image (the desktop's
// background blurred or plain, or a blurred screenshot) that lies behind it
// on the screen, with a translucent tint of the theme's background over
// it; placed beneath a window's other controls, it follows the window as it
// moves (on the window's move, or on every tick of its timer).

#include <memory>

#include "platform/core/Timer.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/framework/BufferGraphicControl.h"
#include "toolkit/theme/ColorSet.h"
#include "toolkit/theme/ColorSets.h"

class FXBlurMaterial : public FXBufferGraphicControl, public FXControl {
  DECLARE_CLASS(FXBlurMaterial, FXBufferGraphicControl)

  explicit FXBlurMaterial(TComponent* AOwner);
  ~FXBlurMaterial() override;

  FXBlurVersion Version() const { return FVersion; }
  void SetVersion(FXBlurVersion Value);
  FXGlassRefreshMode RefreshMode() const { return FRefreshMode; }
  void SetRefreshMode(FXGlassRefreshMode Value);
  // SyncroniseImage invalidates the control a second time at its end.
  bool InvalidateAbove() const { return FInvalidateAbove; }
  void SetInvalidateAbove(bool Value) { FInvalidateAbove = Value; }
  bool EnableTinting() const { return FEnableTinting; }
  void SetEnableTinting(bool Value);
  // The tint's alpha in each theme; only the low byte counts.
  int DarkTintOpacity() const { return FDarkTintOpacity; }
  void SetDarkTintOpacity(int Value);
  int WhiteTintOpacity() const { return FWhiteTintOpacity; }
  void SetWhiteTintOpacity(int Value);
  // The colours of the given set are copied into the control's own, then
  // the theme is applied again.
  FXColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXColorSets* Value);
  const FXColorSet& DrawColors() const { return *FDrawColors; }
  // The timer that follows the window in Timer mode.
  TTimer& Tick() { return *FTick; }

  // Repaints, then rebuilds the shared image when the wallpaper changed or
  // the screenshot is missing or older than a second.
  void SyncroniseImage();
  // Rebuilds the shared image of the current version.
  void RebuildImage();
  // Invalidates the control, which repaints its buffer.
  void ReDraw() { Invalidate(); }
  // For the owning window's move event.
  void FormMoveSync() { SyncroniseImage(); }
  // Grows the control by the given amounts on each side.
  void Inflate(int Up, int Right, int Down, int Lft);

  // FXControl.
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return FDrawColors->BackGround(); }

 protected:
  void PaintBuffer() override;
  void VisibleChanged() override;

 private:
  void UpdateColors();
  void TickTimer(TObject* Sender);

  FXGlassRefreshMode FRefreshMode = FXGlassRefreshMode::Manual;
  std::unique_ptr<TTimer> FTick;
  bool FDrawing = false;
  bool FInvalidateAbove = false;
  FXBlurVersion FVersion = FXBlurVersion::WallpaperBlurred;
  int FDarkTintOpacity = 75;
  int FWhiteTintOpacity = 200;
  std::unique_ptr<FXColorSets> FCustomColors;
  std::unique_ptr<FXColorSet> FDrawColors;
  bool FEnableTinting = true;
};

// Makes the toolkit's popup menus lay their items over the material: a
// blurred picture of the screen behind the window, taken when the window is
// made (plain for a flat menu), in the menu's custom colours. The themed
// window installs it when the first one is made.
void UseBlurMaterialBehindPopups();
