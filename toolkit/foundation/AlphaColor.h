#pragma once
// FXAlphaColor: a colour with alpha, four bytes R, G, B, A, from which solid
// brushes and pens of the 2-D graphics layer are made.

#include <cstdint>
#include <memory>

#include "platform/graphics/Color.h"
#include "platform/graphics/GPPen.h"
#include "platform/graphics/GPSolidBrush.h"

struct FXAlphaColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;

  // The colour is resolved to RGB first, so system colours give their current value.
  static FXAlphaColor Make(TColor Color, uint8_t Alpha);

  // A·2^24 + R·2^16 + G·2^8 + B.
  uint32_t ARGB() const { return (uint32_t{A} << 24) | (uint32_t{R} << 16) | (uint32_t{G} << 8) | B; }
  std::unique_ptr<TGPSolidBrush> MakeSolidBrush() const { return std::make_unique<TGPSolidBrush>(ARGB()); }
  std::unique_ptr<TGPPen> MakePen(float Width) const { return std::make_unique<TGPPen>(ARGB(), Width); }
};
static_assert(sizeof(FXAlphaColor) == 4);
