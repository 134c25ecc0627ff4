#include "platform/os/linux/DesktopEntries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/os/linux/FileStamp.h"
#include "platform/os/linux/ProcFiles.h"

namespace linux_os {

namespace {

std::atomic<uint64_t> IndexBuilds{0};

// A desktop entry is a few kilobytes; anything much larger is not one.
constexpr size_t MaxEntryBytes = 256 * 1024;
// Application folders nest a level or two. Link loops are stopped by
// visiting every folder once; the bound also keeps a deep but loop-free tree
// of links from costing much.
constexpr int MaxFolderDepth = 8;
// Folders changed this close to the time of a scan may change again within
// the same timestamp tick of a coarse file system, so an index built from
// them is not trusted. A time far from now, in the past or in the future
// (a clock that was wrong when the folder was written), is trusted.
constexpr time_t RacySeconds = 2;
// How often an untrusted index is rebuilt at most, so that a folder that
// keeps looking racy does not turn every lookup into a scan.
constexpr std::chrono::seconds RacyRebuildInterval{2};

// Removes the escapes of string values. Other backslash pairs stay as they
// are, because Exec lines give them a meaning of their own.
std::string UnescapeValue(std::string_view Value) {
  std::string out;
  out.reserve(Value.size());
  for (size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] != '\\' || i + 1 == Value.size()) {
      out += Value[i];
      continue;
    }
    switch (Value[i + 1]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += Value[i]; out += Value[i + 1]; break;
    }
    ++i;
  }
  return out;
}

