#include "platform/graphics/GPImageAttributes.h"

void TGPImageAttributes::SetColorMatrix(const TGPColorMatrix& Matrix) { FMatrix = Matrix; }

void TGPImageAttributes::SetWrapMode(TWrapMode Mode, uint32_t BorderColor, bool Clamp) {
  FWrapMode = Mode;
  FBorderColor = BorderColor;
}

std::optional<float> TGPImageAttributes::AlphaFactor() const {
  if (!FMatrix) return 1.0f;
  const TGPColorMatrix& m = *FMatrix;
  // Column 4 does not take part in the product; every other cell must be
  // the identity's except the alpha scale.
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 4; ++col) {
      if (row == 3 && col == 3) continue;
      const float identity = row == col ? 1.0f : 0.0f;
      if (m.m[row][col] != identity) return std::nullopt;
    }
  if (m.m[3][3] < 0) return std::nullopt;
  return m.m[3][3];
}
