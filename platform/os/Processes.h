#pragma once
// The running processes: a snapshot of the system's process list with each
// process's executable, and a check that a path names an existing file.

#include <cstdint>
#include <string>
#include <vector>

// One process of a snapshot.
struct TProcessEntry {
  // The executable's file name without folder (at most 260 characters). The
  // system keeps only the first 15 bytes of a name; a longer name is taken
  // from the executable or the command line when they agree with those bytes.
  std::string Module;
  // The full path of the executable; empty when it cannot be read (another
  // user's process, a kernel thread), when the file no longer exists, or when
  // the path is longer than 260 characters (a shortened path would name
  // another file).
  std::string FileName;
  // The command line, its arguments joined with blanks.
  std::string Command;
  uint32_t PID = 0;
  uint32_t ParentPID = 0;
  uint32_t ModuleID = 0;  // always 0
  int Threads = 0;
  // The base priority of the process's threads on the scale 1..31 where 8 is
  // normal: 4 idle, 6 below normal, 8 normal, 10 above normal, 13 high (by
  // the nice value), 24 for real-time scheduling.
  int Priority = 0;
  uint32_t Flags = 0;  // always 0
  // When the process started, in the system's clock ticks after boot. With
  // PID it names one process for good: an identifier the system hands out
  // again later comes with a later start time.
  uint64_t StartTime = 0;
};

// The running processes in ascending identifier order. Processes that exit
// while the snapshot is taken, and those that have exited but not yet been
// collected by their parent, are left out. Empty when the process list
// cannot be read.
std::vector<TProcessEntry> SnapshotProcesses();

// How many snapshots have been taken so far, for tests and measurements of
// how often the program walks the process list.
uint64_t ProcessSnapshotsTaken();

// The identifier of this process.
uint32_t GetCurrentProcessId();

// The folder of this process's own executable file; empty when the system
// does not tell.
std::string CurrentProgramDirectory();

// Whether Path names an existing regular file (after following links). An
// empty path does not.
bool FileExists(const std::string& Path);
