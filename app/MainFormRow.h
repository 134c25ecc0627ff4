#pragma once
// One row of the main window as the mixer's update logic sees it: the
// master row (the output section's slider and mute button) or an
// application row (a panel in the list with its mute button, slider, icon
// view and name). The row does not own the controls; the window frees the
// row before the controls it points to.

#include <memory>
#include <string>

#include "app/MixerRows.h"

class FXButton;
class FXIconView;
class FXSlider;
class FXTextBox;

class TMainFormRow : public IMixerRow {
 public:
  // Name may be null: the master row's name is fixed.
  TMainFormRow(int Tag, FXSlider* Slider, FXButton* Mute, FXIconView* Icon, FXTextBox* Name);

  int Tag() const override { return FTag; }
  int64_t Position() const override;
  void SetPosition(int64_t Value) override;
  bool StateEnabled() const override;
  void SetStateEnabled(bool Value) override;
  std::string NameText() const override;
  void SetNameText(const std::string& Value) override;
  void SetIconPicture(std::shared_ptr<const TRawImage> Picture) override;
  void SetIconGlyph(char32_t Glyph) override;

  FXSlider* Slider() const { return FSlider; }
  FXButton* Mute() const { return FMute; }

 private:
  int FTag;
  FXSlider* FSlider;
  FXButton* FMute;
  FXIconView* FIcon;
  FXTextBox* FName;
};
