/*
 * A borderless black form that paints its own translucent fill at its blend value. Its setter
 * clamps the value and repaints only when it changes.
 */
#include "toolkit/window/SmokeOverlay.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/drawing/ShapeDrawing.h"

const TClassInfo& FXSmokeOverlay::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXSmokeOverlay>("FXSmokeOverlay").Build();
  return info;
}

FXSmokeOverlay::FXSmokeOverlay(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons({});
  SetCaption("");
  SetColor(clBlack);
  SetAlphaBlend(true);
  SetAlphaBlendValue(DefaultAlpha);
}

void FXSmokeOverlay::SetAlpha(int Value) {
  // 300 becomes 255 and -5 becomes 0; an unchanged value skips the repaint.
  const int alpha = std::clamp(Value, 0, 255);
  if (alpha == AlphaBlendValue()) return;
  SetAlphaBlendValue(alpha);
  Invalidate();
}

void FXSmokeOverlay::PaintControl(TCanvas& Canvas) {
  // With blending off the fill is opaque, and at alpha 0 nothing is painted.
  const uint8_t alpha = AlphaBlend() ? AlphaBlendValue() : 255;
  if (alpha == 0) return;
  GDIFillRect(Canvas, {0, 0, Width(), Height()}, Color(), alpha);
}
