// Paths written the way the toolkit's shell folder code writes them, mapped
// onto this desktop's places (or refused), and wallpaper URIs read as files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os/DesktopPlaces.h"

namespace {

TEST(DesktopPlaces, PathsMapOntoTheDesktopsPlacesOrNowhere) {
  // Built from the home folder, the user name and the wallpaper file; noWallpaper has an empty
  // wallpaper.
  const TDesktopPlaces places{"/home/ann", "ann", "/home/ann/Pictures/sea.png"};
  const TDesktopPlaces noWallpaper{"/home/ann", "ann", ""};
  struct Row {
    const char* Name;
    std::string Path;
    // A reference, so each row points to one of the two places above, which outlive the loop.
    const TDesktopPlaces& Places;
    std::optional<std::string> Expected;
  };
  // Backslashes are separators once a native prefix or the profile prefix is matched. All three
  // cache names map to the wallpaper, or to nothing when there is none. The profile maps onto the
  // home folder, with a doubled separator tolerated. Any "..", a '/' inside a name after the
  // profile, or a NUL refuses the path. The length 16 keeps the NUL and the 'b' that a plain
  // string literal would cut off.
  const Row rows[] = {
      {"the wallpaper cache under application data", "/home/ann/.config\\Microsoft\\Windows\\Themes\\TranscodedWallpaper",
       places, "/home/ann/Pictures/sea.png"},
      {"the older cache name", "/home/ann/.config\\Microsoft\\Windows\\Themes\\TranscodedWallpaper.jpg", places,
       "/home/ann/Pictures/sea.png"},
      {"a numbered cache file", "/home/ann/.config\\Microsoft\\Windows\\Themes\\Transcoded_999", places,
       "/home/ann/Pictures/sea.png"},
      {"the cache when the desktop names no wallpaper",
       "/home/ann/.config\\Microsoft\\Windows\\Themes\\TranscodedWallpaper", noWallpaper, std::nullopt},
      {"the profile as the macros write it, doubled separator and all",
       "C:\\Users\\ann\\\\AppData\\Roaming\\Microsoft\\Windows\\Themes\\TranscodedWallpaper", places,
       "/home/ann/Pictures/sea.png"},
      {"a file in the profile", "C:\\Users\\ann\\\\Documents\\notes.txt", places, "/home/ann/Documents/notes.txt"},
      {"the profile itself", "C:\\Users\\ann\\", places, "/home/ann"},
      {"a folder of this system with names after it", "/home/ann/Music\\Albums\\one.ogg", places,
       "/home/ann/Music/Albums/one.ogg"},
      {"another user's profile", "C:\\Users\\bob\\Documents\\notes.txt", places, std::nullopt},
      {"a system folder of the other system", "C:\\Windows\\System32\\drivers", places, std::nullopt},
      {"another drive", "D:\\Users\\ann\\notes.txt", places, std::nullopt},
      {"a relative path", "Documents\\notes.txt", places, std::nullopt},
      {"a step up after the folder", "/home/ann/.config\\..\\..\\..\\etc\\shadow", places, std::nullopt},
      {"a step up in the folder", "/home/ann/../../etc\\shadow", places, std::nullopt},
      {"a step up in the profile", "C:\\Users\\ann\\..\\bob\\notes.txt", places, std::nullopt},
      {"a separator hidden in a name", "C:\\Users\\ann\\Documents\\x/../../etc/passwd", places, std::nullopt},
      {"a NUL in a name", std::string("C:\\Users\\ann\\a\0b", 16), places, std::nullopt},
  };
  // nullopt marks a path that has no place on this desktop.
  for (const Row& row : rows) EXPECT_EQ(NativePath(row.Path, row.Places), row.Expected) << row.Name;
}

TEST(DesktopPlaces, WallpaperUrisGiveLocalFilesOnly) {
  struct Row {
    const char* Name;
    const char* Uri;
    const char* Expected;
  };
  // Only file URIs naming no machine or localhost give a path, with percent escapes decoded byte
  // for byte. Every refusal gives an empty string here rather than nullopt.
  const Row rows[] = {
      {"a plain file URI", "file:///usr/share/backgrounds/sea.png", "/usr/share/backgrounds/sea.png"},
      {"escaped characters", "file:///home/ann/My%20Pictures/%C3%A9t%C3%A9.jpg", "/home/ann/My Pictures/\xC3\xA9t\xC3\xA9.jpg"},
      {"this machine by name", "file://localhost/srv/wall.png", "/srv/wall.png"},
      {"another machine", "file://server/srv/wall.png", ""},
      {"not a file", "https://example.org/wall.png", ""},
      {"a bare path", "/usr/share/backgrounds/sea.png", ""},
      {"an escaped NUL", "file:///tmp/a%00b.png", ""},
      {"a broken escape", "file:///tmp/a%4", ""},
      {"empty", "", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(LocalFileOfUri(row.Uri), row.Expected) << row.Name;
}

TEST(DesktopPlaces, TheSizeOfAFileIsReadThroughTheMapping) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "desktop-places-test";
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "seven.txt") << "1234567"; }
  // The file is named with a backslash before it; DesktopFileSize maps the name through NativePath
  // before reading the size.
  EXPECT_EQ(DesktopFileSize(dir.string() + "\\seven.txt"), 7);
  EXPECT_EQ(DesktopFileSize(dir.string() + "\\missing.txt"), -1);
  // -1 stands for a missing file and for a folder alike.
  EXPECT_EQ(DesktopFileSize(dir.string()), -1) << "a folder is no file";
  // A path that maps onto no place gives -1 too.
  EXPECT_EQ(DesktopFileSize("C:\\Windows\\win.ini"), -1);
  // Removed before the last check, which does not use the folder.
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(CurrentUserName().empty());
}

}  // namespace
