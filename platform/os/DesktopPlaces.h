#pragma once
// The desktop's places for paths written the way the toolkit's shell
// folder code writes them: a folder (a path of this system, as the
// registry's user shell folders hold them, or a drive path such as
// "C:\Users\<user>\" that the path macros expand to) followed by
// backslash-separated names. Such a path reaches the file system only
// through NativePath, which maps it onto this desktop or refuses it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct TDesktopPlaces {
  std::string Home;           // the user's home folder
  std::string UserName;       // the user's login name
  std::string WallpaperFile;  // the desktop's current wallpaper file; empty when none
};

// The places of the user running the program, read now.
TDesktopPlaces CurrentDesktopPlaces();
// The places NativePath(Path) and DesktopFileSize use: the current ones,
// read at most once a second (a backdrop asks for the wallpaper's size at
// every tick of its timer), unless a source was set. Tests set one;
// nullptr goes back to the current places. Main thread.
TDesktopPlaces DesktopPlaces();
void SetDesktopPlacesSource(std::function<TDesktopPlaces()> Source);

// The current user's login name. Raises EOSError when it cannot be had.
std::string CurrentUserName();

// The desktop's current wallpaper, as a local file the desktop names
// (GSettings org.gnome.desktop.background: picture-uri-dark while the
// desktop prefers dark, else picture-uri); empty when it names none or
// names no local file.
std::string DesktopWallpaperFile();

// The local file a URI names: a file:// URI with an absolute, percent-
// decoded path and nothing else ("file:///home/a%20b.png" -> "/home/a b.png");
// empty for anything else, a NUL byte or a relative path included.
std::string LocalFileOfUri(std::string_view Uri);

// The file Path names on this desktop, or nothing:
//  - the wallpaper cache ("...\Microsoft\Windows\Themes\TranscodedWallpaper",
//    "...TranscodedWallpaper.jpg" or "...\Transcoded_<n>") is the desktop's
//    current wallpaper file, when it names one;
//  - "C:\Users\<user>\..." is under Home for the current user only;
//  - a folder of this system ("/...") takes the names after it.
// Names are joined with "/"; empty ones (a doubled separator) are skipped;
// "." and "..", and names holding "/" or a NUL, refuse the whole path, as
// does any other drive or folder.
std::optional<std::string> NativePath(std::string_view Path, const TDesktopPlaces& Places);
std::optional<std::string> NativePath(std::string_view Path);

// The size of the file Path names (through NativePath); −1 when it names
// none or there is no such file.
int64_t DesktopFileSize(std::string_view Path);
