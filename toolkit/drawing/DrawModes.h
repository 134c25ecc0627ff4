#pragma once
// Placing an image in a rectangle: fill, fit, stretch, centre, tile and so on.

#include <vector>

#include "platform/core/Types.h"
#include "platform/core/TypeInfo.h"

class TCanvas;
class TGraphic;

enum class TDrawMode { Fill, Fit, Stretch, Center, CenterFill, Center3Fill, CenterFit, Normal, Tile };
PUBLISH_ENUM(TDrawMode, "Fill", "Fit", "Stretch", "Center", "CenterFill", "Center3Fill", "CenterFit", "Normal", "Tile");

// Where Graphic goes in Rect shrunk by Margin: one rectangle, or the tiles
// row by row for Tile; nothing for an empty graphic.
std::vector<TRect> GetDrawModeRects(const TRect& Rect, const TGraphic* Graphic, TDrawMode Mode, int Margin);
// Draws Graphic opaquely into each of those rectangles.
void DrawGraphicInRect(TCanvas& Canvas, const TRect& Rect, TGraphic* Graphic, TDrawMode Mode, int Margin);