// Splits an Exec line into words. Inside double quotes a backslash escapes
// '"', '`', '$' and '\'. Nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitExec(std::string_view Exec) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < Exec.size(); ++i) {
    const char c = Exec[i];
    if (quoted) {
      if (c == '\\' && i + 1 < Exec.size() && std::strchr("\"`$\\", Exec[i + 1])) {
        word += Exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      if (c == '"') quoted = true;
      else word += c;
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> SplitPathList(const char* List) {
  std::vector<std::string> parts;
  std::string_view rest(List ? List : "");
  while (true) {
    const size_t colon = rest.find(':');
    const std::string_view part = rest.substr(0, colon);
    // Relative entries are invalid in these lists and would depend on the working folder.
    if (!part.empty() && part[0] == '/') parts.emplace_back(part);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return parts;
}

std::vector<std::string> XdgDirectories(const char* HomeVariable, const char* HomeDefault, const char* ListVariable,
                                        const char* ListDefault) {
  std::vector<std::string> dirs;
  const char* home = std::getenv(HomeVariable);
  if (home && home[0] == '/') {
    dirs.emplace_back(home);
  } else if (const char* userHome = std::getenv("HOME"); userHome && userHome[0] == '/') {
    dirs.push_back(std::string(userHome) + "/" + HomeDefault);
  }
  const char* list = std::getenv(ListVariable);
  for (std::string& dir : SplitPathList(list && list[0] ? list : ListDefault))
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(std::move(dir));
  return dirs;
}

std::string RealPath(const std::string& Path) {
  char buf[PATH_MAX];
  return ::realpath(Path.c_str(), buf) ? std::string(buf) : std::string();
}

// The file a bare program name runs: the first executable of that name in PATH.
std::string SearchPath(const std::string& Name) {
  const char* path = std::getenv("PATH");
  for (const std::string& dir : SplitPathList(path ? path : "/usr/local/bin:/usr/bin:/bin")) {
    const std::string candidate = dir + "/" + Name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// A folder the index was built from, and what it looked like then.
struct TFolderStamp {
  std::string Path;
  TFileStamp Stamp;
};

// Every application entry of the data folders, with lookups from the
// programs they run. Rebuilt when the environment that locates the folders
// changes or one of the folders does; editing an entry in place is not seen
// until its folder changes, as with other programs that cache these files.
class TApplicationIndex {
 public:
  bool Find(const std::string& FileName, TApplicationInfo& Info) {
    std::lock_guard guard(FLock);
    if (Stale()) Build();
    const std::string real = RealPath(FileName);
    for (const std::string& key : {FileName, real}) {
      if (auto it = FByPath.find(key); !key.empty() && it != FByPath.end()) {
        Info = FApps[it->second];
        return true;
      }
    }
    for (std::string_view path : {std::string_view(FileName), std::string_view(real)}) {
      if (auto it = FByName.find(std::string(BaseName(path))); !path.empty() && it != FByName.end()) {
        Info = FApps[it->second.Index];
        return true;
      }
    }
    return false;
  }

 private:
  static std::string Settings() {
    std::string key;
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME", "PATH"}) {
      const char* value = std::getenv(name);
      key += value ? value : "";
      key += '\n';
    }
    return key;
  }

  bool Stale() const {
    if (FSettings != Settings()) return true;
    for (const TFolderStamp& folder : FStamps)
      if (!(FileStampOf(folder.Path) == folder.Stamp)) return true;
    return FRacy && std::chrono::steady_clock::now() - FBuilt >= RacyRebuildInterval;
  }

  void Build() {
    IndexBuilds.fetch_add(1, std::memory_order_relaxed);
    FApps.clear();
    FByPath.clear();
    FByName.clear();
    FStamps.clear();
    FSettings = Settings();
    FBuilt = std::chrono::steady_clock::now();
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME, &started);
    std::unordered_set<std::string> seenIds;
    std::set<std::pair<dev_t, ino_t>> visited;
    for (const std::string& dir : DataDirectories()) Scan(dir + "/applications", "", 0, seenIds, visited);
    FRacy = false;
    for (const TFolderStamp& folder : FStamps) {
      const time_t apart = folder.Stamp.Modified.tv_sec - started.tv_sec;
      if (folder.Stamp.Exists && apart > -RacySeconds && apart < RacySeconds) FRacy = true;
    }
  }

  // Entries are visited in name order so that the first match does not
  // depend on the order the file system lists them in. An entry's identifier
  // is its path below the applications folder with '/' turned into '-'; an
  // identifier seen in an earlier folder hides later ones, even when the
  // earlier entry is hidden or broken, because that is how the user's own
  // copy overrides or removes a system entry.
  void Scan(const std::string& Dir, const std::string& IdPrefix, int Depth, std::unordered_set<std::string>& SeenIds,
            std::set<std::pair<dev_t, ino_t>>& Visited) {
    const TFileStamp stamp = FileStampOf(Dir);
    // A folder reached again, through a link to itself or to a folder above
    // it, is not scanned again: with a few such links every level would
    // multiply the work. Its entries keep the identifiers of the first visit.
    if (stamp.Folder && !Visited.emplace(stamp.Device, stamp.Inode).second) return;
    FStamps.push_back({Dir, stamp});
    if (!stamp.Folder) return;
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(Dir.c_str())) {
      while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
          names.emplace_back(entry->d_name);
      ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = Dir + "/" + name;
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        if (Depth < MaxFolderDepth) Scan(path, IdPrefix + name + "-", Depth + 1, SeenIds, Visited);
        continue;
      }
      if (!S_ISREG(st.st_mode) || !std::string_view(name).ends_with(".desktop")) continue;
      if (!SeenIds.insert(IdPrefix + name).second) continue;
      std::string text;
      if (!ReadSmallFile(path, text, MaxEntryBytes + 1) || text.size() > MaxEntryBytes) continue;
      std::optional<TDesktopEntry> entry = ParseDesktopEntry(text);
      if (!entry || entry->Type != "Application" || entry->Hidden || entry->Name.empty()) continue;
      Add(*entry);
    }
  }

  void Add(const TDesktopEntry& Entry) {
    const size_t index = FApps.size();
    FApps.push_back({Entry.Name, Entry.Icon});
    std::string exec = ExecProgram(Entry.Exec);
    // An entry that starts a script or another program through a shell, an
    // interpreter or a launcher runs as that interpreter, which also runs
    // everything else of its kind: it must not name all of them.
    if (IsLauncher(BaseName(exec))) exec.clear();
    for (const std::string& program : {exec, Entry.TryExec}) {
      if (program.empty()) continue;
      std::string path;
      if (program[0] == '/') path = program;
      else if (program.find('/') == std::string::npos) path = SearchPath(program);
      const std::string real = path.empty() ? std::string() : RealPath(path);
      // emplace keeps the first entry for a key: earlier folders win.
      if (!path.empty()) FByPath.emplace(path, index);
      if (!real.empty()) FByPath.emplace(real, index);
      // A program that names an existing file is that file: another file of
      // the same name only borrows its entry when no entry could be its own.
      // A program not found where the entry says (or not in PATH) may well
      // be this one, installed elsewhere, and ranks higher.
      const TNameMatch match{index, real.empty() ? NameMayBeThisFile : NameIsAnotherFile};
      AddName(std::string(BaseName(program)), match);
      if (!real.empty()) AddName(std::string(BaseName(real)), match);
    }
  }

  // How well an entry found by file name alone fits: lower is better.
  static constexpr int NameMayBeThisFile = 0;
  static constexpr int NameIsAnotherFile = 1;
  struct TNameMatch {
    size_t Index;
    int Rank;
  };

  // Keeps the best-ranked entry for Name; among equals the first, so that
  // earlier folders win.
  void AddName(const std::string& Name, const TNameMatch& Match) {
    auto [it, added] = FByName.emplace(Name, Match);
    if (!added && Match.Rank < it->second.Rank) it->second = Match;
  }

  std::mutex FLock;
  std::string FSettings;
  bool FRacy = true;
  std::chrono::steady_clock::time_point FBuilt;
  std::vector<TFolderStamp> FStamps;
  std::vector<TApplicationInfo> FApps;
  std::unordered_map<std::string, size_t> FByPath;
  std::unordered_map<std::string, TNameMatch> FByName;
};

}  // namespace

