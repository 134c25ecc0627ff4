// Desktop entries: the launcher files of installed applications, which any
// package or the user may write. The application index parses each one,
// takes the program its Exec line runs and asks whether that is a launcher.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/os/linux/DesktopEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  const std::optional<linux_os::TDesktopEntry> entry = linux_os::ParseDesktopEntry(text);
  if (!entry) return 0;
  const std::string program = linux_os::ExecProgram(entry->Exec);
  const size_t slash = program.rfind('/');
  linux_os::IsLauncher(slash == std::string::npos ? program : program.substr(slash + 1));
  return 0;
}
