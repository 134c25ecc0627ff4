/*
 * Publishes a pen's colour, style and width with their defaults for streaming, and raises OnChange
 * once for each actual change.
 */
#include "platform/graphics/Pen.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& TPen::StaticClass() {
  static const TClassInfo info = TClassBuilder<TPen>("TPen")
                                     .Color("Color", &TPen::Color, &TPen::SetColor, clBlack)
                                     .Enum<TPenStyle>("Style", &TPen::Style, &TPen::SetStyle, TPenStyle::psSolid)
                                     .Integer("Width", &TPen::Width, &TPen::SetWidth, 1)
                                     .Event("OnChange", &TPen::OnChange)
                                     .Build();
  return info;
}

// Each setter returns early on an unchanged value, so listeners hear only real changes.
void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::Assign(const TPersistent* Source) {
  // Another pen's three properties are copied with one change signal, even when they already
  // match; any other source goes to the base class.
  if (auto* pen = dynamic_cast<const TPen*>(Source)) {
    if (pen == this) return;
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TPen::Changed() {
  if (OnChange) OnChange(this);
}
