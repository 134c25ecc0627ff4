/*
 * Adapts one row's controls to the mixer's row interface: the level goes to the slider, the mute
 * state to the mute button's state, the name to the text box and icons to the icon view. Each
 * control accessor checks its control first, returning zero, false or an empty string, or doing
 * nothing, so the master row works without a name box.
 */
#include "app/MainFormRow.h"

#include "platform/core/Utf8.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/Picture.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/IconView.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TextBox.h"

TMainFormRow::TMainFormRow(int Tag, FXSlider* Slider, FXButton* Mute, FXIconView* Icon, FXTextBox* Name)
    : FTag(Tag), FSlider(Slider), FMute(Mute), FIcon(Icon), FName(Name) {}

int64_t TMainFormRow::Position() const { return FSlider ? FSlider->Position() : 0; }

void TMainFormRow::SetPosition(int64_t Value) {
  // The slider raises OnChange only for a different value, which the
  // update logic relies on to end its nesting.
  if (FSlider) FSlider->SetPosition(Value);
}

bool TMainFormRow::StateEnabled() const { return FMute && FMute->StateEnabled(); }

void TMainFormRow::SetStateEnabled(bool Value) {
  if (FMute) FMute->SetStateEnabled(Value);
}

std::string TMainFormRow::NameText() const { return FName ? FName->Text() : std::string(); }

void TMainFormRow::SetNameText(const std::string& Value) {
  if (FName) FName->SetText(Value);
}

// Turns the raw image into an icon and gives it to the view as an image-type selection; a null
// picture or a missing view leaves the shown icon unchanged.
void TMainFormRow::SetIconPicture(std::shared_ptr<const TRawImage> Picture) {
  if (!FIcon || !Picture) return;
  TIcon icon = TIcon::FromRawImage(*Picture);
  TPicture picture;
  picture.SetGraphic(&icon);
  FXIconSelect image;
  image.SetEnabled(true);
  image.SetIconType(FXIconType::Image);
  image.SetSelectPicture(&picture);
  FIcon->SetImage(&image);
}

// Shows the glyph as UTF-8 text through a SegoeIcon-type selection instead of a picture.
void TMainFormRow::SetIconGlyph(char32_t Glyph) {
  if (!FIcon) return;
  FXIconSelect image;
  image.SetEnabled(true);
  image.SetIconType(FXIconType::SegoeIcon);
  image.SetSelectSegoe(Utf8(Glyph));
  FIcon->SetImage(&image);
}
