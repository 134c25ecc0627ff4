#pragma once
// A solid brush of one ARGB colour (alpha in the high byte), as the 2-D
// graphics layer fills with it.

#include <cstdint>

class TGPSolidBrush {
 public:
  explicit TGPSolidBrush(uint32_t ARGB) : FColor(ARGB) {}
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t ARGB) { FColor = ARGB; }

 private:
  uint32_t FColor;
};
