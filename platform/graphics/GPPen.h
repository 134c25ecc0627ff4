#pragma once
// A pen of one ARGB colour (alpha in the high byte) and a width in pixels,
// as the 2-D graphics layer strokes with it.

#include <cstdint>

class TGPPen {
 public:
  TGPPen(uint32_t ARGB, float Width = 1.0f) : FColor(ARGB), FWidth(Width) {}
  uint32_t Color() const { return FColor; }
  float Width() const { return FWidth; }
  void SetColor(uint32_t ARGB) { FColor = ARGB; }
  void SetWidth(float Width) { FWidth = Width; }

 private:
  uint32_t FColor;
  float FWidth;
};
