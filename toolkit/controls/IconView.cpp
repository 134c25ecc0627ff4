#include "toolkit/controls/IconView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXIconView::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXIconView>("FXIconView")
          .Object("CustomColors", &FXIconView::CustomColors, &FXIconView::SetCustomColors)
          .Object("Image", &FXIconView::Image, &FXIconView::SetImage)
          .Float("Scale", &FXIconView::Scale, &FXIconView::SetScale)
          .Enum<FXLayout>("LayoutHorizontal", &FXIconView::LayoutHorizontal, &FXIconView::SetLayoutHorizontal,
                          FXLayout::Center)
          .Enum<FXLayout>("LayoutVertical", &FXIconView::LayoutVertical, &FXIconView::SetLayoutVertical,
                          FXLayout::Center)
          .Boolean("Transparent", &FXIconView::Transparent, &FXIconView::SetTransparent, true)
          .Build();
  return info;
}

FXIconView::FXIconView(TComponent* AOwner)
    : FXGraphicControl(AOwner),
      FImage(std::make_unique<FXIconSelect>(this)),
      FCustomColors(std::make_unique<FXColorSets>(this)),
      FDrawColors(std::make_unique<FXColorSet>()) {
  FImage->SetEnabled(true);
  SetBounds(Left(), Top(), 60, 60);
  UpdateRects();
  UpdateColors();
}

FXIconView::~FXIconView() = default;

void FXIconView::SetImage(const FXIconSelect* Value) {
  // Decision of this program: the view copies the description it is given
  // rather than taking the object over. A stored form or a copy by
  // property name passes another control's own description here, which
  // would then be freed twice.
  if (Value && Value != FImage.get()) FImage->Assign(Value);
  Invalidate();
}

void FXIconView::SetScale(double Value) {
  if (Value == FScale) return;
  FScale = Value;
  UpdateRects();
  Invalidate();
}

void FXIconView::SetLayoutHorizontal(FXLayout Value) {
  if (Value == FHorizLayout) return;
  FHorizLayout = Value;
  UpdateRects();
  Invalidate();
}

void FXIconView::SetLayoutVertical(FXLayout Value) {
  if (Value == FVertLayout) return;
  FVertLayout = Value;
  UpdateRects();
  Invalidate();
}

void FXIconView::UpdateColors() {
  if (FCustomColors->Enabled())
    FDrawColors->LoadFrom(*FCustomColors, ThemeManager().DarkTheme());
  else
    FDrawColors->Assign(ThemeManager().SystemColor());
}

void FXIconView::UpdateRects() {
  const TRect client = ClientRect();
  // The scale may come from a stored form as anything a double holds. A
  // square wider than any screen is held at MaxSide, and one of a scale
  // that is not a number is empty, so that the rounding and the placing
  // below stay within int.
  static constexpr double MaxSide = 1 << 20;
  auto side = [this](int Extent) {
    const double value = Extent * FScale;
    return static_cast<int>(Round(std::isnan(value) ? 0.0 : std::clamp(value, -MaxSide, MaxSide)));
  };
  int w = side(client.Width());
  int h = side(client.Height());
  if (h < w)
    w = h;
  else
    h = w;
  TRect r{client.Left, client.Top, client.Left + w, client.Top + h};
  // Integer division toward zero: a square larger than the area overhangs both sides alike.
  const int dx = FHorizLayout == FXLayout::Center   ? (client.Width() - w) / 2
                 : FHorizLayout == FXLayout::Ending ? client.Width() - w
                                                    : 0;
  const int dy = FVertLayout == FXLayout::Center   ? (client.Height() - h) / 2
                 : FVertLayout == FXLayout::Ending ? client.Height() - h
                                                   : 0;
  r.Offset(dx, dy);
  FIconRect = r;
}

void FXIconView::UpdateTheme(bool UpdateChildren) {
  UpdateColors();
  UpdateRects();
  Invalidate();
}

void FXIconView::Paint() {
  FXGraphicControl::Paint();
  TCanvas& canvas = Canvas();
  if (!Transparent()) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(FDrawColors->BackGround());
    canvas.Pen().SetStyle(TPenStyle::psClear);
    canvas.FillRect(canvas.ClipRect());
  }
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().SetColor(FDrawColors->ForeGround());
  FImage->DrawIcon(canvas, FIconRect);
}

void FXIconView::Resize() {
  TGuard guard(this);
  FXGraphicControl::Resize();
  if (guard.Gone()) return;
  UpdateRects();
  Invalidate();
}

void FXIconView::ChangeScale(int M, int D, bool IsDpiChange) {
  TGuard guard(this);
  FXGraphicControl::ChangeScale(M, D, IsDpiChange);
  if (guard.Gone()) return;
  UpdateRects();
}

void FXIconView::ComponentCreated() {
  FXGraphicControl::ComponentCreated();
  // The bounds read from a stored form came without a resize.
  UpdateRects();
  Invalidate();
}
