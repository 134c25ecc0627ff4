#include "platform/os/linux/ProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>

#include "platform/os/linux/ProcFiles.h"

namespace linux_os {

namespace {

// The longest module name and executable path a snapshot reports, in characters.
constexpr size_t MaxPathChars = 260;
// The command line is informational only; a bound keeps one process with a
// huge argument list from slowing every snapshot.
constexpr size_t MaxCommandBytes = 64 * 1024;
constexpr size_t MaxStatBytes = 4096;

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

// Reads a file of a process folder, relative to the open root. The kernel's
// process files are small and hand out all they have in one read when the
// buffer is larger, so a read that comes back short ends the file without
// the extra read that would return nothing; and, unlike settings files,
// they are never pipes, so no check of the file's type is needed.
bool ReadAt(int Root, const std::string& Path, std::string& Text, size_t Limit) {
  Text.clear();
  const int fd = ::openat(Root, Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  bool ok = true;
  char buf[4096];
  while (Text.size() < Limit) {
    const size_t want = std::min(sizeof buf, Limit - Text.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    Text.append(buf, static_cast<size_t>(n));
    if (static_cast<size_t>(n) < want) break;
  }
  ::close(fd);
  return ok;
}

bool ReadLinkAt(int Root, const std::string& Path, std::string& Target) {
  Target.clear();
  char buf[PATH_MAX + 1];
  const ssize_t n = ::readlinkat(Root, Path.c_str(), buf, sizeof buf);
  // A target that fills the whole buffer may have been cut short.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  Target.assign(buf, static_cast<size_t>(n));
  return true;
}

// The executable's path from its link as read, or empty when it is
// unreadable, gone or too long. The kernel marks a replaced or deleted
// executable with a suffix; the path is kept only when it still names the
// very file the process runs.
std::string ExecutablePath(int Root, const std::string& Dir, const std::string& Link) {
  if (Link.empty() || Link[0] != '/') return {};
  if (Link.ends_with(DeletedSuffix)) {
    struct stat running {}, named {};
    if (::fstatat(Root, (Dir + "/exe").c_str(), &running, 0) != 0 || ::stat(Link.c_str(), &named) != 0 ||
        running.st_dev != named.st_dev || running.st_ino != named.st_ino)
      return {};
  }
  if (Utf8Length(Link) > MaxPathChars) return {};
  return Link;
}

std::string ReadExeLink(int Root, const std::string& Dir) {
  std::string link;
  ReadLinkAt(Root, Dir + "/exe", link);
  return link;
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

std::vector<uint32_t> ProcessIds(DIR* Dir) {
  std::vector<uint32_t> pids;
  while (const dirent* entry = ::readdir(Dir)) {
    long long pid = 0;
    if (ParseNumber(entry->d_name, pid) && entry->d_name[0] != '-' && entry->d_name[0] != '+' && pid > 0 &&
        pid <= UINT32_MAX)
      pids.push_back(static_cast<uint32_t>(pid));
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

}  // namespace

std::vector<TProcessEntry> TProcessTable::Snapshot() {
  std::vector<TProcessEntry> result;
  FLastReadInFull = 0;
  DIR* dir = ::opendir(FRoot.c_str());
  if (!dir) {
    FKnown.clear();
    return result;
  }
  const int root = ::dirfd(dir);
  std::string text;
  std::unordered_map<uint32_t, TKnown> known;
  known.reserve(FKnown.size() + 16);
  for (uint32_t pid : ProcessIds(dir)) {
    const std::string dirName = std::to_string(pid);
    TProcStat stat;
    // A process that has gone since the folder was listed has no stat file.
    if (!ReadAt(root, dirName + "/stat", text, MaxStatBytes) || !ParseProcStat(text, stat)) continue;
    // Exited processes waiting for their parent have no executable or threads to report.
    if (stat.State == 'Z' || stat.State == 'X') continue;

    TProcessEntry& entry = result.emplace_back();
    entry.PID = pid;
    entry.ParentPID = static_cast<uint32_t>(stat.ParentPID);
    entry.Threads = static_cast<int>(stat.Threads);
    entry.Priority = BasePriority(stat);
    entry.StartTime = static_cast<uint64_t>(stat.StartTime);
    // Kernel threads (the kernel's thread starter, 2, and its children) have
    // no executable and no arguments, and never start another program.
    const bool kernelThread = pid == 2 || stat.ParentPID == 2;

    // A process seen before, by its id and start time, that still has the
    // same name and executable link runs the same program: what was read of
    // it stands. A link the kernel marks as deleted is looked at again each
    // time, as the file it names may come or go.
    auto seen = FKnown.find(pid);
    if (seen != FKnown.end() && seen->second.StartTime == entry.StartTime && seen->second.KernelName == stat.Name) {
      TKnown& before = seen->second;
      const std::string link = kernelThread ? std::string() : ReadExeLink(root, dirName);
      if (link == before.ExeLink && !link.ends_with(DeletedSuffix)) {
        entry.FileName = before.FileName;
        entry.Module = before.Module;
        entry.Command = before.Command;
        known.emplace(pid, std::move(before));
        continue;
      }
    }

    ++FLastReadInFull;
    std::string link = ReadExeLink(root, dirName);
    entry.FileName = ExecutablePath(root, dirName, link);
    // A program being started changes its executable, its name and its
    // arguments one after the other, the arguments last (until then it reads
    // as having none). What is read is one program's only when its name and
    // executable are the same after the arguments as before; otherwise it is
    // read again, and kept for the next snapshot only once it holds still.
    bool settled = false;
    for (int attempt = 0; attempt < 3 && !settled; ++attempt) {
      std::string arguments;
      ReadAt(root, dirName + "/cmdline", arguments, MaxCommandBytes);
      TProcStat after;
      const std::string linkAfter = ReadExeLink(root, dirName);
      const bool same = ReadAt(root, dirName + "/stat", text, MaxStatBytes) && ParseProcStat(text, after) &&
                        after.Name == stat.Name && linkAfter == link;
      settled = same && (!arguments.empty() || kernelThread);
      entry.Module = ModuleName(stat.Name, entry.FileName, arguments);
      entry.Command = JoinArguments(std::move(arguments));
      if (!settled && !after.Name.empty()) {
        stat.Name = after.Name;
        link = linkAfter;
        entry.FileName = ExecutablePath(root, dirName, link);
      }
    }
    if (settled) known[pid] = {entry.StartTime, stat.Name, link, entry.FileName, entry.Module, entry.Command};
  }
  ::closedir(dir);
  // Processes that ended are forgotten.
  FKnown = std::move(known);
  return result;
}

}  // namespace linux_os
