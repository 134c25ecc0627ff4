#pragma once
// FXPopupCorners: lies over a popup window's content and makes the pixels
// outside its rounded corners transparent (with a soft edge), so that the
// window shows as a rounded rectangle. It takes no mouse input: it is
// disabled, so the content beneath gets the mouse.

#include "platform/ui/GraphicControl.h"

class FXPopupCorners : public TGraphicControl {
  DECLARE_CLASS(FXPopupCorners, TGraphicControl)

  explicit FXPopupCorners(TComponent* AOwner);

  // The corners' ellipse size; 0 leaves the content as it is.
  int CornerSize() const { return FCornerSize; }
  void SetCornerSize(int Value);

 protected:
  void PaintControl(TCanvas& Canvas) override;

 private:
  int FCornerSize = 0;
};
