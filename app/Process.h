#pragma once
// TProcess: one running process as the mixer sees it, the process snapshot,
// and the name and icon lookups built on it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/RawImage.h"

struct TProcess {
  std::string Module;    // the executable's file name without folder
  std::string FileName;  // the executable's full path; empty when it cannot be read
  std::string Command;   // the command line (not used by the mixer)
  uint32_t PID = 0;
  uint32_t ParentPID = 0;
  uint32_t Modules = 0;  // always 0
  int Threads = 0;
  int Priority = 0;
  uint32_t Flags = 0;

  // The icon of the executable, or nullptr when FileName names no existing
  // file or no icon can be had.
  std::unique_ptr<TRawImage> GetIcon() const;
  // Asks the process to end (the system's kill tool), or forces it.
  void CloseProcess() const;
  void KillProcess() const;
};

using TProcessList = std::vector<TProcess>;

// A snapshot of the running processes, in the system's order.
void GetProcessList(TProcessList& List);
// The description of an executable (its application's name), or empty.
std::string GetFileDescription(const std::string& FileName);

// The size in pixels at which application icons are loaded.
constexpr int AppIconSize = 32;
