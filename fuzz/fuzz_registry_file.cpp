// The file that keeps the user's settings: any program of the user, or a
// disk error, may leave anything in it. Reading must give a tree or an
// error message; a tree read is written and read back to the same tree and
// the same text, since the store rewrites the file from the tree.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/RegistryTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string error;
  const std::optional<TRegKey> tree =
      ReadRegistryText(std::string_view(reinterpret_cast<const char*>(Data), Size), error);
  if (!tree) return 0;
  const std::string written = WriteRegistryText(*tree);
  const std::optional<TRegKey> again = ReadRegistryText(written, error);
  if (!again) {
    std::fprintf(stderr, "a written settings file does not read back: %s\n%s", error.c_str(), written.c_str());
    std::abort();
  }
  if (!(*again == *tree) || WriteRegistryText(*again) != written) {
    std::fprintf(stderr, "a settings file changed when written and read back:\n%s", written.c_str());
    std::abort();
  }
  return 0;
}
