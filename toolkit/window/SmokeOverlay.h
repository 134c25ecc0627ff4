#pragma once
// FXSmokeOverlay: the dark veil a themed window lays over its client area
// while it is busy with something the user must wait for. It is a plain
// form placed inside the window; its colour is painted at its
// AlphaBlendValue, so that the window's controls show through it dimmed.

#include <cstdint>

#include "platform/ui/Form.h"

class FXSmokeOverlay : public TForm {
  DECLARE_CLASS(FXSmokeOverlay, TForm)

  // Hidden, borderless and captionless, black at alpha 150, not yet placed.
  explicit FXSmokeOverlay(TComponent* AOwner);

  // Sets AlphaBlendValue and repaints the overlay when it changed. A form
  // inside another one has no window of its own whose opacity the window
  // system could take, so the overlay blends itself as it paints.
  void SetAlpha(int Value);

  static constexpr uint8_t DefaultAlpha = 150;

 protected:
  void PaintControl(TCanvas& Canvas) override;
};
