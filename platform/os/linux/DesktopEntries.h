#pragma once
// Reading desktop entries (the launcher files of applications) and the data
// folders they live in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace linux_os {

// The keys of a desktop entry's main group that the program uses.
struct TDesktopEntry {
  std::string Type;
  std::string Name;  // untranslated
  std::string Exec;  // as written, escapes of string values removed
  std::string TryExec;
  std::string Icon;
  bool Hidden = false;
};

// Parses the text of a desktop entry; nothing when it has no main group.
std::optional<TDesktopEntry> ParseDesktopEntry(const std::string& Text);

// The program an Exec line runs: its first word, unquoted, after any
// leading "env NAME=value" settings. Empty when the line is malformed.
std::string ExecProgram(const std::string& Exec);

// True for shells, interpreters and launchers (python3, sh, flatpak, ...):
// the process an entry starting one of them runs is the interpreter, so the
// entry cannot tell its program apart from others of that kind.
bool IsLauncher(std::string_view Name);

// The user's data folder, then the system's, as the environment names them
// (XDG_DATA_HOME, XDG_DATA_DIRS, with their usual defaults).
std::vector<std::string> DataDirectories();

// The user's configuration folder, then the system's (XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS).
std::vector<std::string> ConfigDirectories();

// The application entry (name and icon) that runs executable FileName, as
// GetExecutableDescription describes; false when there is none.
struct TApplicationInfo {
  std::string Name;
  std::string Icon;
};
bool FindApplication(const std::string& FileName, TApplicationInfo& Info);

// How many times the index behind FindApplication has scanned the data
// folders so far, for tests and measurements of its caching.
uint64_t ApplicationIndexBuilds();

}  // namespace linux_os
