#include "toolkit/framework/IconSelect.h"

#include "platform/core/ClassBuilder.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Control.h"
#include "toolkit/drawing/DrawModes.h"
#include "toolkit/drawing/TextDrawing.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXIconSelect::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXIconSelect>("FXIconSelect")
          .Boolean("Enabled", &FXIconSelect::Enabled, &FXIconSelect::SetEnabled, false)
          .Enum<FXIconType>("IconType", &FXIconSelect::IconType, &FXIconSelect::SetIconType, FXIconType::SegoeIcon)
          .Object("SelectPicture", &FXIconSelect::SelectPicture, &FXIconSelect::SetSelectPicture)
          .Object("SelectBitmap", &FXIconSelect::SelectBitmap, &FXIconSelect::SetSelectBitmap)
          // No stream default: the glyph is written whenever it is not empty.
          .String("SelectSegoe", &FXIconSelect::SelectSegoe, &FXIconSelect::SetSelectSegoe)
          // The stream default differs from the initial 0 on purpose: a
          // stored form keeps index 0 and leaves out only -1.
          .Integer("SelectImageIndex", &FXIconSelect::SelectImageIndex, &FXIconSelect::SetSelectImageIndex, -1)
          .Build();
  return info;
}

FXIconSelect::FXIconSelect(TPersistent* AOwner)
    : TMPersistent(AOwner),
      FPicture(std::make_unique<TPicture>()),
      FBitMap(std::make_unique<TBitmap>()),
      FSegoeText("\xEE\x9C\xB4") {}  // U+E734, the outline star

FXIconSelect::~FXIconSelect() = default;

// The picture and the bitmap always exist (FreeUnusedAssets empties them
// rather than leaving them missing), so the setters only copy.
void FXIconSelect::SetSelectPicture(const TPicture* Value) {
  FPicture->Assign(Value);
  Changed(FXIconType::Image);
}

void FXIconSelect::SetSelectBitmap(const TBitmap* Value) {
  // A bitmap assigns only from another graphic: nothing empties it.
  if (Value)
    FBitMap->Assign(Value);
  else
    FBitMap->SetSize(0, 0);
  Changed(FXIconType::BitMap);
}

void FXIconSelect::SetSelectSegoe(const std::string& Value) {
  if (Value == FSegoeText) return;
  FSegoeText = Value;
  Changed(FXIconType::SegoeIcon);
}

void FXIconSelect::SetSelectImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(FXIconType::ImageList);
}

void FXIconSelect::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const FXIconSelect*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (source == this) return;
  FEnabled = source->FEnabled;
  FType = source->FType;
  FPicture->Assign(source->FPicture.get());
  FBitMap->Assign(source->FBitMap.get());
  FSegoeText = source->FSegoeText;
  FImageIndex = source->FImageIndex;
  // The kind shown may have changed along with its content, and a picture
  // cannot cheaply tell whether it did: one repaint covers every case.
  RepaintOwner();
}

void FXIconSelect::Changed(FXIconType Kind) {
  // A description the owner does not show now cannot change its pixels.
  if (Kind == FType) RepaintOwner();
}

void FXIconSelect::RepaintOwner() {
  auto* control = dynamic_cast<TControl*>(Owner);
  if (!control) return;
  // A control read from a stored form paints once it is loaded, and one
  // being destroyed paints no more.
  if (control->HasState(TComponentStateFlag::csLoading) || control->HasState(TComponentStateFlag::csDestroying)) return;
  control->Invalidate();
}

void FXIconSelect::DrawIcon(TCanvas& Canvas, const TRect& ARectangle) {
  switch (FType) {
    case FXIconType::Image:
      DrawGraphicInRect(Canvas, ARectangle, FPicture->Graphic(), TDrawMode::CenterFit, 0);
      break;
    case FXIconType::BitMap:
      DrawGraphicInRect(Canvas, ARectangle, FBitMap.get(), TDrawMode::CenterFit, 0);
      break;
    case FXIconType::ImageList:
      break;
    case FXIconType::SegoeIcon: {
      // The copy takes the canvas font's resolution first, so that copying
      // back restores the very height rather than a rounded point size.
      TFont saved;
      saved.SetPixelsPerInch(Canvas.Font().PixelsPerInch());
      saved.Assign(&Canvas.Font());
      struct TRestore {
        TCanvas& Canvas;
        TFont& Saved;
        ~TRestore() { Canvas.Font().Assign(&Saved); }
      } restore{Canvas, saved};
      Canvas.Font().SetName(ThemeManager().IconFont());
      // Fitting measures the glyph once per pixel of height, which costs
      // more than the rest of an icon's paint together; the answer only
      // changes with the font, the glyph or the box, so the last is kept.
      const TFitKey key{Canvas.Font().Name(), FSegoeText, ARectangle.Width(), ARectangle.Height(),
                        Canvas.Font().PixelsPerInch(), Canvas.Font().Style().Bits()};
      if (FFitted && FFitKey == key) {
        Canvas.Font().SetHeight(FFittedHeight);
      } else {
        FitFontHeight(Canvas, FSegoeText, ARectangle.Width(), ARectangle.Height());
        FFitKey = key;
        FFittedHeight = Canvas.Font().Height();
        FFitted = true;
      }
      Canvas.TextRect(ARectangle, FSegoeText,
                      TTextFormats{TTextFormat::tfSingleLine, TTextFormat::tfCenter, TTextFormat::tfVerticalCenter});
      break;
    }
  }
}

void FXIconSelect::FreeUnusedAssets() {
  if (FType != FXIconType::Image && !FPicture->Empty()) FPicture->SetGraphic(nullptr);
  // A bitmap keeps its memory when it is merely resized; a new one does not.
  if (FType != FXIconType::BitMap && !FBitMap->Empty()) FBitMap = std::make_unique<TBitmap>();
}
