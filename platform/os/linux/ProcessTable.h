#pragma once
// The process list read from a folder laid out as the kernel's /proc, with
// what was read of each process kept for the next snapshot.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/os/Processes.h"

namespace linux_os {

// Takes snapshots of the processes under one folder (/proc, or a copy of
// its layout in tests). A process is read in full (its executable, name and
// command line) the first time a snapshot sees it; later snapshots read its
// stat file, which names it for good by id and start time and carries what
// changes (threads, priority, parent), and its executable link, and reuse
// the rest while both say it still runs the same program. Processes that
// ended are forgotten, so an id the system hands out again is read afresh.
// Not thread-safe: one caller at a time.
class TProcessTable {
 public:
  explicit TProcessTable(std::string Root = "/proc") : FRoot(std::move(Root)) {}

  // The processes in ascending id order; see SnapshotProcesses.
  std::vector<TProcessEntry> Snapshot();
  // How many processes the last snapshot read in full (new ones, and known
  // ones that had started another program), for tests and measurements.
  size_t LastReadInFull() const { return FLastReadInFull; }

 private:
  // What a snapshot read of one process besides its stat file.
  struct TKnown {
    uint64_t StartTime = 0;
    std::string KernelName;
    std::string ExeLink;  // the executable link as read, empty when unreadable
    std::string FileName;
    std::string Module;
    std::string Command;
  };

  std::string FRoot;
  std::unordered_map<uint32_t, TKnown> FKnown;
  size_t FLastReadInFull = 0;
};

}  // namespace linux_os
