/*
 * Copies the platform's process snapshot into the mixer's process table and hands icon,
 * description and termination requests to platform helpers keyed by path or PID.
 */
#include "app/Process.h"

#include "platform/os/FileIdentity.h"
#include "platform/os/Processes.h"
#include "platform/os/Shell.h"

std::unique_ptr<TRawImage> TProcess::GetIcon() const {
  // A path that names no existing file returns nullptr before the shell is asked for an icon.
  if (!FileExists(FileName)) return nullptr;
  auto icon = std::make_unique<TRawImage>();
  if (!GetExecutableIcon(FileName, AppIconSize, *icon)) return nullptr;
  return icon;
}

void TProcess::CloseProcess() const { KillProcessById(PID, false); }

void TProcess::KillProcess() const { KillProcessById(PID, true); }

void GetProcessList(TProcessList& List) {
  // An empty snapshot leaves an empty list.
  List.clear();
  for (const TProcessEntry& e : SnapshotProcesses()) {
    TProcess p;
    p.Module = e.Module;
    p.FileName = e.FileName;
    p.Command = e.Command;
    p.PID = e.PID;
    p.ParentPID = e.ParentPID;
    p.Modules = e.ModuleID;
    p.Threads = e.Threads;
    p.Priority = e.Priority;
    p.Flags = e.Flags;
    List.push_back(std::move(p));
  }
}

std::string GetFileDescription(const std::string& FileName) { return GetExecutableDescription(FileName); }
