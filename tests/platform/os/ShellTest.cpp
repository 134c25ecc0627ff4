#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/os/Com.h"
#include "platform/os/Processes.h"
#include "platform/os/Shell.h"
#include "tests/platform/os/TestFiles.h"

using namespace ostest;

namespace {

TEST(ShellRun, ReportsWhetherTheProgramStarted) {
  SetLastError(0);
  EXPECT_FALSE(ShellRun("no-such-program-for-the-mixer-tests", {}, true));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ENOENT));
  EXPECT_FALSE(ShellRun("", {}, true));
  EXPECT_TRUE(ShellRun("true", {}, false));
}

TEST(ShellRun, PassesArgumentsAsGivenWithoutAShell) {
  TTempDir dir;
  // Each of these would be taken apart or expanded by a command interpreter.
  const std::string names[] = {"two words", "semi;colon", "$HOME", "quote'd \"name\"", "*"};
  std::vector<std::string> args;
  for (const std::string& name : names) args.push_back(dir / name);
  ASSERT_TRUE(ShellRun("touch", args, false));
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& arg : args)
      if (!fs::exists(arg)) return false;
    return true;
  }));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 5);
}

TEST(ShellRun, ChildGetsNoFilesOfOursAndIsCollected) {
  TTempDir dir;
  // Opened without close-on-exec, as careless library code would.
  std::FILE* leaky = std::fopen((dir / "open.txt").c_str(), "w");
  ASSERT_NE(leaky, nullptr);
  const std::string program = dir.CopyProgram("/bin/sleep", "fd-sleeper");
  ASSERT_TRUE(ShellRun(program, {"30"}, false));
  std::optional<TProcessEntry> child = FindChild(program + " 30");
  std::fclose(leaky);
  ASSERT_TRUE(child);

  const fs::path fds = "/proc/" + std::to_string(child->PID) + "/fd";
  std::vector<std::string> open;
  for (const auto& fd : fs::directory_iterator(fds)) open.push_back(fd.path().filename().string());
  std::sort(open.begin(), open.end());
  EXPECT_EQ(open, (std::vector<std::string>{"0", "1", "2"}));
  for (const char* fd : {"0", "1", "2"}) EXPECT_EQ(fs::read_symlink(fds / fd), "/dev/null") << fd;

  ASSERT_TRUE(KillProcessById(child->PID, false));
  // Gone without a trace: no zombie is left behind for the process list.
  EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(child->PID); }));
}

TEST(ShellRun, VariablesSetForThisProcessAloneStayOutOfStartedPrograms) {
  TTempDir dir;
  ::setenv("MIXER_TEST_GIVEN", "from the user", 1);
  SetOwnEnvironmentVariable("MIXER_TEST_OWN", "ours");
  SetOwnEnvironmentVariable("MIXER_TEST_GIVEN", "ours");
  EXPECT_STREQ(std::getenv("MIXER_TEST_OWN"), "ours") << "this process sees it";
  EXPECT_STREQ(std::getenv("MIXER_TEST_GIVEN"), "from the user") << "a variable given to us is kept";
  // env prints the environment the started program got.
  const std::string out = dir / "env.txt";
  ASSERT_TRUE(ShellRun("sh", {"-c", "env > \"$0\"", out}, false));
  std::string text;
  ASSERT_TRUE(WaitUntil([&] {
    std::ifstream in(out);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return text.find("PATH=") != std::string::npos;
  }));
  EXPECT_EQ(text.find("MIXER_TEST_OWN"), std::string::npos) << "our own variable reached the program";
  EXPECT_NE(text.find("MIXER_TEST_GIVEN=from the user"), std::string::npos) << "the user's variable did not";
  ::unsetenv("MIXER_TEST_GIVEN");
}

