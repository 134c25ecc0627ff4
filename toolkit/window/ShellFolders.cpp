/*
 * Resolves per-user folder paths by reading the user shell folders key and expanding the percent
 * macros it holds. The macros expand to fixed paths built from the current user's name.
 * GetWallpaperPath starts from the application-data folder and uses the system version to name the
 * wallpaper cache file, and GetWallpaperSize measures that file.
 */
#include "toolkit/window/ShellFolders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/os/DesktopPlaces.h"
#include "toolkit/window/OSVersion.h"
#include "util/FXQuickReg.h"

namespace {

constexpr const char* ShellFoldersKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const char* ThemesFolder = "\\Microsoft\\Windows\\Themes\\";

// Replaces every occurrence of Macro in Text, compared without regard to case.
void ReplaceAll(std::string& Text, const std::string& Macro, const std::string& Value) {
  // Case is folded in a copy only. tolower keeps the length, so every index found in folded points
  // to the same place in Text, and the output copies Text's own letters.
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::string folded(Text.size(), ' ');
  std::transform(Text.begin(), Text.end(), folded.begin(), lower);
  std::string macro(Macro.size(), ' ');
  std::transform(Macro.begin(), Macro.end(), macro.begin(), lower);
  std::string out;
  size_t from = 0;
  // Each search resumes after the last match, and replacements go to out, so a Value that contains
  // the macro itself is never expanded again.
  for (size_t at = folded.find(macro); at != std::string::npos; at = folded.find(macro, from)) {
    out.append(Text, from, at - from);
    out += Value;
    from = at + macro.size();
  }
  out.append(Text, from, std::string::npos);
  Text = std::move(out);
}

}  // namespace

std::string ExpandPathMacros(std::string Text) {
  Text.erase(std::remove(Text.begin(), Text.end(), '"'), Text.end());
  const std::string user = CurrentUserName();
  const std::string profile = "C:\\Users\\" + user;
  const std::pair<const char*, std::string> macros[] = {
      {"%AppData%", profile + "\\AppData\\Roaming"},
      {"%LocalAppData%", profile + "\\AppData\\Local"},
      {"%Public%", "C:\\Users\\Public"},
      {"%Temp%", profile + "\\AppData\\Local\\Temp"},
      {"%Tmp%", profile + "\\AppData\\Local\\Temp"},
      {"%HomePath%", profile + "\\"},
      {"%UserProfile%", profile + "\\"},
      {"%AllUsersProfile%", "C:\\ProgramData"},
      {"%CommonProgramFiles%", "C:\\Program Files\\Common Files"},
      {"%CommonProgramFiles(x86)%", "C:\\Program Files (x86)\\Common Files"},
      {"%HomeDrive%", "C:\\"},
      {"%ProgramData%", "C:\\ProgramData"},
      {"%ProgramFiles%", "C:\\Program Files"},
      {"%ProgramFiles(x86)%", "C:\\Program Files (x86)"},
      {"%SystemDrive%", "C:"},
      {"%SystemRoot%", "C:\\Windows"},
      {"%OneDrive%", profile + "\\Onedrive\\"},
      {"%OneDriveConsumer%", profile + "\\Onedrive\\"},
      {"%WindowsApps%", "C:\\Program Files\\WindowsApps"},
      {"%UserWindowsApps%", profile + "\\AppData\\Local\\Microsoft\\WindowsApps\\"},
  };
  for (const auto& [macro, value] : macros) ReplaceAll(Text, macro, value);
  return Text;
}

std::string GetShellFolder(int Kind) {
  static constexpr std::array<const char*, 14> Names = {
      nullptr,     "AppData", "Local AppData", "Personal",   "My Pictures", "Desktop", "My Music",
      "My Video",  "NetHood", "Recent",        "Start Menu", "Startup",     "{374DE290-123F-4565-9164-39C4925E467B}",
      "Programs"};
  // The flag bit is cleared first, so 0x8001 reads "AppData" just as 1 does. A negative Kind stays
  // negative and gives empty text.
  const int kind = Kind & ~0x8000;
  // Kind 0 returns before Names is indexed, so the null in slot 0 is never read.
  if (kind == 0) return ExpandPathMacros("%USERPROFILE%");
  if (kind < 0 || kind >= static_cast<int>(Names.size())) return {};
  return ExpandPathMacros(FXQuickReg::GetStringValue(ShellFoldersKey, Names[static_cast<size_t>(kind)]));
}

std::string GetWallpaperPath(int Index, bool UseDefault) {
  const std::string appData = GetShellFolder(1);
  // Major + minor / 10 of 6.1 or lower; compared with a margin, as the
  // version arrives as a float.
  if (OSVersion() < 6.15f) return appData + ThemesFolder + "TranscodedWallpaper.jpg";
  // At least three digits, the sign in front of them.
  char number[24];
  // Index is widened before it is negated, so even the lowest int can be negated. Index -5 gives
  // "-005", 7 gives "007" and 999 stays "999".
  const long long index = Index;
  std::snprintf(number, sizeof number, "%s%03lld", index < 0 ? "-" : "", index < 0 ? -index : index);
  const std::string numbered = appData + ThemesFolder + "Transcoded_" + number;
  // The numbered file is used only when it exists, that is, when its size is 0 or more; otherwise
  // the unnumbered cache name is returned.
  if (!UseDefault && DesktopFileSize(numbered) >= 0) return numbered;
  return appData + ThemesFolder + "TranscodedWallpaper";
}

int32_t GetWallpaperSize() {
  // On a system of 6.2 or later, index 999 looks for "Transcoded_999" first.
  const int64_t size = DesktopFileSize(GetWallpaperPath(999, false));
  if (size < 0) return -1;
  // A size of 5,000,000,000 bytes keeps only its low 32 bits and returns 705,032,704.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(size) & 0xFFFFFFFFu));
}
