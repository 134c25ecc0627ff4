#pragma once
// FXIconView: a light control that shows one icon (a picture, a bitmap or a
// glyph of the theme's icon font) in a square placed in its client area. It
// has no caption, no hover look and no keys; its colours follow the theme.

#include <memory>

#include "toolkit/foundation/FXControl.h"
#include "toolkit/framework/GraphicControl.h"
#include "toolkit/framework/IconSelect.h"
#include "toolkit/theme/ColorSet.h"
#include "toolkit/theme/ColorSets.h"

class FXIconView : public FXGraphicControl, public FXControl {
  DECLARE_CLASS(FXIconView, FXGraphicControl)

  explicit FXIconView(TComponent* AOwner);
  ~FXIconView() override;

  FXColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXColorSets* Value) { FCustomColors->Assign(Value); }
  const FXColorSet& DrawColors() const { return *FDrawColors; }

  // The icon description, owned by the view; setting it copies the given one.
  FXIconSelect* Image() const { return FImage.get(); }
  void SetImage(const FXIconSelect* Value);
  // The icon's size relative to the client area (1: as large as fits).
  double Scale() const { return FScale; }
  void SetScale(double Value);
  FXLayout LayoutHorizontal() const { return FHorizLayout; }
  void SetLayoutHorizontal(FXLayout Value);
  FXLayout LayoutVertical() const { return FVertLayout; }
  void SetLayoutVertical(FXLayout Value);

  // The square the icon is drawn into (client coordinates).
  const TRect& IconRect() const { return FIconRect; }

  // FXControl.
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return FDrawColors->BackGround(); }

 protected:
  void Paint() override;
  void Resize() override;
  void ChangeScale(int M, int D, bool IsDpiChange) override;
  void ComponentCreated() override;

 private:
  void UpdateColors();
  void UpdateRects();

  TRect FIconRect;
  double FScale = 1.0;
  std::unique_ptr<FXIconSelect> FImage;
  FXLayout FVertLayout = FXLayout::Center;
  FXLayout FHorizLayout = FXLayout::Center;
  std::unique_ptr<FXColorSets> FCustomColors;
  std::unique_ptr<FXColorSet> FDrawColors;
};
