// An icon theme's index.theme, which any installed theme (or the user)
// provides. The input becomes the index of the theme the user chose, in a
// private data folder with a few icon files, and icons are looked up in it
// at several sizes as the program looks up applications' icons.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/os/linux/IconTheme.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& Path, std::string_view Text) {
  fs::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

// A private home, data and configuration folder, the user's choice of the
// theme "fuzz", a fallback theme with one icon, and icon files in folders
// that inputs may name. Returns the file the input goes to.
fs::path Root;

void RemoveFolders() {
  std::error_code ignored;
  fs::remove_all(Root, ignored);
}

fs::path PrepareFolders() {
  char pattern[] = "/tmp/fuzz-icon-theme-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  Root = pattern;
  // Gone at a normal exit; a run killed by a finding leaves it for a look.
  std::atexit(RemoveFolders);
  const fs::path& root = Root;
  ::setenv("HOME", (root / "home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root / "none").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (root / "none").c_str(), 1);
  WriteFile(root / "config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=\"fuzz\"\n");
  const fs::path icons = root / "data/icons";
  for (const char* file : {"fuzz/16x16/apps/app.png", "fuzz/48x48/apps/app.png", "fuzz/scalable/apps/app.svg",
                           "fuzz/256x256/apps/app.png", "parent/32x32/apps/other.png", "hicolor/48x48/apps/app.png"})
    WriteFile(icons / file, "");
  WriteFile(icons / "parent/index.theme",
            "[Icon Theme]\nDirectories=32x32/apps\n[32x32/apps]\nSize=32\nType=Fixed\n");
  WriteFile(icons / "hicolor/index.theme",
            "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Threshold\n");
  WriteFile(root / "data/pixmaps/pixmap.xpm", "");
  return icons / "fuzz/index.theme";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fs::path index = PrepareFolders();
  // Written aside and renamed over the index: a new file, so that the
  // theme cache, which keys on the file's identity, reads it again.
  const fs::path aside = fs::path(index).replace_filename("index.theme.new");
  {
    std::ofstream out(aside, std::ios::binary);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  fs::rename(aside, index);
  for (int size : {16, 32, 48, 100, 4096})
    for (const char* icon : {"app", "other.png", "pixmap"}) linux_os::FindIconFile(icon, size);
  return 0;
}
