#pragma once
// The user's folders as the settings registry lists them, the path macros
// they may hold, and the desktop's wallpaper cache file built from them.
// The paths are written with backslashes; they reach the file system only
// through the platform's mapping of the desktop's places (NativePath).

#include <cstdint>
#include <string>

// A per-user folder: kind 0 the profile ("%USERPROFILE%" expanded), 1
// "AppData", 2 "Local AppData", 3 "Personal", 4 "My Pictures", 5 "Desktop",
// 6 "My Music", 7 "My Video", 8 "NetHood", 9 "Recent", 10 "Start Menu",
// 11 "Startup", 12 the downloads folder, 13 "Programs", read from the user
// shell folders key and passed through ExpandPathMacros. The kind's flag
// bit (0x8000) is ignored; an unknown kind, or a folder the registry does
// not list, gives an empty text.
std::string GetShellFolder(int Kind);

// Text without its double quotes and with each path macro ("%AppData%",
// "%UserProfile%", "%ProgramFiles%" …, in any case) replaced by its fixed
// value for the current user. Raises EOSError when the user's name cannot
// be had.
std::string ExpandPathMacros(std::string Text);

// The desktop's wallpaper cache file under the application-data folder:
// "TranscodedWallpaper.jpg" on a system older than 6.2; otherwise
// "Transcoded_" with Index in at least three digits, or "TranscodedWallpaper"
// when UseDefault or that file does not exist.
std::string GetWallpaperPath(int Index, bool UseDefault);

// The low 32 bits of the size of the file GetWallpaperPath(999, False)
// names; −1 when there is none.
int32_t GetWallpaperSize();
