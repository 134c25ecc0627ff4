/*
 * Maps backslash-separated paths written for another desktop system onto files of this one, and
 * gathers the places that mapping needs. CurrentDesktopPlaces reads the home folder, the user name
 * and the wallpaper file, and DesktopPlaces keeps that reading for a second unless
 * SetDesktopPlacesSource has installed a replacement. NativePath accepts either a path rooted at a
 * folder of this system or one under "C:\Users\<name>". It checks each name so that none can step
 * out of its folder, and sends the wallpaper cache to the desktop's own wallpaper file.
 */
#include "platform/os/DesktopPlaces.h"

#include <gio/gio.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/os/OSError.h"

namespace {

// Compares byte by byte, ignoring case; the cast to unsigned char keeps tolower defined for bytes
// above 127.
bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// Empty parts are kept: "C:\Users\\x" gives "C:", "Users", "", "x", and SafeNames drops the empty
// one later. An empty Text still yields one empty part, so front() is always valid.
std::vector<std::string_view> Split(std::string_view Text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = Text.find('\\', start);
    parts.push_back(Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// The names after the folder, without the empty ones; none when any of
// them could step out of the folder or hide a separator.
std::optional<std::vector<std::string_view>> SafeNames(const std::vector<std::string_view>& Parts, size_t From) {
  std::vector<std::string_view> names;
  for (size_t i = From; i < Parts.size(); ++i) {
    const std::string_view name = Parts[i];
    if (name.empty()) continue;
    if (name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
      return std::nullopt;
    names.push_back(name);
  }
  return names;
}

// Whether Names end in the wallpaper cache of the desktop the paths were
// written for.
bool IsWallpaperCache(const std::vector<std::string_view>& Names) {
  // The three folder names plus the file name need at least four names.
  if (Names.size() < 4) return false;
  const size_t n = Names.size();
  if (!SameText(Names[n - 4], "Microsoft") || !SameText(Names[n - 3], "Windows") || !SameText(Names[n - 2], "Themes"))
    return false;
  const std::string_view file = Names[n - 1];
  // "Transcoded_" is 11 characters, so the size check requires at least one more character after
  // it.
  return SameText(file, "TranscodedWallpaper") || SameText(file, "TranscodedWallpaper.jpg") ||
         (file.size() > 11 && SameText(file.substr(0, 11), "Transcoded_"));
}

std::string Join(std::string Folder, const std::vector<std::string_view>& Names) {
  while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  for (std::string_view name : Names) {
    if (Folder.empty() || Folder.back() != '/') Folder += '/';
    Folder += name;
  }
  return Folder;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

std::string HomeFolder() {
  // HOME wins when it is absolute; otherwise the password database is asked.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

// A string key of a GSettings schema; empty when the schema or the key is
// not installed (opening them then would end the process inside GIO).
std::string SettingText(const char* SchemaId, const char* Key) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return {};
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, SchemaId, TRUE);
  if (!schema) return {};
  std::string text;
  if (g_settings_schema_has_key(schema, Key)) {
    GSettingsSchemaKey* key = g_settings_schema_get_key(schema, Key);
    // g_variant_get_string needs a string value, so keys of any other type leave the result empty.
    const bool isString = g_variant_type_equal(g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_STRING);
    g_settings_schema_key_unref(key);
    if (isString) {
      GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
      GVariant* value = g_settings_get_value(settings, Key);
      text = g_variant_get_string(value, nullptr);
      g_variant_unref(value);
      g_object_unref(settings);
    }
  }
  g_settings_schema_unref(schema);
  return text;
}

}  // namespace

std::string CurrentUserName() {
  // getpwuid leaves errno alone when the user simply has no entry, so it is cleared first to tell
  // that case from a failed lookup.
  errno = 0;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && pw->pw_name[0]) return pw->pw_name;
  if (errno != 0) RaiseLastOSError();
  RaiseOSError(0);
}

std::string LocalFileOfUri(std::string_view Uri) {
  constexpr std::string_view scheme = "file://";
  if (Uri.size() <= scheme.size() || !SameText(Uri.substr(0, scheme.size()), scheme)) return {};
  std::string_view rest = Uri.substr(scheme.size());
  // "file://localhost/..." names this machine too; any other host does not.
  if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      // A '%' needs two more characters, so a trailing "%4" makes the whole result empty.
      if (i + 2 >= rest.size()) return {};
      const int hi = HexDigit(rest[i + 1]), lo = HexDigit(rest[i + 2]);
      if (hi < 0 || lo < 0) return {};
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // A decoded NUL, a query or a fragment is refused, and the result is then empty.
    if (c == '\0' || c == '?' || c == '#') return {};
    path += c;
  }
  return path;
}

std::string DesktopWallpaperFile() {
  constexpr const char* background = "org.gnome.desktop.background";
  std::string uri;
  // With a dark color scheme the dark picture is tried first; an empty dark key falls back to
  // picture-uri.
  if (SettingText("org.gnome.desktop.interface", "color-scheme") == "prefer-dark")
    uri = SettingText(background, "picture-uri-dark");
  if (uri.empty()) uri = SettingText(background, "picture-uri");
  return LocalFileOfUri(uri);
}

TDesktopPlaces CurrentDesktopPlaces() {
  TDesktopPlaces places;
  places.Home = HomeFolder();
  try {
    places.UserName = CurrentUserName();
  } catch (const EOSError&) {
    // Without a name no "C:\Users\..." path maps anywhere.
  }
  places.WallpaperFile = DesktopWallpaperFile();
  return places;
}

std::optional<std::string> NativePath(std::string_view Path, const TDesktopPlaces& Places) {
  const std::vector<std::string_view> parts = Split(Path);
  std::optional<std::vector<std::string_view>> names;
  std::string folder;
  // A first part starting with '/' names a folder of this system directly.
  if (!parts.front().empty() && parts.front().front() == '/') {
    // A folder of this system, as the registry's shell folders hold them.
    const std::string_view base = parts.front();
    if (base.find('\0') != std::string_view::npos) return std::nullopt;
    // The folder itself must not step out of where it names either.
    for (size_t start = 1;;) {
      const size_t end = base.find('/', start);
      const std::string_view name = base.substr(start, end == std::string_view::npos ? end : end - start);
      if (name == "." || name == "..") return std::nullopt;
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    folder = std::string(base);
    names = SafeNames(parts, 1);
  } else if (parts.size() >= 3 && SameText(parts[0], "C:") && SameText(parts[1], "Users") && !Places.UserName.empty() &&
             parts[2] == Places.UserName && !Places.Home.empty()) {
    folder = Places.Home;
    names = SafeNames(parts, 3);
  } else {
    return std::nullopt;
  }
  if (!names) return std::nullopt;
  // A wallpaper cache path becomes the wallpaper file, whatever folder it was under, and maps to
  // nothing when that file is unknown.
  if (IsWallpaperCache(*names)) {
    if (Places.WallpaperFile.empty()) return std::nullopt;
    return Places.WallpaperFile;
  }
  // "C:\Users\ann\Docs\a.txt" with Home "/home/ann" gives "/home/ann/Docs/a.txt".
  return Join(folder, *names);
}

namespace {
// When set, DesktopPlaces returns its result instead of reading the real places.
std::function<TDesktopPlaces()> PlacesSource;
}  // namespace

TDesktopPlaces DesktopPlaces() {
  if (PlacesSource) return PlacesSource();
  static TDesktopPlaces kept;
  static std::chrono::steady_clock::time_point readAt;
  static bool read = false;
  const auto now = std::chrono::steady_clock::now();
  // The places are reread at most once a second, so a burst of lookups shares one reading of the
  // settings.
  if (!read || now - readAt >= std::chrono::seconds(1)) {
    kept = CurrentDesktopPlaces();
    readAt = now;
    read = true;
  }
  return kept;
}

void SetDesktopPlacesSource(std::function<TDesktopPlaces()> Source) { PlacesSource = std::move(Source); }

std::optional<std::string> NativePath(std::string_view Path) { return NativePath(Path, DesktopPlaces()); }

// Returns -1 when the path maps to nothing, cannot be stat'ed or is not a regular file; otherwise
// the size in bytes.
int64_t DesktopFileSize(std::string_view Path) {
  const std::optional<std::string> native = NativePath(Path);
  if (!native) return -1;
  struct stat st {};
  if (::stat(native->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}
