/*
 * Keeps the panel's painting colours in step with the theme or its own custom colours, and draws
 * an optional accent bar over the platform panel's painting. Setters store the value, ask for a
 * repaint and, except while the component is being read from a stream, refresh the colours.
 * UpdateColors is the one place that fills the draw colours and pushes them to the font and the
 * control's colour. UpdateTheme refreshes this panel and then, when asked, walks its direct
 * children.
 */
#include "toolkit/controls/Panel.h"

#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXPanel::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXPanel>("FXPanel")
          .Object("CustomColors", &FXPanel::CustomColors, &FXPanel::SetCustomColors)
          .Enum<FXBackgroundColor>("BackgroundColor", &FXPanel::BackgroundColor, &FXPanel::SetBackgroundColor,
                                   FXBackgroundColor::Background)
          .Boolean("AccentLine", &FXPanel::AccentLine, &FXPanel::SetAccentLine, false)
          .Integer("AccentLineWidth", &FXPanel::AccentLineWidth, &FXPanel::SetAccentLineWidth)
          .Boolean("ShowCaption", &FXPanel::ShowCaption, &FXPanel::SetShowCaption, false)
          .Boolean("ParentColor", &FXPanel::ParentColor, &FXPanel::SetParentColor, true)
          .Build();
  return info;
}

FXPanel::FXPanel(TComponent* AOwner)
    : TPanel(AOwner),
      FCustomColors(std::make_unique<FXCompleteColorSets>(this)),
      FDrawColors(std::make_unique<FXCompleteColorSet>(*ThemeManager().SystemColorSet(), ThemeManager().DarkTheme())) {
  SetFullRepaint(false);
  SetParentBackground(false);
  SetParentColor(true);
  SetShowCaption(false);
  Font()->SetName(ThemeManager().FormFont());
  SetBevelOuter(TBevelCut::bvNone);
  SetBevelInner(TBevelCut::bvNone);
  // The draw colours, the font colour and the control colour are all set before the first paint.
  UpdateColors();
}

FXPanel::~FXPanel() = default;

void FXPanel::SetBackgroundColor(FXBackgroundColor Value) {
  if (Value == FBackground) return;
  FBackground = Value;
  Invalidate();
  // While the component is being read from a stream, only the value is stored and a repaint is
  // asked for.
  if (!HasState(TComponentStateFlag::csReading)) {
    // An explicit background choice stops the panel from taking its parent's colour.
    SetParentColor(false);
    UpdateColors();
  }
}

void FXPanel::SetAccentLine(bool Value) {
  if (Value == FAccentLine) return;
  FAccentLine = Value;
  if (!HasState(TComponentStateFlag::csReading)) Invalidate();
}

void FXPanel::SetAccentLineWidth(int Value) {
  if (Value == FLineWidth) return;
  FLineWidth = Value;
  if (!HasState(TComponentStateFlag::csReading)) Invalidate();
}

void FXPanel::UpdateColors() {
  // Custom colours, when enabled, are loaded for the current light or dark theme; otherwise the
  // system colour set is copied.
  if (FCustomColors->Enabled())
    FDrawColors->LoadFrom(*FCustomColors, ThemeManager().DarkTheme());
  else
    FDrawColors->Assign(ThemeManager().SystemColor());
  Font()->SetColor(FDrawColors->ForeGround());
  // SetColor goes through Background(), so the choice between content and window background is
  // applied here too.
  SetColor(Background());
}

TColor FXPanel::Background() {
  return FBackground == FXBackgroundColor::Content ? FDrawColors->BackGroundInterior() : FDrawColors->BackGround();
}

void FXPanel::UpdateTheme(bool UpdateChildren) {
  UpdateColors();
  Invalidate();
  if (!UpdateChildren) return;
  // A child's re-theming may free children; the ones there now are asked,
  // those freed meanwhile passed over.
  std::vector<TObjectRef<TControl>> children;
  for (int i = 0; i < ControlCount(); ++i) children.emplace_back(Controls(i));
  // The guard tells whether a child's handler freed this panel; if it did, the loop stops without
  // touching it.
  TGuard guard(this);
  for (auto& ref : children) {
    // Children that are not themed controls are skipped.
    if (auto* themed = Supports<FXControl>(ref.Get())) themed->UpdateTheme(UpdateChildren);
    if (guard.Gone()) return;
  }
}

void FXPanel::DrawAccentLine() {
  if (!FAccentLine) return;
  TCanvas& canvas = Canvas();
  canvas.Pen().SetStyle(TPenStyle::psClear);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(FDrawColors->Accent());
  // With the pen cleared, only the brush fills. With the default width 8 and height 100, the bar
  // is {10,10,18,90}, with corners of size 8.
  canvas.RoundRect(AccentLineRect(), 8, 8);
}

void FXPanel::Paint() {
  // The base class paints the background first, so the bar lands on top of it.
  TPanel::Paint();
  DrawAccentLine();
}

void FXPanel::Resize() {
  // The base Resize may run handlers that free the panel; the guard catches that before any member
  // is read.
  TGuard guard(this);
  TPanel::Resize();
  if (guard.Gone()) return;
  // The bar's bottom follows the height, so the panel is painted anew.
  if (FAccentLine && !FullRepaint()) Invalidate();
}
