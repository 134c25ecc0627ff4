#pragma once
// Helpers for the tests of the operating-system services: a temporary folder
// that cleans up after itself, environment variables set for one test, and
// waiting for something another process does.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Processes.h"

namespace ostest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.
class TTempDir {
 public:
  TTempDir() {
    static std::atomic<int> counter{0};
    FPath = fs::temp_directory_path() /
            ("mixer-os-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    fs::remove_all(FPath);
    fs::create_directories(FPath);
    FPath = fs::canonical(FPath);
  }
  ~TTempDir() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const fs::path& Path() const { return FPath; }
  std::string operator/(const std::string& Relative) const { return (FPath / Relative).string(); }

  // Writes Content to Relative, creating the folders on the way; returns the full path.
  std::string Write(const std::string& Relative, const std::string& Content) const {
    const fs::path path = FPath / Relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << Content;
    return path.string();
  }
  // Copies an installed program to Relative (executable); returns the full path.
  std::string CopyProgram(const std::string& Program, const std::string& Relative) const {
    const fs::path path = FPath / Relative;
    fs::create_directories(path.parent_path());
    fs::copy_file(Program, path, fs::copy_options::overwrite_existing);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    return path.string();
  }

 private:
  fs::path FPath;
};

// Sets (or, with nullopt, removes) environment variables for as long as it lives.
class TScopedEnv {
 public:
  TScopedEnv() = default;
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;
  ~TScopedEnv() {
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) Apply(it->first, it->second);
  }
  void Set(const std::string& Name, std::optional<std::string> Value) {
    const char* old = std::getenv(Name.c_str());
    FSaved.emplace_back(Name, old ? std::optional<std::string>(old) : std::nullopt);
    Apply(Name, Value);
  }

 private:
  static void Apply(const std::string& Name, const std::optional<std::string>& Value) {
    if (Value) ::setenv(Name.c_str(), Value->c_str(), 1);
    else ::unsetenv(Name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// Polls Done until it holds or TimeoutMs pass; whether it held.
inline bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The snapshot entry of our child whose command line is Command, once it appears.
inline std::optional<TProcessEntry> FindChild(const std::string& Command) {
  std::optional<TProcessEntry> found;
  WaitUntil([&] {
    for (const TProcessEntry& e : SnapshotProcesses())
      if (e.ParentPID == GetCurrentProcessId() && e.Command == Command) {
        found = e;
        return true;
      }
    return false;
  });
  if (!found) {
    // What the snapshot does show of our children, for the failure message.
    std::string seen;
    for (const TProcessEntry& e : SnapshotProcesses())
      if (e.ParentPID == GetCurrentProcessId())
        seen += "\n  " + std::to_string(e.PID) + " [" + e.Module + "] " + e.FileName + ": \"" + e.Command + "\"";
    ADD_FAILURE() << "no child runs \"" << Command << "\"; children seen:" << (seen.empty() ? " none" : seen);
  }
  return found;
}

// Whether the kernel still has any trace of process Pid (a zombie counts).
inline bool ProcessExists(uint32_t Pid) { return fs::exists("/proc/" + std::to_string(Pid)); }

}  // namespace ostest
