// The user's folders from the settings registry, their path macros, and the
// wallpaper cache's name, on settings in memory.

#include <gtest/gtest.h>

#include <string>

#include "platform/os/DesktopPlaces.h"
#include "platform/os/RegistryStore.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/window/ShellFolders.h"

namespace {

// The key the tests write the user's folder values into, as session values of the settings
// registry.
constexpr const char* ShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

class ShellFoldersTest : public ThemedUITest {};

TEST_F(ShellFoldersTest, MacrosExpandForTheCurrentUser) {
  // The expected paths are built from the name of whoever runs the test, so they hold on any
  // account.
  const std::string u = CurrentUserName();
  struct Row {
    const char* Name;
    std::string Text;
    std::string Expected;
  };
  // The profile macro expands with its trailing backslash, so "%USERPROFILE%\\AppData\\Roaming"
  // gives "C:\Users\<u>\" plus "\AppData\Roaming", with a doubled separator. %AppData% expands
  // without one, so "%appdata%\\x" keeps a single backslash. %Temp% and %TMP% give the same
  // folder, and each occurrence in a text is replaced.
  const Row rows[] = {
      {"the profile, as the application-data value holds it", "%USERPROFILE%\\AppData\\Roaming",
       "C:\\Users\\" + u + "\\\\AppData\\Roaming"},
      {"any case", "%appdata%\\x", "C:\\Users\\" + u + "\\AppData\\Roaming\\x"},
      {"quotes removed", "\"%LocalAppData%\"", "C:\\Users\\" + u + "\\AppData\\Local"},
      {"the longer name is its own macro", "%ProgramFiles(x86)%|%ProgramFiles%",
       "C:\\Program Files (x86)|C:\\Program Files"},
      {"every occurrence", "%Temp%;%TMP%", "C:\\Users\\" + u + "\\AppData\\Local\\Temp;C:\\Users\\" + u + "\\AppData\\Local\\Temp"},
      {"no macro: unchanged", "/home/someone/.config", "/home/someone/.config"},
      {"an unknown macro stays", "%NoSuchFolder%\\a", "%NoSuchFolder%\\a"},
  };
  for (const Row& row : rows) EXPECT_EQ(ExpandPathMacros(row.Text), row.Expected) << row.Name;
}

TEST_F(ShellFoldersTest, FoldersComeFromTheRegistryByKind) {
  const std::string u = CurrentUserName();
  // Only the AppData and My Pictures values are set. Kinds that map to no value set here, such as
  // 3, read as an empty string.
  RegistryStore()->SetSessionValue(ShellFoldersKey, "AppData", TRegValue::Text("%USERPROFILE%\\AppData\\Roaming"));
  RegistryStore()->SetSessionValue(ShellFoldersKey, "My Pictures", TRegValue::Text("/home/" + u + "/Pictures"));
  struct Row {
    const char* Name;
    int Kind;
    std::string Expected;
  };
  // Kind 0 is the profile with its trailing backslash. Kind 1 expands the stored AppData text, so
  // it shows the same doubled backslash. Bit 0x8000 is dropped before the lookup, so 4 | 0x8000
  // reads as kind 4. Kinds out of range, such as 14 and -1, give an empty string.
  const Row rows[] = {
      {"0: the profile", 0, "C:\\Users\\" + u + "\\"},
      {"1: application data, expanded", 1, "C:\\Users\\" + u + "\\\\AppData\\Roaming"},
      {"4: pictures, a folder of this system", 4, "/home/" + u + "/Pictures"},
      {"the flag bit is ignored", 4 | 0x8000, "/home/" + u + "/Pictures"},
      {"a kind the registry does not list", 3, ""},
      {"no such kind", 14, ""},
      {"a negative kind", -1, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(GetShellFolder(row.Kind), row.Expected) << row.Name;
  // The wallpaper cache under application data names the desktop's wallpaper.
  const std::string cache = GetWallpaperPath(999, false);
  // rfind(prefix, 0) only matches at position 0, so the result is 0 exactly when the cache path
  // starts under the expanded application-data folder.
  EXPECT_EQ(cache.rfind("C:\\Users\\" + u + "\\\\AppData\\Roaming\\Microsoft\\Windows\\Themes\\", 0), 0u) << cache;
  const TDesktopPlaces places{"/home/" + u, u, "/srv/walls/sea.png"};
  // The cache path translates to the wallpaper named by the desktop places' third field, not to a
  // file under the Windows-style profile.
  EXPECT_EQ(NativePath(cache, places), "/srv/walls/sea.png");
}

}  // namespace
