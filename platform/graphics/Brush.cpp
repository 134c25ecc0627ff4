/*
 * Stores a brush's colour and style. SetColor, SetStyle and Assign write the fields and then call
 * Changed, which raises OnChange with the brush as sender. StaticClass publishes both properties,
 * with defaults clWhite and bsSolid, and the event.
 */
#include "platform/graphics/Brush.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& TBrush::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TBrush>("TBrush")
          .Color("Color", &TBrush::Color, &TBrush::SetColor, clWhite)
          .Enum<TBrushStyle>("Style", &TBrush::Style, &TBrush::SetStyle, TBrushStyle::bsSolid)
          .Event("OnChange", &TBrush::OnChange)
          .Build();
  return info;
}

void TBrush::SetColor(TColor Value) {
  // Skips only when nothing changes; the same colour on a bsClear brush still makes it solid and
  // signals.
  if (Value == FColor && FStyle == TBrushStyle::bsSolid) return;
  FColor = Value;
  // Choosing a colour for a clear brush means the caller wants it painted.
  FStyle = TBrushStyle::bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TBrush::Assign(const TPersistent* Source) {
  if (auto* brush = dynamic_cast<const TBrush*>(Source)) {
    if (brush == this) return;
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TBrush::Changed() {
  if (OnChange) OnChange(this);
}
