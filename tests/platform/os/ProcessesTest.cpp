#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/os/Processes.h"
#include "platform/os/Shell.h"
#include "tests/platform/os/TestFiles.h"

using namespace ostest;

namespace {

std::optional<TProcessEntry> FindPid(const std::vector<TProcessEntry>& Snapshot, uint32_t Pid) {
  for (const TProcessEntry& e : Snapshot)
    if (e.PID == Pid) return e;
  return std::nullopt;
}

TEST(ProcessSnapshot, ListsThisProcessInOrderWithItsThreads) {
  std::vector<TProcessEntry> before = SnapshotProcesses();
  ASSERT_FALSE(before.empty());
  for (size_t i = 1; i < before.size(); ++i) ASSERT_LT(before[i - 1].PID, before[i].PID);
  std::optional<TProcessEntry> self = FindPid(before, GetCurrentProcessId());
  ASSERT_TRUE(self);

  // The test program's name is longer than the 15 bytes the kernel keeps.
  EXPECT_EQ(self->Module, "test_platform_os");
  EXPECT_EQ(fs::path(self->FileName).filename(), "test_platform_os");
  EXPECT_TRUE(fs::path(self->FileName).is_absolute());
  EXPECT_TRUE(fs::equivalent(self->FileName, "/proc/self/exe"));
  EXPECT_NE(self->Command.find("test_platform_os"), std::string::npos);
  EXPECT_EQ(self->ModuleID, 0u);

  // Two more threads show up in the count and leave it when they end.
  std::mutex lock;
  std::condition_variable cv;
  bool release = false;
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&] {
      std::unique_lock guard(lock);
      cv.wait(guard, [&] { return release; });
    });
  std::optional<TProcessEntry> busy = FindPid(SnapshotProcesses(), GetCurrentProcessId());
  {
    std::lock_guard guard(lock);
    release = true;
  }
  cv.notify_all();
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->Threads, self->Threads + 2);
  EXPECT_EQ(FindPid(SnapshotProcesses(), GetCurrentProcessId())->Threads, self->Threads);
}

// Children started from copies of a program under chosen names show what the
// snapshot reports for awkward names, lost files and lowered priorities.
TEST(ProcessSnapshot, ReportsChildrenByTheirExecutable) {
  TTempDir dir;
  const std::string longFolder = std::string(120, 'd') + "/" + std::string(120, 'e');
  struct TCase {
    const char* Label;
    std::string Name;     // file name of the copied program
    std::string Folder;   // below the temporary folder
    bool Delete;          // remove the file once the child runs
    bool Niced;           // started through nice -n 15
    bool ExpectFileName;  // the path is reported
    int Priority;
  } cases[] = {
      {"short name", "sleeper", "", false, false, true, 8},
      {"long name with blanks and parentheses", "a (tricky) name) that is long", "", false, false, true, 8},
      {"file deleted after start", "gone-sleeper", "", true, false, false, 8},
      {"path longer than 260 characters", "far-away-sleeper", longFolder, false, false, false, 8},
      {"lowered priority", "niced-sleeper", "", false, true, true, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    const std::string path = dir.CopyProgram("/bin/sleep", (fs::path(c.Folder) / c.Name).string());
    const bool started = c.Niced ? ShellRun("nice", {"-n", "15", path, "30"}, false) : ShellRun(path, {"30"}, false);
    ASSERT_TRUE(started);
    std::optional<TProcessEntry> child = FindChild(path + " 30");
    ASSERT_TRUE(child);
    if (c.Delete) {
      fs::remove(path);
      child = FindPid(SnapshotProcesses(), child->PID);
      ASSERT_TRUE(child);
    }
    EXPECT_EQ(child->Module, c.Name);
    EXPECT_EQ(child->FileName, c.ExpectFileName ? path : "");
    EXPECT_EQ(child->ParentPID, GetCurrentProcessId());
    EXPECT_EQ(child->Threads, 1);
    EXPECT_EQ(child->Priority, c.Priority);
    EXPECT_TRUE(KillProcessById(child->PID, true));
  }
}

// A process that runs another program is reported by the new one, though
// it keeps its id and start time; one that stays as it was is reported the
// same at every snapshot.
TEST(ProcessSnapshot, AProcessThatRunsAnotherProgramIsSeenAsTheNewOne) {
  TTempDir dir;
  const std::string first = dir.CopyProgram("/bin/sleep", "first-program");
  const std::string second = dir.CopyProgram("/bin/sleep", "second-program");
  // Sleeps under its first name, then replaces itself with the second.
  const std::string script = dir.Write("swap.sh", "#!/bin/sh\n\"" + first + "\" 0.6\nexec \"" + second + "\" 30\n");
  fs::permissions(script, fs::perms::owner_all);
  ASSERT_TRUE(ShellRun(script, {}, false));
  std::optional<TProcessEntry> shell = FindChild("/bin/sh " + script);
  ASSERT_TRUE(shell) << "the script's shell";
  for (int i = 0; i < 3; ++i) {
    const std::optional<TProcessEntry> again = FindPid(SnapshotProcesses(), shell->PID);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Command, shell->Command) << "the same at every snapshot";
    EXPECT_EQ(again->Module, shell->Module);
  }
  std::optional<TProcessEntry> swapped;
  ASSERT_TRUE(WaitUntil([&] {
    swapped = FindPid(SnapshotProcesses(), shell->PID);
    return swapped && swapped->FileName == second;
  })) << "the shell never became the second program";
  EXPECT_EQ(swapped->Command, second + " 30");
  EXPECT_EQ(swapped->Module, "second-program");
  EXPECT_EQ(swapped->StartTime, shell->StartTime) << "the same process";
  EXPECT_TRUE(KillProcessById(shell->PID, true));
}

TEST(FileExists, OnlyExistingRegularFiles) {
  TTempDir dir;
  const std::string file = dir.Write("file.txt", "x");
  fs::create_symlink(file, dir / "link");
  fs::create_symlink(dir / "missing", dir / "dangling");
  struct {
    std::string Path;
    bool Exists;
  } cases[] = {
      {file, true},           {dir / "link", true},     {dir.Path().string(), false},
      {dir / "missing", false}, {dir / "dangling", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.Path), c.Exists) << c.Path;
}

}  // namespace
