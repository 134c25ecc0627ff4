#pragma once
// FXIconSelect: the description of the icon a control shows (a picture, a
// bitmap, an image-list index or one glyph of the icon font), which draws
// itself into a rectangle. Buttons, icon views and menu items own one.

#include <memory>
#include <string>

#include "platform/core/Types.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/foundation/MPersistent.h"

class TBitmap;
class TCanvas;
class TPicture;

class FXIconSelect : public TMPersistent {
  DECLARE_CLASS(FXIconSelect, TMPersistent)

  // Not enabled, showing the outline-star glyph U+E734, an empty picture
  // and bitmap, image index 0.
  explicit FXIconSelect(TPersistent* AOwner = nullptr);
  ~FXIconSelect() override;

  // Whether the owner shows an icon at all; only the owner looks at it.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // Which of the four descriptions DrawIcon uses. Writing it repaints
  // nothing: the owner decides when the change shows.
  FXIconType IconType() const { return FType; }
  void SetIconType(FXIconType Value) { FType = Value; }

  // The picture and the bitmap are owned and never null; the setters copy
  // the given one (null empties).
  TPicture* SelectPicture() const { return FPicture.get(); }
  void SetSelectPicture(const TPicture* Value);
  TBitmap* SelectBitmap() const { return FBitMap.get(); }
  void SetSelectBitmap(const TBitmap* Value);
  // The glyph as UTF-8 text of the icon font (one character).
  const std::string& SelectSegoe() const { return FSegoeText; }
  void SetSelectSegoe(const std::string& Value);
  int SelectImageIndex() const { return FImageIndex; }
  void SetSelectImageIndex(int Value);

  // Copies every property of another FXIconSelect (EConvertError for any
  // other class); the owner repaints when what it shows may have changed.
  void Assign(const TPersistent* Source) override;

  // Draws the current kind into ARectangle, whatever Enabled says: a
  // picture or bitmap centred and scaled to fit; a glyph in the theme's
  // icon font, as large as fits, centred, in the canvas font's colour (the
  // canvas font is restored afterwards); nothing for an image-list index.
  void DrawIcon(TCanvas& Canvas, const TRect& ARectangle);

  // Frees the picture's image unless the icon shows the picture, and the
  // bitmap unless it shows the bitmap; each only when it holds an image.
  // Both stay usable, empty: the bitmap is replaced by a new one, so a
  // pointer to the old one is no longer valid.
  void FreeUnusedAssets();

 private:
  // Asks the owning control to repaint when Kind is the kind shown now.
  void Changed(FXIconType Kind);
  void RepaintOwner();

  bool FEnabled = false;
  FXIconType FType = FXIconType::SegoeIcon;
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TBitmap> FBitMap;
  std::string FSegoeText;
  int FImageIndex = 0;

  // The last glyph fit: what it was for, and the font height it gave.
  struct TFitKey {
    std::string Font;
    std::string Text;
    int Width = 0, Height = 0, PixelsPerInch = 0;
    uint64_t Style = 0;
    bool operator==(const TFitKey&) const = default;
  };
  TFitKey FFitKey;
  int FFittedHeight = 0;
  bool FFitted = false;
};
