/*
 * Reads the system's major and minor version numbers from the registry and folds them into one
 * float. A key or value that is missing, or a registry error, yields 10.
 */
#include "toolkit/window/OSVersion.h"

#include "platform/os/Registry.h"

float OSVersion() {
  constexpr float Current = 10.0f;
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion")) return Current;
    if (!registry.ValueExists("CurrentMajorVersionNumber")) return Current;
    const int major = registry.ReadInteger("CurrentMajorVersionNumber");
    const int minor =
        registry.ValueExists("CurrentMinorVersionNumber") ? registry.ReadInteger("CurrentMinorVersionNumber") : 0;
    // Major 6 and minor 3 give 6.3, and a missing minor counts as 0.
    return static_cast<float>(major) + static_cast<float>(minor) / 10.0f;
  } catch (const ERegistryException&) {
    // A value of another type says nothing about the version either.
    return Current;
  }
}

