// Picture files of any kind: the picture tells the kind from the first
// bytes and hands the file to that kind's loader, as when the program opens
// the desktop's wallpaper.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/GraphicFuzzing.h"
#include "platform/graphics/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TPicture picture;
  TMemoryStream stream(std::string_view(reinterpret_cast<const char*>(Data), Size));
  try {
    picture.LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return 0;
  } catch (const EStreamError&) {
    return 0;
  }
  if (TGraphic* graphic = picture.Graphic()) fuzzing::DrawGraphic(*graphic);
  return 0;
}
