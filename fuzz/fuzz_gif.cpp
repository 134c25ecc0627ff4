// GIF images (animated or not), as wallpapers, application icons and pictures
// in stored forms bring them.

#include <cstddef>
#include <cstdint>

#include "fuzz/GraphicFuzzing.h"
#include "platform/graphics/GifImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return fuzzing::LoadAndDraw<TGIFImage>(Data, Size);
}
