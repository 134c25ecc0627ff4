#include "platform/os/Processes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <atomic>
#include <charconv>
#include <string_view>

#include "platform/os/linux/ProcFiles.h"

using namespace linux_os;

namespace {

// The longest module name and executable path a snapshot reports, in characters.
constexpr size_t MaxPathChars = 260;
// The kernel keeps this many bytes of a process's name.
constexpr size_t KernelNameBytes = 15;
// The command line is informational only; a bound keeps one process with a
// huge argument list from slowing every snapshot.
constexpr size_t MaxCommandBytes = 64 * 1024;

// Real-time processes show a negative priority in the stat file; the others
// are placed by their nice value into the usual priority classes.
int BasePriority(const TProcStat& Stat) {
  if (Stat.Priority < 0) return 24;
  if (Stat.Nice < -10) return 13;
  if (Stat.Nice < 0) return 10;
  if (Stat.Nice == 0) return 8;
  if (Stat.Nice <= 10) return 6;
  return 4;
}

// The executable's path, or empty when it is unreadable, gone or too long.
// The kernel marks a replaced or deleted executable with a suffix; the path
// is kept only when it still names the very file the process runs.
std::string ExecutablePath(const std::string& Dir) {
  std::string target;
  if (!ReadLink(Dir + "/exe", target) || target.empty() || target[0] != '/') return {};
  if (target.ends_with(DeletedSuffix)) {
    struct stat running {}, named {};
    if (::stat((Dir + "/exe").c_str(), &running) != 0 || ::stat(target.c_str(), &named) != 0 ||
        running.st_dev != named.st_dev || running.st_ino != named.st_ino)
      return {};
  }
  if (Utf8Length(target) > MaxPathChars) return {};
  return target;
}

// The kernel's name of a process is cut to 15 bytes. When it is that long,
// the executable's name or the program name on the command line, if it
// begins with those bytes, is the untruncated name.
std::string ModuleName(const std::string& KernelName, const std::string& FileName,
                       const std::string& Arguments) {
  if (KernelName.size() >= KernelNameBytes) {
    const std::string_view argv0(Arguments.c_str());  // up to the first NUL
    for (std::string_view candidate : {BaseName(FileName), BaseName(argv0)})
      if (candidate.size() > KernelName.size() && candidate.starts_with(KernelName))
        return Utf8Truncate(std::string(candidate), MaxPathChars);
  }
  return Utf8Truncate(KernelName, MaxPathChars);
}

std::string JoinArguments(std::string Arguments) {
  while (!Arguments.empty() && Arguments.back() == '\0') Arguments.pop_back();
  std::replace(Arguments.begin(), Arguments.end(), '\0', ' ');
  return Arguments;
}

std::atomic<uint64_t> Snapshots{0};

// What a process's command line gave at the last snapshot. A command line
// changes only when the process runs another program, which changes its
// executable or its kernel name (or both); while the process (its id and
// start time), its executable and its name stay the same, the kept line is
// used instead of reading it again. The mixer takes a snapshot every two
// seconds, and on a desktop with hundreds of processes reading every
// command line was the largest part of the idle window's work. (A program
// that runs itself again with other arguments keeps its old line: only its
// shown arguments would be stale, never its name or file.)
struct TKeptCommand {
  uint64_t StartTime = 0;
  std::string KernelName;
  std::string FileName;
  std::string Module;
  std::string Command;
};
std::mutex KeptLock;
std::unordered_map<uint32_t, TKeptCommand> KeptCommands;

std::vector<uint32_t> ProcessIds() {
  std::vector<uint32_t> pids;
  DIR* dir = ::opendir("/proc");
  if (!dir) return pids;
  while (const dirent* entry = ::readdir(dir)) {
    long long pid = 0;
    if (ParseNumber(entry->d_name, pid) && entry->d_name[0] != '-' && entry->d_name[0] != '+' && pid > 0 &&
        pid <= UINT32_MAX)
      pids.push_back(static_cast<uint32_t>(pid));
  }
  ::closedir(dir);
  std::sort(pids.begin(), pids.end());
  return pids;
}

}  // namespace

std::vector<TProcessEntry> SnapshotProcesses() {
  Snapshots.fetch_add(1, std::memory_order_relaxed);
  std::vector<TProcessEntry> result;
  std::string text;
  std::lock_guard keptLock(KeptLock);
  std::unordered_map<uint32_t, TKeptCommand> kept;
  for (uint32_t pid : ProcessIds()) {
    const std::string dir = "/proc/" + std::to_string(pid);
    TProcStat stat;
    // A process that has gone since the directory was listed has no stat file.
    if (!ReadSmallFile(dir + "/stat", text, 4096) || !ParseProcStat(text, stat)) continue;
    // Exited processes waiting for their parent have no executable or threads to report.
    if (stat.State == 'Z' || stat.State == 'X') continue;

    TProcessEntry& entry = result.emplace_back();
    entry.PID = pid;
    entry.ParentPID = static_cast<uint32_t>(stat.ParentPID);
    entry.Threads = static_cast<int>(stat.Threads);
    entry.Priority = BasePriority(stat);
    entry.StartTime = static_cast<uint64_t>(stat.StartTime);
    entry.FileName = ExecutablePath(dir);
    auto known = KeptCommands.find(pid);
    if (known != KeptCommands.end() && known->second.StartTime == entry.StartTime &&
        known->second.KernelName == stat.Name && known->second.FileName == entry.FileName) {
      entry.Module = known->second.Module;
      entry.Command = known->second.Command;
      kept[pid] = known->second;
      continue;
    }
    // A program being started changes its executable, its name and its
    // arguments one after the other, the arguments last (until then it reads
    // as having none). What is read is one program's only when its name and
    // executable are the same after the arguments as before; otherwise it is
    // read again, and kept for the next snapshot only once it holds still.
    // Kernel threads (the kernel's thread starter, 2, and its children) have
    // no arguments for good.
    const bool kernelThread = pid == 2 || stat.ParentPID == 2;
    bool settled = false;
    for (int attempt = 0; attempt < 3 && !settled; ++attempt) {
      std::string arguments;
      ReadSmallFile(dir + "/cmdline", arguments, MaxCommandBytes);
      TProcStat after;
      const bool same = ReadSmallFile(dir + "/stat", text, 4096) && ParseProcStat(text, after) &&
                        after.Name == stat.Name && ExecutablePath(dir) == entry.FileName;
      settled = same && (!arguments.empty() || kernelThread);
      entry.Module = ModuleName(stat.Name, entry.FileName, arguments);
      entry.Command = JoinArguments(std::move(arguments));
      if (!settled && !after.Name.empty()) {
        stat.Name = after.Name;
        entry.FileName = ExecutablePath(dir);
      }
    }
    if (settled) kept[pid] = {entry.StartTime, stat.Name, entry.FileName, entry.Module, entry.Command};
  }
  // Processes that ended are forgotten.
  KeptCommands = std::move(kept);
  return result;
}

uint64_t ProcessSnapshotsTaken() { return Snapshots.load(std::memory_order_relaxed); }

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

std::string CurrentProgramDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

bool FileExists(const std::string& Path) {
  struct stat st {};
  return !Path.empty() && ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
