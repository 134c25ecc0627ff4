#pragma once
// FXTextBox: the toolkit's static text. A buffered windowed control that
// paints one text in the theme's text colour on the background of whatever
// it sits on and, by default, sizes itself to its text. It takes no input
// of its own.

#include <memory>
#include <string>

#include "toolkit/foundation/FXControl.h"
#include "toolkit/framework/WindowsControl.h"
#include "toolkit/theme/ColorSets.h"
#include "toolkit/theme/CompleteColorSet.h"

class FXTextBox : public FXWindowsControl, public FXControl {
  DECLARE_CLASS(FXTextBox, FXWindowsControl)

  explicit FXTextBox(TComponent* AOwner);
  ~FXTextBox() override;

  FXColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXColorSets* Value) { FCustomColors->Assign(Value); }
  const FXCompleteColorSet& DrawColors() const { return *FDrawColors; }

  FXLayout LayoutHorizontal() const { return FHorzLayout; }
  void SetLayoutHorizontal(FXLayout Value);
  FXLayout LayoutVertical() const { return FVertLayout; }
  void SetLayoutVertical(FXLayout Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Stored and published; the text is drawn the same either way.
  bool Elipsis() const { return FElipsis; }
  void SetElipsis(bool Value);
  // Pixels taken off every side of the text's rectangle.
  int InnerMargin() const { return FInnerMargin; }
  void SetInnerMargin(int Value) { FInnerMargin = Value; }

  // Sizes the control to its text (and its padding).
  void UpdateAutoSize();
  // The rectangle the text is laid out in: the client area.
  const TRect& TextRect() const { return FTextRect; }

  // FXControl.
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return FDrawColors->BackGround(); }

  void Loaded() override;

 protected:
  void PaintBuffer() override;
  void ComponentCreated() override;
  void FontUpdate() override;
  void ScaleChanged(float Scaling) override;
  void Resize() override;
  void TextChanged() override;

 private:
  void UpdateColors();
  void UpdateRects();
  FXTextFlags TextFlags() const;
  bool Reading() const { return HasState(TComponentStateFlag::csReading); }

  std::unique_ptr<FXColorSets> FCustomColors;
  std::unique_ptr<FXCompleteColorSet> FDrawColors;
  TRect FTextRect;
  FXLayout FVertLayout = FXLayout::Center;
  FXLayout FHorzLayout = FXLayout::Beginning;
  int FInnerMargin = 0;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FElipsis = false;
  TPoint FDrawOffset;
  // Set while UpdateAutoSize changes the bounds, whose resize asks for it again.
  bool FSizing = false;
};
