#pragma once
// FXPanel: the toolkit's container. A plain platform panel that takes its
// colours from the theme (the window background or the "content" one),
// can draw a rounded accent bar at its left edge, and passes theme changes
// on to its children. It draws no caption and no bevel.

#include <memory>

#include "platform/ui/Panel.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/CompleteColorSets.h"

class FXPanel : public TPanel, public FXControl {
  DECLARE_CLASS(FXPanel, TPanel)

  explicit FXPanel(TComponent* AOwner);
  ~FXPanel() override;

  // The panel's own colours, used instead of the theme's while enabled.
  FXCompleteColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXCompleteColorSets* Value) { FCustomColors->Assign(Value); }
  // The colours in use.
  const FXCompleteColorSet& DrawColors() const { return *FDrawColors; }

  // Which background the panel paints: the theme's window background or its content background.
  FXBackgroundColor BackgroundColor() const { return FBackground; }
  void SetBackgroundColor(FXBackgroundColor Value);
  bool AccentLine() const { return FAccentLine; }
  void SetAccentLine(bool Value);
  int AccentLineWidth() const { return FLineWidth; }
  void SetAccentLineWidth(int Value);

  // FXControl.
  bool IsContainer() override { return true; }
  // Takes the colours and repaints; with UpdateChildren also every direct
  // child that is a themed control, with the same flag.
  void UpdateTheme(bool UpdateChildren) override;
  // The colour the panel paints, which its children take as their own background.
  TColor Background() override;

  // Where the accent bar lies (client coordinates).
  TRect AccentLineRect() const { return {10, 10, FLineWidth + 10, Height() - 10}; }

 protected:
  virtual void DrawAccentLine();
  void Paint() override;
  void Resize() override;

 private:
  void UpdateColors();

  std::unique_ptr<FXCompleteColorSets> FCustomColors;
  std::unique_ptr<FXCompleteColorSet> FDrawColors;
  FXBackgroundColor FBackground = FXBackgroundColor::Background;
  bool FAccentLine = false;
  int FLineWidth = 8;
};
