// The process table over a folder laid out as /proc: what a later snapshot
// reads again, and that its results are those of a first look at the same
// folder (a fresh table) whatever happened in between.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/os/linux/ProcessTable.h"
#include "tests/platform/os/TestFiles.h"

using namespace ostest;
using namespace linux_os;

namespace {

// One process as its folder shows it.
struct TFakeProcess {
  uint32_t Pid = 0;
  std::string Name;
  char State = 'S';
  uint32_t Parent = 1;
  int Threads = 1;
  int Nice = 0;
  uint64_t StartTime = 1000;
  std::string Exe;  // the executable link's target; empty: no link (a kernel thread, another user's process)
  std::string Arguments;  // NUL-separated, as the kernel gives them
};

// A folder with a process folder per process: stat, exe and cmdline.
class TFakeProc {
 public:
  TFakeProc() { fs::create_directories(FDir.Path() / "proc"); }
  std::string Root() const { return (FDir.Path() / "proc").string(); }
  // A real file to be an executable link's target.
  std::string Program(const std::string& Name) const { return FDir.Write("bin/" + Name, "#!/bin/sh\n"); }

  void Put(const TFakeProcess& P) const {
    const fs::path dir = FDir.Path() / "proc" / std::to_string(P.Pid);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Fields 3 to 22 of the kernel's stat line: state, parent, group,
    // session, terminal, its group, flags, four fault counters, four times,
    // priority, nice, threads, an unused field, the start time.
    std::string stat = std::to_string(P.Pid) + " (" + P.Name + ") " + P.State + " " + std::to_string(P.Parent) +
                       " 1 1 0 -1 4194304 0 0 0 0 0 0 0 0 20 " + std::to_string(P.Nice) + " " +
                       std::to_string(P.Threads) + " 0 " + std::to_string(P.StartTime) + " 0 0\n";
    std::ofstream(dir / "stat") << stat;
    std::ofstream(dir / "cmdline", std::ios::binary) << P.Arguments;
    if (!P.Exe.empty()) fs::create_symlink(P.Exe, dir / "exe");
  }
  void Remove(uint32_t Pid) const { fs::remove_all(FDir.Path() / "proc" / std::to_string(Pid)); }

