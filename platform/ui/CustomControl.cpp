/*
 * Registers the class with no published properties of its own; painting runs the inherited
 * PaintControl first, then Paint over it.
 */
#include "platform/ui/CustomControl.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& TCustomControl::StaticClass() {
  static const TClassInfo info = TClassBuilder<TCustomControl>("TCustomControl").Build();
  return info;
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TCustomControl::Paint() {}

void TCustomControl::PaintControl(TCanvas& ACanvas) {
  inherited::PaintControl(ACanvas);
  Paint();
}
