// Textual key locations ("HKEY_CURRENT_USER\Software\Vendor\App"), as
// programs and stored settings give them to the registry. The input is a
// location, a value name and a new key name on three lines; the first byte
// picks the registry view and whether the hive comes from the location.
// Every operation turns a failure into a neutral result, so any exception
// that escapes is a finding; each input gets a fresh registry in memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/RegistryStore.h"
#include "util/FXRegistry.h"

namespace {

std::string NextLine(std::string_view& Rest) {
  const size_t newline = Rest.find('\n');
  std::string line(Rest.substr(0, newline));
  Rest.remove_prefix(newline == std::string_view::npos ? Rest.size() : newline + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint8_t mode = Data[0];
  std::string_view rest(reinterpret_cast<const char*>(Data + 1), Size - 1);
  const std::string location = NextLine(rest);
  const std::string valueName = NextLine(rest);
  const std::string newName = NextLine(rest);

  SetRegistryStore(TRegistryStore::InMemory());
  FXRegistry registry;
  registry.SetErrorMessage(false);
  registry.SetNewRegistryMode(static_cast<TRegistryMode>(mode & 3));
  if (mode & 4) registry.SetManualHive(HKEY_LOCAL_MACHINE);

  registry.CreateKey(location);
  registry.WriteStringValue(location, valueName, "text");
  registry.WriteIntValue(location, newName, 42);
  registry.KeyExists(location);
  registry.GetStringValue(location, valueName);
  registry.GetIntValue(location, newName);
  registry.GetValueAsStringEx(location, valueName);
  registry.GetValueType(location, newName);
  registry.GetKeyNames(location);
  registry.GetValueNames(location);
  registry.CloneKey(location);
  registry.CopyKey(location, newName);
  registry.RenameKey(location, newName);
  registry.MoveKey(location, valueName, true);
  registry.DeleteValue(location, valueName);
  registry.DeleteKey(location);
  return 0;
}
