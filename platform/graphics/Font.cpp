/*
 * Holds a typeface's name, height, style, colour and resolution, and raises OnChange through
 * Changed whenever a setter actually alters a value. Each setter compares against the stored field
 * first, so setting the current value signals nothing. Size is not stored; it is derived from
 * FHeight and FPixelsPerInch on each read and converted back to a height when set. Assign copies
 * fields directly rather than through the setters, so a whole copy produces one signal.
 */
#include "platform/graphics/Font.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Math.h"

const TClassInfo& TFont::StaticClass() {
  // Built once, on the first call, and shared by every later caller.
  static const TClassInfo info = TClassBuilder<TFont>("TFont")
                                     .Color("Color", &TFont::Color, &TFont::SetColor, clWindowText)
                                     .Integer("Height", &TFont::Height, &TFont::SetHeight)
                                     .String("Name", &TFont::Name, &TFont::SetName)
                                     // Height already stores the size; both would be redundant.
                                     .Integer("Size", &TFont::Size, &TFont::SetSize)
                                     .NotStored()
                                     .Set<TFontStyle>("Style", &TFont::Style, &TFont::SetStyle, TFontStyles{})
                                     .Event("OnChange", &TFont::OnChange)
                                     .Build();
  return info;
}

void TFont::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  // Clamped before the comparison, so an out-of-range value that clamps to the stored height
  // raises no change; 1000000000 becomes 8192.
  Value = std::clamp(Value, -MaxHeight, MaxHeight);
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// At the default 96 pixels per inch, a height of -12 gives 12 * 72 / 96 = 9 points; at 144 it
// reads 6.
int TFont::Size() const { return static_cast<int>(Round(-static_cast<double>(FHeight) * 72.0 / FPixelsPerInch)); }

void TFont::SetSize(int Value) {
  // Held before it becomes an int: a size near the int's limits at a high
  // resolution is beyond it in pixels.
  const double height = std::clamp(-static_cast<double>(Value) * FPixelsPerInch / 72.0, -double{MaxHeight},
                                   double{MaxHeight});
  // SetHeight clamps again and skips the signal when the rounded height is unchanged; a size of 9
  // at 144 pixels per inch gives -18.
  SetHeight(static_cast<int>(Round(height)));
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetPixelsPerInch(int Value) {
  // A resolution of zero or less would make Size divide by nothing.
  if (Value <= 0 || Value == FPixelsPerInch) return;
  FPixelsPerInch = Value;
  Changed();
}

void TFont::Assign(const TPersistent* Source) {
  if (auto* font = dynamic_cast<const TFont*>(Source)) {
    // Assigning a font to itself returns without raising OnChange.
    if (font == this) return;
    FName = font->FName;
    FStyle = font->FStyle;
    FColor = font->FColor;
    if (font->FPixelsPerInch == FPixelsPerInch)
      FHeight = font->FHeight;
    else
      FHeight = static_cast<int>(Round(-static_cast<double>(font->Size()) * FPixelsPerInch / 72.0));
    Changed();
    return;
  }
  // Sources that are not fonts are passed to the base class.
  inherited::Assign(Source);
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}
