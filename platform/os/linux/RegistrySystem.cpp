// What this system supplies to the settings registry: its version in the
// local-machine hive, the user's folders for the session, and where the
// user's own settings are kept.

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/os/RegistryStore.h"

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return "/";
}

// An XDG base folder: the variable when it holds an absolute path (the
// standard says relative ones are to be ignored), else its default under home.
std::string XdgFolder(const char* Variable, const char* Default) {
  if (const char* value = std::getenv(Variable); value && value[0] == '/') return value;
  std::string home = HomeFolder();
  if (home.back() != '/') home += '/';
  return home + Default;
}

// The user's named folders (XDG_DESKTOP_DIR="$HOME/Desktop" and so on)
// from user-dirs.dirs; a folder it does not name is left out.
std::string UserDir(const std::string& Config, const std::string& Name) {
  std::ifstream in(Config + "/user-dirs.dirs");
  std::string line;
  const std::string prefix = "XDG_" + Name + "_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

std::string OsReleaseName() {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string value = line.substr(12);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      if (!value.empty()) return value;
    }
  }
  return "Linux";
}

void AddVersion(TRegKey& Machine, const std::string& Path) {
  TRegKey& key = Machine.Make(Path);
  utsname un {};
  std::string release = ::uname(&un) == 0 ? un.release : "0.0";
  // The kernel's release ("6.1.0-18-amd64") gives the major and minor version.
  const unsigned long major = std::strtoul(release.c_str(), nullptr, 10);
  const auto dot = release.find('.');
  const unsigned long minor = dot == std::string::npos ? 0 : std::strtoul(release.c_str() + dot + 1, nullptr, 10);
  key.SetValue("ProductName", TRegValue::Text(OsReleaseName()));
  key.SetValue("CurrentMajorVersionNumber", TRegValue::DWord(static_cast<uint32_t>(major)));
  key.SetValue("CurrentMinorVersionNumber", TRegValue::DWord(static_cast<uint32_t>(minor)));
  key.SetValue("CurrentVersion", TRegValue::Text(std::to_string(major) + "." + std::to_string(minor)));
  key.SetValue("CurrentBuild", TRegValue::Text(release));
}

}  // namespace

TRegistrySystemInfo SystemRegistryInfo() {
  TRegistrySystemInfo info;
  // 32-bit programs see the same version, as the key is shared between views.
  AddVersion(info.Machine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
  AddVersion(info.Machine, "SOFTWARE\\WOW6432Node\\Microsoft\\Windows NT\\CurrentVersion");

  const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  TRegKey& folders = info.UserSession.Make("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");
  // Application data is what XDG keeps in the configuration folder; the
  // machine-local kind goes to the data folder.
  folders.SetValue("AppData", TRegValue::Text(config, REG_EXPAND_SZ));
  folders.SetValue("Local AppData", TRegValue::Text(XdgFolder("XDG_DATA_HOME", ".local/share"), REG_EXPAND_SZ));
  const std::pair<const char*, const char*> named[] = {
      {"Desktop", "DESKTOP"}, {"Personal", "DOCUMENTS"}, {"My Music", "MUSIC"},
      {"My Pictures", "PICTURES"}, {"My Video", "VIDEOS"}, {"{374DE290-123F-4565-9164-39C4925E467B}", "DOWNLOAD"}};
  for (const auto& [value, xdg] : named)
    if (std::string dir = UserDir(config, xdg); !dir.empty()) folders.SetValue(value, TRegValue::Text(dir, REG_EXPAND_SZ));

  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && pw->pw_name[0])
    info.UserKeyName = pw->pw_name;
  else
    info.UserKeyName = "user-" + std::to_string(::getuid());
  return info;
}

std::string DefaultRegistryFile() { return XdgFolder("XDG_CONFIG_HOME", ".config") + "/desktop-registry/current-user.reg"; }
