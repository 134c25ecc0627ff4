#pragma once
// A window of the mixer's size with the toolkit's interactive controls: an
// "Output" section with a level slider and a mute button, and a scroll box
// of 20 application rows (icon, name, slider, mute button). The sliders
// show their level in percent while they move. It re-themes everything it
// owns when the theme changes.

#include <vector>

#include "platform/ui/Form.h"
#include "toolkit/foundation/FXControl.h"

class FXButton;
class FXScrollBox;
class FXSlider;

class TControlsSampleForm : public TForm, public FXControl {
 public:
  static constexpr int RowCount = 20;
  static constexpr int RowHeight = 83;

  explicit TControlsSampleForm(TComponent* AOwner);

  bool IsContainer() override { return true; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return Color(); }

  FXSlider* Master() const { return FMaster; }
  FXButton* Mute() const { return FMute; }
  FXScrollBox* List() const { return FList; }
  const std::vector<FXSlider*>& RowSliders() const { return FRowSliders; }

 private:
  FXSlider* FMaster = nullptr;
  FXButton* FMute = nullptr;
  FXScrollBox* FList = nullptr;
  std::vector<FXSlider*> FRowSliders;
};
