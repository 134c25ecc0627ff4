#include "platform/os/linux/IconTheme.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/os/linux/DesktopEntries.h"
#include "platform/os/linux/FileStamp.h"
#include "platform/os/linux/ProcFiles.h"

namespace linux_os {

namespace {

constexpr std::string_view Extensions[] = {".png", ".svg", ".xpm"};
constexpr std::string_view FallbackTheme = "hicolor";
// Themes inherit from a few others at most; the bound stops inheritance cycles.
constexpr size_t MaxThemes = 16;
// No icon is larger than this many pixels across. Sizes the wanted size is
// compared with are kept below it, and so are the sums and differences of two
// of them.
constexpr int MaxThemePixels = 4096;

bool IsFile(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A number of pixels from a theme file, kept within 0 … MaxThemePixels so
// that the size arithmetic below cannot overflow whatever the file says.
int ToPixels(std::string_view Text, int Default) {
  long long value = Default;
  auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (ec == std::errc::result_out_of_range) value = Text.starts_with('-') ? 0 : MaxThemePixels;
  else if (ec != std::errc() || end != Text.data() + Text.size()) value = Default;
  return static_cast<int>(std::clamp<long long>(value, 0, MaxThemePixels));
}

std::vector<std::string> SplitList(std::string_view Text) {
  std::vector<std::string> items;
  while (!Text.empty()) {
    const size_t comma = Text.find(',');
    const std::string_view item = Trim(Text.substr(0, comma));
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) break;
    Text.remove_prefix(comma + 1);
  }
  return items;
}

// Groups of key-value pairs, as index.theme and settings.ini write them.
using TIniFile = std::map<std::string, std::map<std::string, std::string>, std::less<>>;

TIniFile ParseIni(const std::string& Text) {
  TIniFile ini;
  std::map<std::string, std::string>* group = nullptr;
  std::string_view rest(Text);
  while (!rest.empty()) {
    const size_t newline = rest.find('\n');
    const std::string_view line = Trim(rest.substr(0, newline));
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      group = &ini[std::string(line.substr(1, line.size() - 2))];
      continue;
    }
    const size_t equals = line.find('=');
    if (!group || equals == std::string_view::npos) continue;
    group->emplace(std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1))));
  }
  return ini;
}

std::string Value(const TIniFile& Ini, std::string_view Group, const std::string& Key) {
  auto group = Ini.find(Group);
  if (group == Ini.end()) return {};
  auto value = group->second.find(Key);
  return value == group->second.end() ? std::string() : value->second;
}

// One folder of sizes of a theme, as its index.theme describes it.
struct TThemeFolder {
  std::string Name;
  enum { Fixed, Scalable, Threshold } Type = Threshold;
  int Size = 0, MinSize = 0, MaxSize = 0, ThresholdPx = 2;

  bool Matches(int Wanted) const {
    switch (Type) {
      case Fixed: return Wanted == Size;
      case Scalable: return Wanted >= MinSize && Wanted <= MaxSize;
      case Threshold: return Wanted >= Size - ThresholdPx && Wanted <= Size + ThresholdPx;
    }
    return false;
  }
  int Distance(int Wanted) const {
    const int low = Type == Fixed ? Size : Type == Scalable ? MinSize : Size - ThresholdPx;
    const int high = Type == Fixed ? Size : Type == Scalable ? MaxSize : Size + ThresholdPx;
    if (Wanted < low) return low - Wanted;
    if (Wanted > high) return Wanted - high;
    return 0;
  }
};

struct TTheme {
  std::vector<TThemeFolder> Folders;
  std::vector<std::string> Inherits;
};

// The folders that hold icon themes, in the order they are searched.
std::vector<std::string> IconBaseDirectories() {
  std::vector<std::string> bases;
  const std::vector<std::string> data = DataDirectories();
  if (!data.empty()) bases.push_back(data[0] + "/icons");
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') bases.push_back(std::string(home) + "/.icons");
  for (size_t i = 1; i < data.size(); ++i) bases.push_back(data[i] + "/icons");
  return bases;
}

// The icon theme the user chose in the desktop's toolkit settings, if any.
std::string CurrentThemeName() {
  std::vector<std::string> files;
  for (const std::string& dir : ConfigDirectories()) {
    files.push_back(dir + "/gtk-3.0/settings.ini");
    files.push_back(dir + "/gtk-4.0/settings.ini");
  }
  files.push_back("/etc/gtk-3.0/settings.ini");
  for (const std::string& file : files) {
    std::string text;
    if (!ReadSmallFile(file, text, 64 * 1024)) continue;
    std::string name = Value(ParseIni(text), "Settings", "gtk-icon-theme-name");
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (!name.empty()) return name;
  }
  return {};
}

// Parsed index.theme files, kept while the file stays the same.
class TThemeCache {
 public:
  // The theme Name as the first base folder that has its index describes it.
  bool Load(const std::vector<std::string>& Bases, const std::string& Name, TTheme& Theme) {
    for (const std::string& base : Bases) {
      const std::string path = base + "/" + Name + "/index.theme";
      const TFileStamp stamp = FileStampOf(path);
      if (!stamp.Exists || stamp.Folder) continue;
      std::lock_guard guard(FLock);
      TEntry& entry = FThemes[path];
      if (!entry.Loaded || !(entry.Stamp == stamp)) {
        std::string text;
        if (!ReadSmallFile(path, text)) continue;
        entry.Theme = Parse(ParseIni(text));
        entry.Loaded = true;
        entry.Stamp = stamp;
      }
      Theme = entry.Theme;
      return true;
    }
    return false;
  }

