/*
 * Per-channel arithmetic on TColor values: ShiftColor, ColorToGrey and BlendColors resolve system
 * colours through ColorToRGB first, then clamp each channel to 0..255.
 */
#include "toolkit/drawing/ColorUtils.h"

#include <algorithm>

namespace {
int Clamp255(int V) { return std::clamp(V, 0, 255); }
}  // namespace

TColor ShiftColor(TColor Color, int Amount) {
  const TColor c = ColorToRGB(Color);
  return RGB(static_cast<uint8_t>(Clamp255(GetRValue(c) + Amount)), static_cast<uint8_t>(Clamp255(GetGValue(c) + Amount)),
             static_cast<uint8_t>(Clamp255(GetBValue(c) + Amount)));
}

int ColorBrightness(TColor Color) { return (GetRValue(Color) + GetGValue(Color) + GetBValue(Color)) / 3; }

TColor ColorToGrey(TColor Color) {
  const TColor c = ColorToRGB(Color);
  const auto v = static_cast<uint8_t>((GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3);
  return RGB(v, v, v);
}

// This rates the unresolved value, so a system colour is judged by its raw low bytes; white (765 /
// 3 = 255) gets the dark text.
TColor ContrastTextColor(TColor Color) { return ColorBrightness(Color) > 150 ? 0x202020 : 0xF3F3F3; }

TColor BlendColors(TColor ColorA, TColor ColorB, uint8_t Amount) {
  // Example: A = 200, B = 0, Amount = 128 gives 200 + (-25600 / 255 = -100) = 100, about halfway.
  const TColor a = ColorToRGB(ColorA), b = ColorToRGB(ColorB);
  // C++ integer division truncates toward zero, as the blend wants for
  // negative differences too.
  auto mix = [Amount](int A, int B) { return static_cast<uint8_t>(Clamp255(A + (B - A) * Amount / 255)); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}
