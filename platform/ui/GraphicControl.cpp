/*
 * Registers TGraphicControl's class information and supplies its base painting path, which draws
 * nothing unless a subclass overrides Paint.
 */
#include "platform/ui/GraphicControl.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& TGraphicControl::StaticClass() {
  static const TClassInfo info = TClassBuilder<TGraphicControl>("TGraphicControl").Build();
  return info;
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

void TGraphicControl::Paint() {}

// The canvas passed in goes unused; subclasses draw through Canvas() inside Paint instead.
void TGraphicControl::PaintControl(TCanvas& ACanvas) { Paint(); }
