/*
 * Implements a scroll box that registers its BorderStyle property with bsSingle as default,
 * accepts child controls, and starts at 185 by 41 pixels. Changing the border style reworks the
 * bars and the layout; when bsSingle, painting adds a one-pixel shadow frame over the inherited
 * drawing.
 */
#include "platform/ui/ScrollBox.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"

const TClassInfo& TScrollBox::StaticClass() {
  static const TClassInfo info = TClassBuilder<TScrollBox>("TScrollBox")
                                     .Enum<TBorderStyle>("BorderStyle", &TScrollBox::BorderStyle,
                                                         &TScrollBox::SetBorderStyle, TBorderStyle::bsSingle)
                                     .Build();
  return info;
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{TControlStyleFlag::csAcceptsControls});
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The client area grew or shrank by the frame; the children's resize
  // handlers run in the new layout.
  const TGuard guard(this);
  UpdateScrollBars();
  if (guard.Gone()) return;
  // Each step may run handlers that free the box, so the guard is checked before the next one.
  Realign();
  if (guard.Gone()) return;
  Invalidate();
}

void TScrollBox::PaintControl(TCanvas& Canvas) {
  inherited::PaintControl(Canvas);
  if (FBorderStyle != TBorderStyle::bsSingle) return;
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(clBtnShadow);
  Canvas.FrameRect({0, 0, Width(), Height()});
}
