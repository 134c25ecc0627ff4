/*
 * Fills the whole buffer with the control's colour, then calls the base PaintBuffer, so whatever
 * that draws lands on a plain background.
 */
#include "toolkit/controls/PopupBackdrop.h"

#include "platform/core/ClassBuilder.h"
#include "platform/graphics/Canvas.h"

const TClassInfo& FXPopupBackdrop::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXPopupBackdrop>("FXPopupBackdrop").Build();
  return info;
}

FXPopupBackdrop::FXPopupBackdrop(TComponent* AOwner) : FXBufferGraphicControl(AOwner) {}

void FXPopupBackdrop::PaintBuffer() {
  TCanvas& canvas = Buffer();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect({0, 0, Width(), Height()});
  FXBufferGraphicControl::PaintBuffer();
}