TEST(KillProcessById, RefusesProtectedAndInvalidIdentifiers) {
  // No program is started on the way, refused or not.
  int started = 0;
  SetSpawnObserver([&](const std::string&, const std::vector<std::string>&) {
    ++started;
    return false;
  });
  const uint32_t refused[] = {0, 1, GetCurrentProcessId(), 4194305, 0x80000000u, 0xFFFFFFFFu};
  for (uint32_t pid : refused) {
    EXPECT_FALSE(KillProcessById(pid, false)) << pid;
    EXPECT_FALSE(KillProcessById(pid, true)) << pid;
    EXPECT_FALSE(KillProcessById(pid, true, 12345)) << pid;
  }
  SetSpawnObserver(nullptr);
  EXPECT_EQ(started, 0);
}

// A shell that ignores the polite request survives it and ends only when forced.
TEST(KillProcessById, PoliteRequestOrForce) {
  TTempDir dir;
  const std::string shell = dir.CopyProgram("/bin/sh", "stubborn-shell");
  const std::string script = "trap '' TERM; while :; do sleep 0.2; done";
  ASSERT_TRUE(ShellRun(shell, {"-c", script}, false));
  std::optional<TProcessEntry> child = FindChild(shell + " -c " + script);
  ASSERT_TRUE(child);

  EXPECT_TRUE(KillProcessById(child->PID, false));
  EXPECT_FALSE(WaitUntil([&] { return !ProcessExists(child->PID); }, 300));
  EXPECT_TRUE(KillProcessById(child->PID, true));
  EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(child->PID); }));
  // Nothing left to end.
  EXPECT_FALSE(KillProcessById(child->PID, true));
}

// With the start time of the process the caller means, an identifier that
// now names another process (the one meant ended and the number was handed
// out again) is left alone.
TEST(KillProcessById, OnlyTheProcessThatStartedThen) {
  TTempDir dir;
  const std::string program = dir.CopyProgram("/bin/sleep", "timed-sleeper");
  ASSERT_TRUE(ShellRun(program, {"30"}, false));
  std::optional<TProcessEntry> child = FindChild(program + " 30");
  ASSERT_TRUE(child);
  ASSERT_GT(child->StartTime, 0u);

  const struct {
    const char* Label;
    uint64_t StartTime;
    bool Sent;
  } cases[] = {
      {"started earlier", child->StartTime - 1, false},
      {"started later", child->StartTime + 1, false},
      {"the very process", child->StartTime, true},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(KillProcessById(child->PID, true, c.StartTime), c.Sent) << c.Label;
    if (!c.Sent) {
      EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ESRCH)) << c.Label;
      EXPECT_FALSE(WaitUntil([&] { return !ProcessExists(child->PID); }, 100)) << c.Label << ": still running";
    }
  }
  EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(child->PID); }));
}

// The signal goes straight to the process: no program named kill, whichever
// one comes first in PATH, is started, and nothing is waited for.
TEST(KillProcessById, RunsNoOtherProgram) {
  TTempDir dir;
  const std::string marker = dir / "kill-was-run";
  dir.Write("bin/kill", "#!/bin/sh\ntouch '" + marker + "'\n");
  fs::permissions(dir / "bin/kill", fs::perms::owner_all);
  const std::string program = dir.CopyProgram("/bin/sleep", "plain-sleeper");
  ASSERT_TRUE(ShellRun(program, {"30"}, false));
  std::optional<TProcessEntry> child = FindChild(program + " 30");
  ASSERT_TRUE(child);

  TScopedEnv env;
  const char* path = std::getenv("PATH");
  env.Set("PATH", (dir / "bin") + ":" + (path ? path : "/usr/bin:/bin"));
  EXPECT_TRUE(KillProcessById(child->PID, false));
  EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(child->PID); }));
  EXPECT_FALSE(fs::exists(marker));
}

TEST(OpenURL, RefusesWhatIsNotAnAddress) {
  EXPECT_FALSE(OpenURL(""));
  EXPECT_FALSE(OpenURL("--help"));
}

}  // namespace