 private:
  static TTheme Parse(const TIniFile& Ini) {
    TTheme theme;
    theme.Inherits = SplitList(Value(Ini, "Icon Theme", "Inherits"));
    for (const std::string& name : SplitList(Value(Ini, "Icon Theme", "Directories"))) {
      TThemeFolder folder;
      folder.Name = name;
      folder.Size = ToPixels(Value(Ini, name, "Size"), 0);
      // Folders for high-density screens hold larger images under the same
      // nominal size; this program draws at one pixel per unit.
      if (folder.Size <= 0 || ToPixels(Value(Ini, name, "Scale"), 1) != 1) continue;
      const std::string type = Value(Ini, name, "Type");
      folder.Type = type == "Fixed" ? TThemeFolder::Fixed : type == "Scalable" ? TThemeFolder::Scalable
                                                                              : TThemeFolder::Threshold;
      folder.MinSize = ToPixels(Value(Ini, name, "MinSize"), folder.Size);
      folder.MaxSize = ToPixels(Value(Ini, name, "MaxSize"), folder.Size);
      folder.ThresholdPx = ToPixels(Value(Ini, name, "Threshold"), 2);
      theme.Folders.push_back(std::move(folder));
    }
    return theme;
  }

  struct TEntry {
    bool Loaded = false;
    TFileStamp Stamp;
    TTheme Theme;
  };
  std::mutex FLock;
  std::map<std::string, TEntry> FThemes;
};

TThemeCache& ThemeCache() {
  static TThemeCache* cache = new TThemeCache;  // never destroyed: lookups may run during exit
  return *cache;
}

std::string FindInFolder(const std::vector<std::string>& Bases, const std::string& Theme, const std::string& Folder,
                         const std::string& Icon) {
  for (const std::string& base : Bases)
    for (std::string_view ext : Extensions) {
      std::string path = base + "/" + Theme + "/" + Folder + "/" + Icon;
      path += ext;
      if (IsFile(path)) return path;
    }
  return {};
}

// A folder whose sizes include Size wins; otherwise the nearest size, and of
// two equally near the larger, because shrinking an image looks better than
// showing it too small. Ties keep the theme's own folder order.
std::string FindInTheme(const std::vector<std::string>& AllBases, const std::string& Name, const TTheme& Theme,
                        const std::string& Icon, int Size) {
  // A theme is usually installed under one base folder of several; asking
  // each of the others for every file of every size folder would cost
  // thousands of failed look-ups per icon.
  std::vector<std::string> Bases;
  for (const std::string& base : AllBases)
    if (FileStampOf(base + "/" + Name).Folder) Bases.push_back(base);
  if (Bases.empty()) return {};
  std::vector<const TThemeFolder*> folders;
  for (const TThemeFolder& folder : Theme.Folders) folders.push_back(&folder);
  std::stable_sort(folders.begin(), folders.end(), [Size](const TThemeFolder* A, const TThemeFolder* B) {
    const bool matchA = A->Matches(Size), matchB = B->Matches(Size);
    if (matchA != matchB) return matchA;
    if (matchA) return false;
    const int distA = A->Distance(Size), distB = B->Distance(Size);
    if (distA != distB) return distA < distB;
    return A->Size > B->Size;
  });
  for (const TThemeFolder* folder : folders) {
    std::string path = FindInFolder(Bases, Name, folder->Name, Icon);
    if (!path.empty()) return path;
  }
  return {};
}

}  // namespace

std::string FindIconFile(const std::string& Icon, int Size) {
  if (Icon.empty()) return {};
  if (Icon[0] == '/') return IsFile(Icon) ? Icon : std::string();
  // A name with a folder in it is neither a theme name nor a pixmap.
  if (Icon.find('/') != std::string::npos || Icon == "." || Icon == "..") return {};

  // Some entries name their icon with its extension; themes list it without.
  std::string name = Icon;
  for (std::string_view ext : Extensions)
    if (name.size() > ext.size() && std::string_view(name).ends_with(ext)) name.resize(name.size() - ext.size());

  const std::vector<std::string> bases = IconBaseDirectories();
  std::vector<std::string> themes;
  if (std::string current = CurrentThemeName(); !current.empty() && current.find('/') == std::string::npos)
    themes.push_back(current);
  // Breadth of inheritance, in the order each theme lists its parents;
  // the fallback theme comes last whatever the others say.
  for (size_t i = 0; i < themes.size() && i < MaxThemes; ++i) {
    TTheme theme;
    if (themes[i] == FallbackTheme || !ThemeCache().Load(bases, themes[i], theme)) continue;
    std::string path = FindInTheme(bases, themes[i], theme, name, Size);
    if (!path.empty()) return path;
    for (const std::string& parent : theme.Inherits)
      if (parent.find('/') == std::string::npos && std::find(themes.begin(), themes.end(), parent) == themes.end())
        themes.push_back(parent);
  }
  if (TTheme fallback; ThemeCache().Load(bases, std::string(FallbackTheme), fallback)) {
    std::string path = FindInTheme(bases, std::string(FallbackTheme), fallback, name, Size);
    if (!path.empty()) return path;
  }

  for (const std::string& dir : DataDirectories()) {
    const std::string base = dir + "/pixmaps/";
    if (name != Icon && IsFile(base + Icon)) return base + Icon;
    for (std::string_view ext : Extensions) {
      std::string path = base + name;
      path += ext;
      if (IsFile(path)) return path;
    }
  }
  return {};
}

}  // namespace linux_os
