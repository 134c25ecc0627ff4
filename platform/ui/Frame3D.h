#pragma once
// Frame3D: the 3-D edge that panels and buttons draw around themselves.

#include "platform/core/Types.h"
#include "platform/graphics/Color.h"

class TCanvas;

// Draws Width rings along the inside of Rect, the top and left edges in
// TopColor, the bottom and right ones in BottomColor, and shrinks Rect by
// them. clNone leaves the ring unpainted but still takes its width.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
