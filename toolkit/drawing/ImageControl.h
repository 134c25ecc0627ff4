#pragma once
// TavrikImage: a picture control without a window of its own. It holds a
// picture of any kind the platform loads and paints it into its bounds by
// a draw mode, with an opacity, optional smoothing, mirroring and an
// inflation of the destination; it can keep an off-screen copy of what it
// drew, and animates GIF pictures on request (GifSettings).

#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/ui/GraphicControl.h"
#include "toolkit/drawing/DrawModes.h"

class TBitmap;
class TCanvas;
class TObject;
class TPicture;
class TTimer;
class TavrikImageGif;

class TavrikImage : public TGraphicControl {
  DECLARE_CLASS(TavrikImage, TGraphicControl)

  // 150 x 100 pixels, no picture, CenterFit, opaque (255), smooth, no
  // cache, no GIF animation.
  explicit TavrikImage(TComponent* AOwner);
  ~TavrikImage() override;

  // The picture is owned; the setter copies the given one. Any change of
  // the picture or its graphic runs PictureChanged.
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture* Value);

  // Where the picture goes in the control; paints at once on a change.
  TDrawMode DrawMode() const { return FDrawMode; }
  void SetDrawMode(TDrawMode Value);
  // 0 (invisible) to 255 (opaque); other values are brought into that range.
  int Opacity() const { return FOpacity; }
  void SetOpacity(int Value);
  // The finer (bicubic) filter when the picture is scaled.
  bool Smooth() const { return FSmoothPicture; }
  void SetSmooth(bool Value);
  // Mirror the picture left to right, or top to bottom.
  bool FlipX() const { return FFlipX; }
  void SetFlipX(bool Value);
  bool FlipY() const { return FFlipY; }
  void SetFlipY(bool Value);
  // Pixels added on every side of each destination rectangle (negative shrinks).
  int InflationValue() const { return FInflationValue; }
  void SetInflationValue(int Value);
  // Stored and repainted, but the picture is never drawn rotated.
  int RotationAngle() const { return FRotationValue; }
  void SetRotationAngle(int Value);
  // Keep a copy of what the control drew in CacheBitmap, sized like the control.
  bool DrawCache() const { return FDrawCache; }
  void SetDrawCache(bool Value);
  // The value given to the graphic's own Transparent flag (icons and vector
  // images keep theirs).
  bool TransparentGraphic() const { return FTransparentGraphic; }
  void SetTransparentGraphic(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // GIF animation. The setter copies the given settings.
  TavrikImageGif* GifSettings() const { return FGifSettings.get(); }
  void SetGifSettings(const TavrikImageGif* Value);
  // Stored only: pictures here load at once, so there is nothing to show
  // while they load.
  bool IncrementalDisplay() const { return FIncrementalDisplay; }
  void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
  // The control takes the picture's size (only the width when aligned top
  // or bottom, only the height when aligned left or right).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  // The picture's bitmap to draw on. An empty picture first receives a
  // bitmap of the control's size; a picture of another kind raises
  // EInvalidOperation ("Can only modify an image if it contains a bitmap").
  // Unlike TGraphicControl::Canvas, this is not the canvas the control
  // paints on.
  TCanvas& Canvas();
  // The cache's canvas while DrawCache is on, else Canvas.
  TCanvas& CachedCanvas();
  // The off-screen copy (32-bit with alpha, transparent where nothing was
  // drawn), or null while DrawCache is off.
  TBitmap* CacheBitmap() const { return FCached.get(); }
  bool CacheCreated() const { return FCached != nullptr; }

  // Invalidates the control and paints it at once.
  void InvalidateControl();
  // Grows the bounds outwards: the top edge up by Up, the right edge by
  // Right, the bottom edge down by Down, the left edge left by Lft.
  void Inflate(int Up, int Right, int Down, int Lft);

  // With AutoSize, the size comes from the picture as AutoSize describes.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;

 protected:
  // Draws the picture into every destination rectangle; see the .cpp.
  void Paint() override;
  // Keeps the cache the control's size.
  void Resize() override;
  // The size AutoSize gives the control; false when it keeps its size.
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  // After the picture changed: size, the graphic's transparency, the
  // control's opacity for the platform, a repaint, the GIF animation.
  virtual void PictureChanged(TObject* Sender);

  // Where the picture goes: the draw mode's rectangles for the client area,
  // or the whole client area without a picture (or when the layout fails).
  std::vector<TRect> DestRects() const;

 private:
  // Creates or frees the cache to match DrawCache, at the control's size.
  void UpdateCache();
  // Starts, re-times or stops the GIF animation to match the settings.
  void ApplyGifSettings();
  void GifTimerTick(TObject* Sender);
  void AdjustSize();

  std::unique_ptr<TPicture> FPicture;
  bool FIncrementalDisplay = false;
  bool FTransparent = true;
  bool FDrawing = false;
  bool FInPictureChanged = false;
  TDrawMode FDrawMode = TDrawMode::CenterFit;
  std::unique_ptr<TavrikImageGif> FGifSettings;
  int FOpacity = 255;
  bool FSmoothPicture = true;
  bool FTransparentGraphic = false;
  int FInflationValue = 0;
  int FRotationValue = 0;
  bool FDrawCache = false;
  std::unique_ptr<TBitmap> FCached;
  bool FFlipX = false;
  bool FFlipY = false;
  bool FAutoSize = false;
  // Advances the frames of an animated GIF; not a component of the form.
  std::unique_ptr<TTimer> FGifTimer;
};