 private:
  TTempDir FDir;
};

std::optional<TProcessEntry> Find(const std::vector<TProcessEntry>& Snapshot, uint32_t Pid) {
  for (const TProcessEntry& e : Snapshot)
    if (e.PID == Pid) return e;
  return std::nullopt;
}

void ExpectSameEntries(const std::vector<TProcessEntry>& Actual, const std::vector<TProcessEntry>& Expected) {
  ASSERT_EQ(Actual.size(), Expected.size());
  for (size_t i = 0; i < Actual.size(); ++i) {
    SCOPED_TRACE("process " + std::to_string(Expected[i].PID));
    EXPECT_EQ(Actual[i].PID, Expected[i].PID);
    EXPECT_EQ(Actual[i].Module, Expected[i].Module);
    EXPECT_EQ(Actual[i].FileName, Expected[i].FileName);
    EXPECT_EQ(Actual[i].Command, Expected[i].Command);
    EXPECT_EQ(Actual[i].ParentPID, Expected[i].ParentPID);
    EXPECT_EQ(Actual[i].Threads, Expected[i].Threads);
    EXPECT_EQ(Actual[i].Priority, Expected[i].Priority);
    EXPECT_EQ(Actual[i].StartTime, Expected[i].StartTime);
  }
}

// A table that has seen the folder once; Change then alters it, and the
// next snapshot must be what a fresh table reads, having read in full only
// the processes that are new to it.
struct TChangeCase {
  const char* Name;
  std::function<void(const TFakeProc&)> Change;
  size_t ReadInFull;  // processes the second snapshot reads in full
  std::function<void(const std::vector<TProcessEntry>&)> Check;
};

// Before every change: an application, a kernel thread, another user's
// process (no readable link) and a process with a long name.
void PutStartingSet(const TFakeProc& P) {
  P.Put({.Pid = 100, .Name = "player", .Exe = P.Program("player"), .Arguments = std::string("player\0--loop\0", 14)});
  P.Put({.Pid = 7, .Name = "kworker/0:1", .State = 'I', .Parent = 2, .StartTime = 5, .Exe = "", .Arguments = ""});
  P.Put({.Pid = 300, .Name = "other-user", .StartTime = 900, .Exe = "", .Arguments = std::string("other-user\0", 11)});
  P.Put({.Pid = 400, .Name = "a-very-long-pro", .Exe = P.Program("a-very-long-program-name"),
         .Arguments = std::string("a-very-long-program-name\0", 25)});
}

class ProcessTableChange : public testing::TestWithParam<TChangeCase> {};

TEST_P(ProcessTableChange, LaterSnapshotMatchesAFirstLook) {
  const TChangeCase& c = GetParam();
  TFakeProc proc;
  PutStartingSet(proc);
  TProcessTable table(proc.Root());
  const std::vector<TProcessEntry> first = table.Snapshot();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(table.LastReadInFull(), 4u) << "a first snapshot reads every process";

  c.Change(proc);
  const std::vector<TProcessEntry> later = table.Snapshot();
  EXPECT_EQ(table.LastReadInFull(), c.ReadInFull);
  TProcessTable fresh(proc.Root());
  ExpectSameEntries(later, fresh.Snapshot());
  c.Check(later);
}

const TChangeCase ChangeCases[] = {
    {"nothing_changed", [](const TFakeProc&) {}, 0,
     [](const std::vector<TProcessEntry>& S) {
       ASSERT_EQ(S.size(), 4u);
       EXPECT_EQ(Find(S, 100)->Command, "player --loop");
       EXPECT_EQ(Find(S, 400)->Module, "a-very-long-program-name");
       EXPECT_EQ(Find(S, 7)->Module, "kworker/0:1");
       EXPECT_EQ(Find(S, 300)->FileName, "");
     }},
    {"threads_and_priority_change_without_a_new_read",
     [](const TFakeProc& P) {
       P.Put({.Pid = 100, .Name = "player", .Parent = 55, .Threads = 9, .Nice = 15, .Exe = P.Program("player"),
              .Arguments = std::string("player\0--loop\0", 14)});
     },
     0,
     [](const std::vector<TProcessEntry>& S) {
       EXPECT_EQ(Find(S, 100)->Threads, 9);
       EXPECT_EQ(Find(S, 100)->Priority, 4);
       EXPECT_EQ(Find(S, 100)->ParentPID, 55u);
     }},
    {"new_pid_is_read",
     [](const TFakeProc& P) {
       P.Put({.Pid = 200, .Name = "newcomer", .StartTime = 2000, .Exe = P.Program("newcomer"),
              .Arguments = std::string("newcomer\0-x\0", 12)});
     },
     1,
     [](const std::vector<TProcessEntry>& S) {
       ASSERT_TRUE(Find(S, 200));
       EXPECT_EQ(Find(S, 200)->Command, "newcomer -x");
       EXPECT_EQ(fs::path(Find(S, 200)->FileName).filename(), "newcomer");
     }},
    {"gone_pid_is_dropped", [](const TFakeProc& P) { P.Remove(100); }, 0,
     [](const std::vector<TProcessEntry>& S) {
       EXPECT_FALSE(Find(S, 100));
       EXPECT_EQ(S.size(), 3u);
     }},
    {"reused_pid_with_a_later_start_time_is_read_afresh",
     [](const TFakeProc& P) {
       P.Put({.Pid = 100, .Name = "player", .StartTime = 5000, .Exe = P.Program("player"),
              .Arguments = std::string("player\0--other-song\0", 20)});
     },
     1, [](const std::vector<TProcessEntry>& S) { EXPECT_EQ(Find(S, 100)->Command, "player --other-song"); }},
    {"same_process_runs_another_program",
     [](const TFakeProc& P) {
       P.Put({.Pid = 100, .Name = "recorder", .Exe = P.Program("recorder"),
              .Arguments = std::string("recorder\0", 9)});
     },
     1,
     [](const std::vector<TProcessEntry>& S) {
       EXPECT_EQ(Find(S, 100)->Module, "recorder");
       EXPECT_EQ(fs::path(Find(S, 100)->FileName).filename(), "recorder");
     }},
    {"same_name_from_another_executable",
     [](const TFakeProc& P) {
       const std::string other = P.Program("elsewhere/player");
       P.Put({.Pid = 100, .Name = "player", .Exe = other, .Arguments = std::string("player\0--loop\0", 14)});
     },
     1,
     [](const std::vector<TProcessEntry>& S) {
       EXPECT_EQ(fs::path(Find(S, 100)->FileName).parent_path().filename(), "elsewhere");
     }},
    {"executable_deleted_while_running",
     [](const TFakeProc& P) {
       const std::string gone = P.Program("player") + " (deleted)";
       P.Put({.Pid = 100, .Name = "player", .Exe = gone, .Arguments = std::string("player\0--loop\0", 14)});
     },
     1, [](const std::vector<TProcessEntry>& S) { EXPECT_EQ(Find(S, 100)->FileName, ""); }},
    {"exited_process_awaiting_its_parent_is_left_out",
     [](const TFakeProc& P) {
       P.Put({.Pid = 400, .Name = "a-very-long-pro", .State = 'Z', .Exe = P.Program("a-very-long-program-name"),
              .Arguments = std::string("a-very-long-program-name\0", 25)});
     },
     0, [](const std::vector<TProcessEntry>& S) { EXPECT_FALSE(Find(S, 400)); }},
};

INSTANTIATE_TEST_SUITE_P(Rows, ProcessTableChange, testing::ValuesIn(ChangeCases),
                         [](const testing::TestParamInfo<TChangeCase>& I) { return std::string(I.param.Name); });

// A process that was forgotten when it ended is read in full when its id
// and start time show up again (a folder restored, say), not taken from
// what was kept before.
TEST(ProcessTable, AProcessSeenAgainAfterItWentIsReadAgain) {
  TFakeProc proc;
  PutStartingSet(proc);
  TProcessTable table(proc.Root());
  table.Snapshot();
  proc.Remove(100);
  table.Snapshot();
  proc.Put({.Pid = 100, .Name = "player", .Exe = proc.Program("player"),
            .Arguments = std::string("player\0--resumed\0", 17)});
  const std::vector<TProcessEntry> again = table.Snapshot();
  EXPECT_EQ(table.LastReadInFull(), 1u);
  EXPECT_EQ(Find(again, 100)->Command, "player --resumed");
}

TEST(ProcessTable, AMissingFolderGivesNoProcesses) {
  TTempDir dir;
  TProcessTable table((dir.Path() / "none").string());
  EXPECT_TRUE(table.Snapshot().empty());
}

}  // namespace
