// The small-file and process-file helpers that the desktop lookups and the
// process list are built on.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "platform/os/Shell.h"
#include "platform/os/linux/ProcFiles.h"
#include "tests/platform/os/TestFiles.h"

using namespace ostest;
using namespace linux_os;

namespace {

using namespace std::chrono_literals;

TEST(ReadSmallFile, ReadsRegularFilesUpToTheLimit) {
  TTempDir dir;
  const std::string path = dir.Write("text.ini", "[Settings]\nkey=value\n");
  std::string text = "left over";
  ASSERT_TRUE(ReadSmallFile(path, text));
  EXPECT_EQ(text, "[Settings]\nkey=value\n");
  ASSERT_TRUE(ReadSmallFile(path, text, 5));
  EXPECT_EQ(text, "[Sett");
  // The kernel's process files report no size but read like regular files.
  ASSERT_TRUE(ReadSmallFile("/proc/self/stat", text, 4096));
  TProcStat stat;
  ASSERT_TRUE(ParseProcStat(text, stat));
  EXPECT_EQ(stat.ParentPID, ::getppid());
  EXPECT_GT(stat.StartTime, 0);
  EXPECT_FALSE(ReadSmallFile(dir / "missing.ini", text));
  EXPECT_EQ(text, "");
}

// A named pipe, a folder or a device where a settings file belongs is turned
// away at once. Opening a pipe that no program writes to would otherwise wait
// for good, and with it the program's main thread.
TEST(ReadSmallFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TTempDir dir;
  const std::string fifo = dir / "settings.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir / "folder");
  const struct {
    const char* Label;
    std::string Path;
  } cases[] = {
      {"named pipe", fifo},
      {"folder", dir / "folder"},
      {"device", "/dev/null"},
  };
  for (const auto& c : cases) {
    auto read = std::async(std::launch::async, [&] {
      std::string text = "left over";
      return ReadSmallFile(c.Path, text) || !text.empty();
    });
    if (read.wait_for(2s) != std::future_status::ready) {
      ADD_FAILURE() << c.Label << ": still waiting";
      // Lets the waiting open return so that the test can end.
      if (const int fd = ::open(c.Path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    }
    EXPECT_FALSE(read.get()) << c.Label;
  }
}

// The program a process runs is told by its executable's file name, which a
// process cannot change, not by the name it gives itself.
TEST(ProcessRunsProgram, ComparesTheExecutablesFileName) {
  TTempDir dir;
  const std::string program = dir.CopyProgram("/bin/sleep", "a-rather-long-sleeper-name");
  ASSERT_TRUE(ShellRun(program, {"30"}, false));
  std::optional<TProcessEntry> child = FindChild(program + " 30");
  ASSERT_TRUE(child);
  const struct {
    const char* Label;
    uint32_t Pid;
    std::string Program;
    bool Runs;
  } cases[] = {
      {"its executable", child->PID, "a-rather-long-sleeper-name", true},
      {"the kernel's shortened name", child->PID, "a-rather-long-s", false},
      {"the program it was copied from", child->PID, "sleep", false},
      {"a folder in front", child->PID, program, false},
      {"no program", child->PID, "", false},
      {"this test", GetCurrentProcessId(), "test_platform_os", true},
      {"no such process", 4194304, "sleep", false},
      {"no process at all", 0, "sleep", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ProcessRunsProgram(c.Pid, c.Program), c.Runs) << c.Label;
  EXPECT_TRUE(KillProcessById(child->PID, true));
}

}  // namespace
