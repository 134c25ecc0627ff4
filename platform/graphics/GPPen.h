#pragma once
// A pen of one ARGB colour (alpha in the high byte), a width in pixels and
// a dash style, as the 2-D graphics layer strokes with it.

#include <cstdint>

// Dash lengths are multiples of the pen width: Dash 3 on and 1 off, Dot 1
// and 1, DashDot 3, 1, 1, 1.
enum class TGPDashStyle { Solid, Dash, Dot, DashDot };

class TGPPen {
 public:
  TGPPen(uint32_t ARGB, float Width = 1.0f) : FColor(ARGB), FWidth(Width) {}
  uint32_t Color() const { return FColor; }
  // Widths below one pixel draw faint anti-aliased lines; without
  // anti-aliasing, and for a width of 0, the line is 1 pixel wide.
  float Width() const { return FWidth; }
  void SetColor(uint32_t ARGB) { FColor = ARGB; }
  void SetWidth(float Width) { FWidth = Width; }
  TGPDashStyle DashStyle() const { return FDashStyle; }
  void SetDashStyle(TGPDashStyle Value) { FDashStyle = Value; }

 private:
  uint32_t FColor;
  float FWidth;
  TGPDashStyle FDashStyle = TGPDashStyle::Solid;
};
