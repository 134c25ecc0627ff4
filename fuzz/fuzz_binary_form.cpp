// Stored forms in their binary format, as components read them from
// streams. The reader must turn any bytes into a tree or an EFilerError; a
// tree it read prints as text and reads back the same; and the form reader
// builds the components the stream names, with the classes registered as
// the program registers them, or raises EFilerError and leaves nothing
// behind.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FormFuzzing.h"
#include "platform/core/BinaryForm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormReader.h"
#include "platform/core/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool ready = fuzzing::PrepareFormReading();
  (void)ready;
  TMemoryStream stream(std::string_view(reinterpret_cast<const char*>(Data), Size));
  TFormObject tree;
  try {
    tree = ReadBinaryForm(stream);
  } catch (const EFilerError&) {
    return 0;
  }
  fuzzing::CheckPrintsBack(tree);
  stream.SetPosition(0);
  try {
    fuzzing::FreeCreated(CreateComponentFromStream(stream, nullptr));
  } catch (const EFilerError&) {
  }
  return 0;
}
