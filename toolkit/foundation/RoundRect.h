#pragma once
// FXRoundRect: a rectangle with a rounded-corner size per corner, as the
// rounded-shape drawing helpers take it. A corner size is the width and
// height of the box the quarter ellipse is drawn in (a diameter).

#include "platform/core/Types.h"

struct FXRoundRect {
  TRect Rect;
  int RoundTL = 0;
  int RoundTR = 0;
  int RoundBL = 0;
  int RoundBR = 0;

  FXRoundRect() = default;
  // All four corners get Corner.
  FXRoundRect(const TRect& ARect, int Corner);
  // All four corners get (RoundX + RoundY) div 2, toward zero.
  FXRoundRect(const TRect& ARect, int RoundX, int RoundY);

  void SetRoundness(int Value);
  int Left() const { return Rect.Left; }
  int Top() const { return Rect.Top; }
  int Width() const { return Rect.Width(); }
  int Height() const { return Rect.Height(); }
  void Offset(int DX, int DY) { Rect.Offset(DX, DY); }
};
