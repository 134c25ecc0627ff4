#pragma once
// The file that keeps the current user's settings: read again whenever
// another process has replaced it, written by replacing it whole (a new
// file, then a rename), under a lock that writers share, so that a crash
// never leaves half a file and two writers never lose each other's change.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/os/RegistryTree.h"
#include "platform/os/linux/FileStamp.h"

class TRegistryFile {
 public:
  using TReporter = std::function<void(const std::string&)>;

  explicit TRegistryFile(std::string Path);
  const std::string& Path() const { return FPath; }

  // Reads the file into Tree when it changed since it was last read or
  // written. A file that is not a settings file is renamed aside and
  // reported, and Tree starts empty; a file that cannot be read at all is
  // reported and left alone, and writes are refused until it can be read.
  void Refresh(TRegKey& Tree, const TReporter& Report);
  // Under the writers' lock: reads the file again if another process
  // changed it, applies Change to a copy of Tree and, when Change succeeds
  // and changed anything, writes the copy and keeps it in Tree. Returns
  // Change's result, ERROR_ACCESS_DENIED when the file cannot be read, or
  // ERROR_WRITE_FAULT when writing failed or the file would grow larger than
  // a reader accepts (Tree is then left as it was).
  uint32_t Update(TRegKey& Tree, const std::function<uint32_t(TRegKey&)>& Change, const TReporter& Report);

 private:
  // Reads the file if its stamp differs from the last one seen (Force:
  // always). Locked: the caller holds the writers' lock.
  void Load(TRegKey& Tree, const TReporter& Report, bool Locked, bool Force);
  // Renames a file that cannot be parsed out of the way.
  void SetAside(const std::string& Why, const TReporter& Report);
  int LockWriters(const TReporter& Report);
  void ReportOnce(const std::string& Problem, const TReporter& Report);

  std::string FPath;
  linux_os::TFileStamp FSeen;
  bool FUnreadable = false;
  std::set<std::string> FReported;
};
