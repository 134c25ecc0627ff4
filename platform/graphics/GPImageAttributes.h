#pragma once
// TGPImageAttributes: how DrawImage changes an image's colours (a colour
// matrix) and continues it past its edges (a wrap mode).

#include <cstdint>
#include <optional>

#include "platform/graphics/GPTypes.h"

class TGPImageAttributes {
 public:
  TGPImageAttributes() = default;

  void SetColorMatrix(const TGPColorMatrix& Matrix);
  void ClearColorMatrix() { FMatrix.reset(); }
  const std::optional<TGPColorMatrix>& ColorMatrix() const { return FMatrix; }

  // BorderColor and Clamp are accepted for completeness; Clamp leaves the
  // outside of the image transparent whatever the border colour.
  void SetWrapMode(TWrapMode Mode, uint32_t BorderColor = 0xFF000000u, bool Clamp = false);
  TWrapMode WrapMode() const { return FWrapMode; }
  uint32_t BorderColor() const { return FBorderColor; }

  // When the matrix changes alpha only (the identity with a factor in the
  // alpha cell), that factor: such images are drawn with a constant alpha
  // instead of a pass over every pixel. 1 without a matrix; none when the
  // matrix does more.
  std::optional<float> AlphaFactor() const;

 private:
  std::optional<TGPColorMatrix> FMatrix;
  TWrapMode FWrapMode = TWrapMode::Clamp;
  uint32_t FBorderColor = 0xFF000000u;
};
