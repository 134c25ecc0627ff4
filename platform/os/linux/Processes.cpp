#include "platform/os/Processes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/os/linux/ProcessTable.h"

using namespace linux_os;

namespace {

std::atomic<uint64_t> Snapshots{0};

// The mixer takes a snapshot every two seconds, and on a desktop with
// hundreds of processes reading every executable link and command line
// each time was most of the idle window's work; the table reads a process
// in full only when it is new or has started another program.
std::mutex TableLock;
TProcessTable& Table() {
  static TProcessTable table;
  return table;
}

}  // namespace

std::vector<TProcessEntry> SnapshotProcesses() {
  Snapshots.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(TableLock);
  return Table().Snapshot();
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
