// Stored forms in their text format. The parser must turn any text into a
// tree or an EFilerError; a tree that parses prints and parses back to
// itself; and the form reader builds the components a text names, with the
// classes registered as the program registers them, or raises EFilerError
// and leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FormFuzzing.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormReader.h"
#include "platform/core/TextForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool ready = fuzzing::PrepareFormReading();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TFormObject tree;
  try {
    tree = ParseTextForm(text);
  } catch (const EFilerError&) {
    return 0;
  }
  fuzzing::CheckPrintsBack(tree);
  try {
    fuzzing::FreeCreated(CreateComponentFromText(text, nullptr));
  } catch (const EFilerError&) {
  }
  return 0;
}
