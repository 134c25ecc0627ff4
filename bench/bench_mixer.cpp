// The cost of one tick of the mixer (a relative update) against a real
// audio server, with 1, 10 and 100 sessions. Every fourth update also takes
// the process snapshot and renames the rows, as the running mixer does.

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "app/Mixer.h"
#include "platform/os/pulse/PulseAudioBackend.h"
#include "support/AudioServer.h"
#include "support/HeadlessRows.h"

namespace {
std::unique_ptr<TAudioServer> Server;
// Each batch of sessions is played by one player over one connection, so
// that the server's limit on clients does not cap the sessions.
std::vector<TPlayingStreams> Players;
size_t Playing = 0;

bool EnsureSessions(size_t Count) {
  if (Playing < Count) {
    std::vector<std::string> names;
    for (size_t i = Playing; i < Count; ++i) names.push_back("Stream " + std::to_string(i));
    Players.push_back(Server->PlayStreams(names));
    if (!Players.back().Playing()) return false;
    Playing = Count;
  }
  return TAudioServer::WaitUntil([&] { return Server->SinkInputs().size() == Count; }, std::chrono::seconds(30));
}
}  // namespace

static void BM_RelativeUpdate(benchmark::State& state) {
  const size_t sessions = static_cast<size_t>(state.range(0));
  if (!EnsureSessions(sessions)) {
    state.SkipWithError("the streams did not start");
    return;
  }
  SetAudioBackend(CreatePulseAudioBackend());
  CoInitialize(nullptr);
  {
    THeadlessRows rows;
    TMixer mixer(rows);
    rows.OnVolumeChange = [&](IMixerRow& Row) { mixer.VolumeChange(Row); };
    mixer.FormCreate();
    if (rows.MixerCount() != static_cast<int>(sessions)) state.SkipWithError("the rows do not match the sessions");
    for (auto _ : state) mixer.RelativeUpdate();
  }
  CoUninitialize();
  SetAudioBackend(nullptr);
}
BENCHMARK(BM_RelativeUpdate)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (std::string missing = TAudioServer::MissingTools(); !missing.empty()) {
    std::fprintf(stderr, "bench_mixer: %s\n", missing.c_str());
    return 0;
  }
  Server = std::make_unique<TAudioServer>();
  if (!Server->Start()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  Players.clear();
  Server.reset();
  benchmark::Shutdown();
  return 0;
}
