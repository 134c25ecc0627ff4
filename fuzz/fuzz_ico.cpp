// Icon and cursor files, as wallpapers, application icons and pictures in
// stored forms bring them.

#include <cstddef>
#include <cstdint>

#include "fuzz/GraphicFuzzing.h"
#include "platform/graphics/IconImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return fuzzing::LoadAndDraw<TIcon>(Data, Size);
}
