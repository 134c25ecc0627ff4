// What the update logic's process snapshot costs, as the mixer takes it
// every two seconds: a first snapshot reads every process's status,
// executable and command line; a repeat reads only what can change of the
// processes it has seen. Both on this machine's processes as they are, and
// with enough sleeping children started to make 400 processes in all (a
// busy desktop).

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "platform/os/Processes.h"
#include "platform/os/linux/ProcessTable.h"

extern char** environ;

namespace {

void Count(benchmark::State& State, size_t Processes) {
  State.counters["processes"] = static_cast<double>(Processes);
  State.counters["us_per_process"] =
      benchmark::Counter(static_cast<double>(Processes) * static_cast<double>(State.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Sleeping children that make the system's process count up to Total for
// as long as this lives.
class TProcessCrowd {
 public:
  explicit TProcessCrowd(size_t Total) {
    const size_t now = linux_os::TProcessTable().Snapshot().size();
    char sleep[] = "sleep", seconds[] = "600";
    char* argv[] = {sleep, seconds, nullptr};
    for (size_t i = now; i < Total; ++i) {
      pid_t pid = 0;
      if (posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0) FChildren.push_back(pid);
    }
  }
  ~TProcessCrowd() {
    for (pid_t pid : FChildren) kill(pid, SIGKILL);
    for (pid_t pid : FChildren) waitpid(pid, nullptr, 0);
  }
  TProcessCrowd(const TProcessCrowd&) = delete;
  TProcessCrowd& operator=(const TProcessCrowd&) = delete;

 private:
  std::vector<pid_t> FChildren;
};

// A snapshot by a table that has seen none of the processes.
void BM_FirstSnapshot(benchmark::State& State) {
  TProcessCrowd crowd(static_cast<size_t>(State.range(0)));
  size_t processes = 0;
  for (auto _ : State) {
    linux_os::TProcessTable table;
    const std::vector<TProcessEntry> snapshot = table.Snapshot();
    processes = snapshot.size();
    benchmark::DoNotOptimize(snapshot.data());
  }
  Count(State, processes);
}
BENCHMARK(BM_FirstSnapshot)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond);

// A snapshot of the same processes again, as at every later update.
void BM_RepeatSnapshot(benchmark::State& State) {
  TProcessCrowd crowd(static_cast<size_t>(State.range(0)));
  linux_os::TProcessTable table;
  size_t processes = table.Snapshot().size();
  for (auto _ : State) {
    const std::vector<TProcessEntry> snapshot = table.Snapshot();
    processes = snapshot.size();
    benchmark::DoNotOptimize(snapshot.data());
  }
  Count(State, processes);
}
BENCHMARK(BM_RepeatSnapshot)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond);

// The program's own entry point (the table it keeps between calls).
void BM_SnapshotProcesses(benchmark::State& State) {
  size_t processes = 0;
  for (auto _ : State) {
    const std::vector<TProcessEntry> snapshot = SnapshotProcesses();
    processes = snapshot.size();
    benchmark::DoNotOptimize(snapshot.data());
  }
  Count(State, processes);
}
BENCHMARK(BM_SnapshotProcesses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
