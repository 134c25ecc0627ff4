#pragma once
// The toolkit's drawing helpers in one include: colour arithmetic, shapes,
// bitmaps with opacity, image placement and text.

#include "toolkit/drawing/BitmapDrawing.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/drawing/DrawModes.h"
#include "toolkit/drawing/ShapeDrawing.h"
#include "toolkit/drawing/TextDrawing.h"
