#pragma once
// FXPopupBackdrop: the plain backdrop of a popup window: its buffer is
// filled with the control's colour before the window's owner paints over
// it (OnPaintBuffer).

#include "toolkit/framework/BufferGraphicControl.h"

class FXPopupBackdrop : public FXBufferGraphicControl {
  DECLARE_CLASS(FXPopupBackdrop, FXBufferGraphicControl)

  explicit FXPopupBackdrop(TComponent* AOwner);

 protected:
  void PaintBuffer() override;
};
