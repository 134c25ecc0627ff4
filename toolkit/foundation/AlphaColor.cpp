/*
 * Builds an alpha colour from a colour resolved to RGB bytes.
 */
#include "toolkit/foundation/AlphaColor.h"

FXAlphaColor FXAlphaColor::Make(TColor Color, uint8_t Alpha) {
  TColor rgb = ColorToRGB(Color);
  return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), Alpha};
}
