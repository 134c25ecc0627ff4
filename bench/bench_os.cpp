// What the update logic's process snapshot costs: every process's status,
// executable and command line, as the mixer reads them every two seconds.

#include <benchmark/benchmark.h>

#include "platform/os/Processes.h"

namespace {

void BM_SnapshotProcesses(benchmark::State& State) {
  size_t processes = 0;
  for (auto _ : State) {
    const std::vector<TProcessEntry> snapshot = SnapshotProcesses();
    processes = snapshot.size();
    benchmark::DoNotOptimize(snapshot.data());
  }
  State.counters["processes"] = static_cast<double>(processes);
  State.counters["us_per_process"] =
      benchmark::Counter(static_cast<double>(processes) * static_cast<double>(State.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SnapshotProcesses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