std::optional<TDesktopEntry> ParseDesktopEntry(const std::string& Text) {
  TDesktopEntry entry;
  bool inMain = false, sawMain = false;
  std::unordered_set<std::string> seenKeys;
  std::string_view rest(Text);
  while (!rest.empty()) {
    const size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inMain = line == "[Desktop Entry]";
      sawMain = sawMain || inMain;
      continue;
    }
    if (!inMain) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key(Trim(line.substr(0, equals)));
    // Translated values (Name[de]) are skipped: the untranslated name is the
    // one that identifies the application everywhere.
    if (key.find('[') != std::string::npos || !seenKeys.insert(key).second) continue;
    const std::string value = UnescapeValue(Trim(line.substr(equals + 1)));
    if (key == "Type") entry.Type = value;
    else if (key == "Name") entry.Name = value;
    else if (key == "Exec") entry.Exec = value;
    else if (key == "TryExec") entry.TryExec = value;
    else if (key == "Icon") entry.Icon = value;
    else if (key == "Hidden") entry.Hidden = value == "true";
  }
  if (!sawMain) return std::nullopt;
  return entry;
}

bool IsLauncher(std::string_view Name) {
  static constexpr std::string_view exact[] = {
      "sh",      "bash",     "dash",     "zsh",         "fish",      "ksh",       "csh",        "tcsh",
      "node",    "nodejs",   "java",     "gjs",         "mono",      "wine",      "flatpak",    "snap",
      "xdg-open", "gio",     "sudo",     "pkexec",      "nohup",     "nice",      "ionice",     "taskset",
      "bwrap",   "firejail", "dbus-launch", "dbus-run-session", "systemd-run", "sh.distrib", "exec"};
  for (std::string_view e : exact)
    if (Name == e) return true;
  // Interpreters with a version in their name: python3, python3.11, perl5.36, ...
  for (std::string_view family : {"python", "perl", "ruby", "lua", "php", "tclsh", "wish"}) {
    if (!Name.starts_with(family)) continue;
    std::string_view rest = Name.substr(family.size());
    if (rest.find_first_not_of("0123456789.") == std::string_view::npos) return true;
  }
  return false;
}

std::string ExecProgram(const std::string& Exec) {
  std::optional<std::vector<std::string>> words = SplitExec(Exec);
  if (!words || words->empty()) return {};
  const std::vector<std::string>& w = *words;
  size_t i = 0;
  if (BaseName(w[0]) == "env") {
    // env's own options and the variables it sets come before the program.
    for (i = 1; i < w.size(); ++i) {
      const std::string& word = w[i];
      if (word == "-u" || word == "--unset") ++i;
      else if (word == "-i" || word == "--ignore-environment" || word == "-" || word == "--" ||
               word.starts_with("--unset="))
        continue;
      else if (word.find('=') == std::string::npos || word[0] == '=' || word[0] == '-')
        break;
    }
    if (i >= w.size()) return {};
  }
  // A field code such as %U is not a program.
  if (w[i].empty() || w[i][0] == '%') return {};
  return w[i];
}

std::vector<std::string> DataDirectories() {
  return XdgDirectories("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

std::vector<std::string> ConfigDirectories() {
  return XdgDirectories("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg");
}

uint64_t ApplicationIndexBuilds() { return IndexBuilds.load(std::memory_order_relaxed); }

bool FindApplication(const std::string& FileName, TApplicationInfo& Info) {
  if (FileName.empty()) return false;
  static TApplicationIndex* index = new TApplicationIndex;  // never destroyed: lookups may run during exit
  return index->Find(FileName, Info);
}

}  // namespace linux_os
