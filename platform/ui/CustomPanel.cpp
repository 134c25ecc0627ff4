/*
 * Implements the panel's published properties, its painting and the inset it gives aligned
 * children. Setters that touch the edges or the border go through Changed, which realigns children
 * (AdjustClientRect's inset depends on those fields) and then repaints. Setters for the caption
 * and background only repaint. Paint fills the whole control with BackgroundColor, draws the outer
 * edge, steps in by BorderWidth, draws the inner edge, then writes the caption.
 */
#include "platform/ui/CustomPanel.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Math.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Frame3D.h"

// The defaults given here match the field initialisers in the header.
const TClassInfo& TCustomPanel::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TCustomPanel>("TCustomPanel")
          .Boolean("ShowCaption", &TCustomPanel::ShowCaption, &TCustomPanel::SetShowCaption, true)
          .Enum<TAlignment>("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, TAlignment::taCenter)
          .Enum<TVerticalAlignment>("VerticalAlignment", &TCustomPanel::VerticalAlignment,
                                    &TCustomPanel::SetVerticalAlignment, TVerticalAlignment::taVerticalCenter)
          .Enum<TBevelCut>("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, TBevelCut::bvRaised)
          .Enum<TBevelCut>("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, TBevelCut::bvNone)
          .Integer("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1)
          .Integer("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0)
          .Boolean("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint, true)
          .Boolean("ParentBackground", &TCustomPanel::ParentBackground, &TCustomPanel::SetParentBackground, true)
          .Build();
  return info;
}

namespace {

// The colours of an edge's top-left and bottom-right sides; a band of
// space is left unpainted.
void EdgeColors(TBevelCut Cut, TColor& Top, TColor& Bottom) {
  // Raised gives a light top-left and a dark bottom-right, lowered the reverse; any other cut
  // gives clNone for both.
  Top = Cut == TBevelCut::bvRaised ? clBtnHighlight : Cut == TBevelCut::bvLowered ? clBtnShadow : clNone;
  Bottom = Cut == TBevelCut::bvRaised ? clBtnShadow : Cut == TBevelCut::bvLowered ? clBtnHighlight : clNone;
}

}  // namespace

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Turned off so the panel keeps its own clBtnFace instead of its parent's colour.
  SetParentColor(false);
  SetColor(clBtnFace);
  // Paint fills every pixel itself, with the colour ParentBackground picks.
  SetControlStyle(ControlStyle() + TControlStyle{TControlStyleFlag::csAcceptsControls, TControlStyleFlag::csOpaque});
  SetBounds(0, 0, 185, 41);
}

// Realign comes first so children are laid out against the new client rectangle before the
// repaint.
void TCustomPanel::Changed() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment Value) {
  if (Value == FVerticalAlignment) return;
  FVerticalAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  Changed();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  Changed();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // The clamp runs before the comparison, so setting 0 on a panel already at 1 changes nothing.
  if (Value < 1) Value = 1;
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  Changed();
}

void TCustomPanel::SetBorderWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  Changed();
}

void TCustomPanel::SetParentBackground(bool Value) {
  if (Value == FParentBackground) return;
  FParentBackground = Value;
  Invalidate();
}

// Climbs while the control is a panel with ParentBackground set that has a parent, and returns the
// colour where that stops. For example, a ParentBackground panel on a panel with ParentBackground
// off and colour clRed gives clRed.
TColor TCustomPanel::BackgroundColor() const {
  const TControl* c = this;
  for (;;) {
    auto* panel = dynamic_cast<const TCustomPanel*>(c);
    if (!panel || !panel->FParentBackground || !c->Parent()) return c->Color();
    c = c->Parent();
  }
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  inherited::AdjustClientRect(Rect);
  // Example: BorderWidth 2 with both edges raised and BevelWidth 1 insets every side by 4.
  int inset = FBorderWidth;
  if (FBevelOuter != TBevelCut::bvNone) inset += FBevelWidth;
  if (FBevelInner != TBevelCut::bvNone) inset += FBevelWidth;
  Rect.Inflate(-inset, -inset);
}

void TCustomPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect r{0, 0, Width(), Height()};
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(BackgroundColor());
  canvas.FillRect(r);
  TColor top, bottom;
  if (FBevelOuter != TBevelCut::bvNone) {
    EdgeColors(FBevelOuter, top, bottom);
    Frame3D(canvas, r, top, bottom, FBevelWidth);
  }
  // The border band separates the two edges, so this inset comes between drawing them.
  r.Inflate(-FBorderWidth, -FBorderWidth);
  if (FBevelInner != TBevelCut::bvNone) {
    EdgeColors(FBevelInner, top, bottom);
    Frame3D(canvas, r, top, bottom, FBevelWidth);
  }
  // No text is drawn when the caption is hidden or empty, or when the edges leave no room.
  if (!FShowCaption || Caption().empty() || r.IsEmpty()) return;
  // One line, cut with an ellipsis when too wide. Alignments other than left or right justify
  // centre the text horizontally, and alignments other than top or bottom centre it vertically.
  TTextFormats format{TTextFormat::tfSingleLine, TTextFormat::tfEndEllipsis};
  format.Include(FAlignment == TAlignment::taLeftJustify    ? TTextFormat::tfLeft
                 : FAlignment == TAlignment::taRightJustify ? TTextFormat::tfRight
                                                            : TTextFormat::tfCenter);
  format.Include(FVerticalAlignment == TVerticalAlignment::taAlignTop      ? TTextFormat::tfTop
                 : FVerticalAlignment == TVerticalAlignment::taAlignBottom ? TTextFormat::tfBottom
                                                                           : TTextFormat::tfVerticalCenter);
  // A clear brush keeps the text from painting a box over the background just filled.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextRect(r, Caption(), format);
}

void TCustomPanel::Resize() {
  // The edges and a centred caption move with the size, so nothing of the
  // former picture can stay.
  if (FFullRepaint) Invalidate();
  inherited::Resize();
}

void TCustomPanel::ChangeScale(int M, int D, bool IsDpiChange) {
  // Skipped when the ratio is 1, or when D is 0, which would divide by zero. BorderWidth 4 at M
  // 144 and D 96 becomes 6.
  if (M != D && D != 0) FBorderWidth = MulDiv(FBorderWidth, M, D);
  inherited::ChangeScale(M, D, IsDpiChange);
}
