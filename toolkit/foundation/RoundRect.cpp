#include "toolkit/foundation/RoundRect.h"

FXRoundRect::FXRoundRect(const TRect& ARect, int Corner) : Rect(ARect) { SetRoundness(Corner); }

// C++ integer division truncates toward zero, as the corner rule wants.
FXRoundRect::FXRoundRect(const TRect& ARect, int RoundX, int RoundY) : Rect(ARect) {
  SetRoundness((RoundX + RoundY) / 2);
}

void FXRoundRect::SetRoundness(int Value) { RoundTL = RoundTR = RoundBL = RoundBR = Value; }
