// The cost of one tick of the mixer (a relative update) against a real
// audio server, with 1, 10 and 100 sessions, on each kind of server the
// tests run against (PulseAudio, and PipeWire with its pulse server). Every
// fourth update also takes the process snapshot and renames the rows, as
// the running mixer does. And the cost of the window's start-up (FormCreate:
// the master wrapper and a complete update that creates one row per session,
// names it and loads its level), with the rows held in memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Mixer.h"
#include "platform/os/pulse/PulseAudioBackend.h"
#include "support/AudioServer.h"
#include "support/HeadlessRows.h"

namespace {
// The server of the benchmarks being run: one kind at a time, since each
// takes PULSE_SERVER for itself. The benchmarks of one kind run together,
// so each kind's server starts once.
std::unique_ptr<TAudioServer> Server;
// Each batch of sessions is played by one player over one connection, so
// that the server's limit on clients does not cap the sessions.
std::vector<TPlayingStreams> Players;
size_t Playing = 0;

// Makes the server of Kind the one running; empty once it runs, else why not.
std::string EnsureServer(TAudioServerKind Kind) {
  if (Server && Server->Kind() == Kind && Server->Running()) return "";
  // The streams end before their server.
  Players.clear();
  Playing = 0;
  Server.reset();
  if (std::string missing = TAudioServer::MissingTools(Kind); !missing.empty()) return missing;
  Server = std::make_unique<TAudioServer>(Kind);
  return Server->Start() ? "" : "the " + AudioServerName(Kind) + " server did not start";
}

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

void RelativeUpdate(benchmark::State& state, TAudioServerKind Kind) {
  if (std::string failure = EnsureServer(Kind); !failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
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

void CompleteUpdate(benchmark::State& state, TAudioServerKind Kind) {
  if (std::string failure = EnsureServer(Kind); !failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  const size_t sessions = static_cast<size_t>(state.range(0));
  if (!EnsureSessions(sessions)) {
    state.SkipWithError("the streams did not start");
    return;
  }
  SetAudioBackend(CreatePulseAudioBackend());
  CoInitialize(nullptr);
  for (auto _ : state) {
    // Fresh rows each time, so that every update creates all of them.
    THeadlessRows rows;
    TMixer mixer(rows);
    rows.OnVolumeChange = [&](IMixerRow& Row) { mixer.VolumeChange(Row); };
    mixer.FormCreate();
    if (rows.MixerCount() != static_cast<int>(sessions)) {
      state.SkipWithError("the rows do not match the sessions");
      break;
    }
  }
  CoUninitialize();
  SetAudioBackend(nullptr);
}

template <class F>
void AddStatistics(F* Benchmark) {
  Benchmark->Unit(benchmark::kMicrosecond)
      ->Repetitions(10)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// The sessions only grow from one benchmark to the next: the complete
// update runs after the relative ones, with all of their sessions.
void Register(TAudioServerKind Kind) {
  AddStatistics(
      benchmark::RegisterBenchmark(("BM_RelativeUpdate/" + AudioServerName(Kind)).c_str(), RelativeUpdate, Kind)
          ->Arg(1)
          ->Arg(10)
          ->Arg(100));
  AddStatistics(
      benchmark::RegisterBenchmark(("BM_CompleteUpdate/" + AudioServerName(Kind)).c_str(), CompleteUpdate, Kind)
          ->Arg(100));
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (TAudioServerKind kind : AudioServerKinds) Register(kind);
  benchmark::RunSpecifiedBenchmarks();
  Players.clear();
  Server.reset();
  benchmark::Shutdown();
  return 0;
}
