#pragma once
// What the picture fuzz targets share: load the bytes as one kind of
// graphic, as a picture file of that kind is loaded once its first bytes
// told it apart, and draw what loaded, as the program draws a wallpaper or
// an application's icon.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphic.h"

namespace fuzzing {

// Draws Graphic shrunk or stretched onto a small bitmap, and once more at
// half opacity, which takes the other blending path.
inline void DrawGraphic(TGraphic& Graphic) {
  if (Graphic.Empty()) return;
  TBitmap target(24, 16);
  target.Canvas().StretchDraw({0, 0, 24, 16}, Graphic);
  Graphic.DrawTransparent(target.Canvas(), {-3, 2, 9, 30}, 128);
}

// Loads the bytes as a graphic of class T; data the class cannot read
// raises EInvalidGraphic (EStreamError for a stream that cannot be read),
// which every caller handles.
template <class T>
int LoadAndDraw(const uint8_t* Data, size_t Size) {
  T graphic;
  TMemoryStream stream(std::string_view(reinterpret_cast<const char*>(Data), Size));
  try {
    graphic.LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return 0;
  } catch (const EStreamError&) {
    return 0;
  }
  DrawGraphic(graphic);
  return 0;
}

}  // namespace fuzzing
