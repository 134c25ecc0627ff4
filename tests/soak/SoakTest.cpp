// The mixer left open while everything around it churns: its real window
// on a private display, a private audio server, and a driver on a thread
// of its own that acts as the world does, while the test's main thread
// runs the window as the program does.
//
//   restarts  the audio server is killed at a random moment and started
//             again, streams playing before and after;
//   storm     streams of one client start and end by the hundred, with
//             random names, some in the event role, some paused;
//   switches  the default output changes between two outputs every few
//             seconds during the storm and the drags;
//   drags     a user drags sliders (xdotool) while another program
//             changes levels and mutes (pactl), the same rows included.
//
// After each change has settled on the server, the window's rows must match
// the server's streams on the default output (count, levels, mutes, and the
// output's own level and mute) within two ticks of the update timer, and
// their names within four (names are read again every fourth tick unless
// the number of rows changed). The process never dies.
//
// MIXER_SOAK=full runs the long plan (20 restarts, 1,000 streams over a
// minute, 30 drags) and checks that the process's resident memory at the
// end is within a small margin of that after the first minute; the short
// plan runs with every test. MIXER_SOAK_SEED replays a run's random
// choices.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "app/MainForm.h"
#include "platform/ui/ApplicationUI.h"
#include "support/AudioServer.h"
#include "support/StreamChurner.h"
#include "tests/e2e/MixerOnDisplayTest.h"
#include "tests/soak/WindowProbe.h"

using namespace std::chrono_literals;

namespace {

struct TSoakPlan {
  const char* Name;
  int Restarts;
  int Streams;         // started and ended during the storm
  int StormSlices;     // the storm's rounds, a check after each
  int Drags;
  int SwitchEvery;     // rounds between default-output switches
};

constexpr TSoakPlan ShortPlan{"short", 3, 100, 6, 6, 2};
constexpr TSoakPlan FullPlan{"full", 20, 1000, 30, 30, 2};

// How many ticks the rows may lag behind a settled server.
constexpr int64_t LevelLagLimit = 2;
constexpr int64_t NameLagLimit = 4;
// A check that has not matched after this many ticks has failed.
constexpr int64_t GiveUpTicks = 20;

const char* const SecondOutput = "headphones";

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The rows the server's state calls for: the default output's level, and
// one row per stream on it that is not an event sound, in the server's order.
struct TExpected {
  int MasterPercent = 0;
  bool MasterMuted = false;
  struct TRow {
    std::string Name;
    int Percent = 0;
    bool Muted = false;
    uint32_t Index = 0;
    bool operator==(const TRow&) const = default;
  };
  std::vector<TRow> Rows;
  bool operator==(const TExpected&) const = default;
};

std::string Describe(const TExpected& E) {
  std::ostringstream out;
  out << "output " << E.MasterPercent << " %" << (E.MasterMuted ? " muted" : "") << "; rows:";
  for (const auto& r : E.Rows) out << " [" << r.Name << " " << r.Percent << " %" << (r.Muted ? " muted" : "") << "]";
  return out.str();
}

std::string Describe(const TWindowView& V) {
  std::ostringstream out;
  out << "output " << (V.Master.Position + 5000) / 10000 << " %" << (V.Master.Muted ? " muted" : "") << "; rows:";
  for (const auto& r : V.Rows)
    out << " [" << r.Name << " " << (r.Position + 5000) / 10000 << " %" << (r.Muted ? " muted" : "") << "]";
  if (V.StatusShown) out << "; status \"" << V.Status << "\"";
  return out.str();
}

// The application rows of a view without the system-sounds row, which
// stands for event sounds and leads the list once there are any.
std::vector<TRowView> ApplicationRows(const TWindowView& V) {
  std::vector<TRowView> rows = V.Rows;
  if (!rows.empty() && rows.front().Name == "System Sounds") rows.erase(rows.begin());
  return rows;
}

bool NearLevel(int64_t Position, int Percent) { return std::llabs(Position - Percent * 10000LL) <= 10000; }

// Whether the count, levels and mutes match (Names: and the names too).
bool Matches(const TWindowView& V, const TExpected& E, bool Names) {
  if (V.StatusShown) return false;
  if (!NearLevel(V.Master.Position, E.MasterPercent) || V.Master.Muted != E.MasterMuted) return false;
  const std::vector<TRowView> rows = ApplicationRows(V);
  if (rows.size() != E.Rows.size()) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!NearLevel(rows[i].Position, E.Rows[i].Percent) || rows[i].Muted != E.Rows[i].Muted) return false;
    if (Names && rows[i].Name != E.Rows[i].Name) return false;
  }
  return true;
}

struct TSoakResults {
  int Restarts = 0;
  int StreamsStarted = 0;
  int StreamsSeen = 0;
  int Switches = 0;
  int Drags = 0;
  int LevelsDragged = 0;  // drags after which the dragged level differed
  int PactlChanges = 0;
  int Checks = 0;
  int64_t MaxLevelLag = 0;
  int64_t MaxNameLag = 0;
  int64_t MaxRestartLag = 0;
  long ResidentAtMinute = 0;
  long ResidentAtEnd = 0;
  double Seconds = 0;
  double StormSeconds = 0;
  int StormStreams = 0;
};

class SoakOnDisplay : public MixerOnDisplayTest, public ::testing::WithParamInterface<TAudioServerKind> {
 protected:
  void SetUp() override {
    MixerOnDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const char* seed = std::getenv("MIXER_SOAK_SEED");
    Seed = seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : std::random_device{}();
    Random.seed(Seed);
    const char* plan = std::getenv("MIXER_SOAK");
    Plan = plan && std::string(plan) == "full" ? FullPlan : ShortPlan;
  }
  TAudioServerKind ServerKind() const override { return GetParam(); }
  void StopClients() override { Churner.Stop(); }

  // --- On the driver's thread ---

  void Fail(const std::string& What) {
    std::lock_guard lock(FailureLock);
    Failures.push_back(What);
  }
  bool Failed() {
    std::lock_guard lock(FailureLock);
    return !Failures.empty();
  }
  int Uniform(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); }
  void Sleep(int LowMs, int HighMs) { std::this_thread::sleep_for(std::chrono::milliseconds(Uniform(LowMs, HighMs))); }

  // A name unlike the last: plain, with blanks, accented, in other
  // scripts, long; the number keeps every stream's name its own.
  std::string RandomName(int Id) {
    static const char* const Stems[] = {"Player", "Radio Ström", "Ünïcode Tränsit", "音楽プレーヤー", "Видео",
                                        "chat-client", "A very long name of an application that goes on and on",
                                        "x", "Game (beta) & friends", "Ελληνικά"};
    return std::string(Stems[Uniform(0, std::size(Stems) - 1)]) + " " + std::to_string(Id);
  }
  void StartStream(int Id, bool AllowEvent = true) {
    const int kind = Uniform(0, 9);
    const std::string role = AllowEvent && kind == 0 ? "event" : kind == 1 ? "video" : "music";
    const std::string name = RandomName(Id);
    Churner.Open(Id, role, kind >= 8, name);
    ++Results.StreamsStarted;
  }
  // Waits until the churner's streams all play; false (and a failure) when
  // they did not.
  bool SyncStreams(const std::string& When) {
    const TStreamChurner::TSync sync = Churner.Sync(30s);
    if (!sync.Answered || sync.Lost || sync.Failed > 0) {
      Fail(When + ": the test's streams did not start (answered " + std::to_string(sync.Answered) + ", lost " +
           std::to_string(sync.Lost) + ", failed " + std::to_string(sync.Failed) + ")\n" + Server->StreamReport());
      return false;
    }
    return true;
  }

  TExpected ReadServer() {
    TExpected expected;
    const std::string sinkName = Server->DefaultSinkName();
    uint32_t sink = UINT32_MAX;
    std::stringstream sinks(Server->Pactl({"list", "short", "sinks"}));
    for (std::string line; std::getline(sinks, line);) {
      std::stringstream fields(line);
      std::string index, name;
      if (std::getline(fields, index, '\t') && std::getline(fields, name, '\t') && name == sinkName)
        sink = static_cast<uint32_t>(std::stoul(index));
    }
    const TServerLevel level = Server->DefaultSink();
    expected.MasterPercent = level.Percent();
    expected.MasterMuted = level.Mute;
    for (const TServerSinkInput& input : Server->SinkInputs())
      if (input.Sink == sink && input.Role != "event")
        expected.Rows.push_back({input.Client, input.Percent(), input.Mute, input.Index});
    return expected;
  }
  // The server's state once it has stopped changing (the same in reads a
  // third of a second apart), and the window's tick count when the first
  // of those reads began: the rows' lag counts from there.
  TExpected SettledServer(int64_t& Since) {
    Since = Probe.Ticks();
    TExpected last = ReadServer();
    int same = 0;
    for (int i = 0; i < 100 && same < 2; ++i) {
      std::this_thread::sleep_for(150ms);
      const int64_t ticks = Probe.Ticks();
      TExpected now = ReadServer();
      if (now == last) {
        ++same;
      } else {
        same = 0;
        Since = ticks;
        last = std::move(now);
      }
    }
    if (same < 2) Fail("the server did not settle: " + Describe(last));
    return last;
  }

  // Waits for the window to match the settled server and records how many
  // ticks that took. AfterRestart: the first check after the server came
  // back.
  void Check(const std::string& When, bool AfterRestart = false) {
    int64_t start = 0;
    const TExpected expected = SettledServer(start);
    for (const TExpected::TRow& row : expected.Rows) Shown.insert(row.Name);
    int64_t levels = -1;
    TWindowView view;
    while (true) {
      view = Probe.Latest();
      const int64_t lag = std::max<int64_t>(0, view.Ticks - start);
      if (levels < 0 && Matches(view, expected, false)) levels = lag;
      if (levels >= 0 && Matches(view, expected, true)) {
        ++Results.Checks;
        Results.MaxNameLag = std::max(Results.MaxNameLag, lag);
        (AfterRestart ? Results.MaxRestartLag : Results.MaxLevelLag) =
            std::max(AfterRestart ? Results.MaxRestartLag : Results.MaxLevelLag, levels);
        if (levels > LevelLagLimit)
          Fail(When + ": levels and mutes matched the server only after " + std::to_string(levels) + " ticks");
        if (lag > NameLagLimit)
          Fail(When + ": names matched the server only after " + std::to_string(lag) + " ticks");
        return;
      }
      if (lag > GiveUpTicks) break;
      std::this_thread::sleep_for(20ms);
    }
    Fail(When + ": after " + std::to_string(GiveUpTicks) + " ticks the window does not match the server\n  server: " +
         Describe(expected) + "\n  window: " + Describe(view));
  }

  void SwitchOutput() {
    const std::string next = Server->DefaultSinkName() == "speakers" ? SecondOutput : "speakers";
    Server->Pactl({"set-default-sink", next});
    ++Results.Switches;
  }

  // (a) The server killed at a random moment and started again.
  void Restarts() {
    int id = 0;
    for (int round = 1; round <= Plan.Restarts && !Failed(); ++round) {
      for (int n = Uniform(2, 6); n > 0; --n) StartStream(++id);
      if (!SyncStreams("restart " + std::to_string(round))) return;
      Check("before restart " + std::to_string(round), round > 1);
      Sleep(0, 1500);
      Server->Kill();
      Sleep(100, 1500);
      if (!Server->Start()) return Fail("the server did not start again at restart " + std::to_string(round));
      if (std::string failure = Churner.Connect(20s); !failure.empty())
        return Fail("the streams could not connect after restart " + std::to_string(round) + ": " + failure);
      ++Results.Restarts;
    }
    for (int n = Uniform(2, 4); n > 0; --n) StartStream(++id);
    if (SyncStreams("after the restarts")) Check("after the last restart", true);
  }

  // (b) with (c): streams by the hundred, the default output switching.
  void Storm() {
    Server->Pactl({"load-module", "module-null-sink", std::string("sink_name=") + SecondOutput});
    Churner.Connect(20s);  // the restarts' streams go
    struct TLiving {
      int Id;
      int Until;  // the slice in which it ends
    };
    std::vector<TLiving> living;
    const int perSlice = (Plan.Streams + Plan.StormSlices - 1) / Plan.StormSlices;
    int id = 1000;
    int started = 0;
    const auto began = std::chrono::steady_clock::now();
    for (int slice = 0; slice < Plan.StormSlices && !Failed(); ++slice) {
      if (slice > 0 && slice % Plan.SwitchEvery == 0) SwitchOutput();
      // Starts and ends spread over a second and a half.
      std::vector<std::function<void()>> moves;
      for (int n = 0; n < perSlice && started < Plan.Streams; ++n, ++started) {
        const int stream = ++id;
        living.push_back({stream, slice + Uniform(1, 3)});
        moves.push_back([this, stream] { StartStream(stream); });
      }
      for (auto it = living.begin(); it != living.end();) {
        if (it->Until <= slice || slice == Plan.StormSlices - 1) {
          const int stream = it->Id;
          moves.push_back([this, stream] { Churner.Close(stream); });
          it = living.erase(it);
        } else {
          ++it;
        }
      }
      std::shuffle(moves.begin(), moves.end(), Random);
      for (auto& move : moves) {
        move();
        std::this_thread::sleep_for(1500ms / std::max<size_t>(moves.size(), 1));
      }
      if (!SyncStreams("storm slice " + std::to_string(slice))) return;
      Check("storm slice " + std::to_string(slice));
    }
    Results.StormStreams = started;
    Results.StormSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  }

  // (d) with (c): drags against pactl.
  void Drags() {
    for (int id = 2000; id < 2006; ++id) StartStream(id, false);
    if (!SyncStreams("before the drags")) return;
    Check("before the drags");
    for (int round = 1; round <= Plan.Drags && !Failed(); ++round) {
      if (round % (Plan.SwitchEvery * 2) == 0) SwitchOutput();
      const TWindowView view = Probe.Latest();
      std::vector<TRowView> targets = {view.Master};
      for (const TRowView& row : ApplicationRows(view))
        if (row.InSight) targets.push_back(row);
      const size_t pick = Uniform(0, targets.size() - 1);
      const TRowView target = targets[pick];
      const TExpected server = ReadServer();
      // The dragged level on the server, before and after.
      auto levelOf = [&](const TExpected& State) {
        if (pick == 0) return State.MasterPercent;
        for (const TExpected::TRow& row : State.Rows)
          if (row.Name == target.Name) return row.Percent;
        return -1;
      };
      const int before = levelOf(server);

      Display->MoveMouse(target.Thumb.X, target.Thumb.Y);
      std::this_thread::sleep_for(50ms);
      Display->MouseDown();
      const int steps = Uniform(3, 8);
      const int dx = Uniform(10, 40) * (Uniform(0, 1) ? 1 : -1);
      for (int step = 1; step <= steps; ++step) {
        Display->MoveMouse(target.Thumb.X + step * dx / 2, target.Thumb.Y);
        // Another program changes a level or a mute meanwhile, now and then
        // the very stream being dragged.
        if (!server.Rows.empty() && Uniform(0, 2) == 0) {
          const TExpected::TRow& other = server.Rows[Uniform(0, server.Rows.size() - 1)];
          if (Uniform(0, 3) == 0)
            Server->Pactl({"set-sink-input-mute", std::to_string(other.Index), "toggle"});
          else
            Server->Pactl({"set-sink-input-volume", std::to_string(other.Index), std::to_string(Uniform(0, 100)) + "%"});
          ++Results.PactlChanges;
        }
        if (Uniform(0, 9) == 0) {
          Server->Pactl({"set-sink-volume", "@DEFAULT_SINK@", std::to_string(Uniform(10, 100)) + "%"});
          ++Results.PactlChanges;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(Uniform(20, 200)));
      }
      Display->MouseUp();
      ++Results.Drags;
      Check("drag " + std::to_string(round));
      if (levelOf(ReadServer()) != before) ++Results.LevelsDragged;
    }
  }

  void Drive() {
    const auto began = std::chrono::steady_clock::now();
    if (!Churner.Start(Server->Directory() + "/churner.log")) return Fail("cannot start the stream churner");
    if (std::string failure = Churner.Connect(20s); !failure.empty()) return Fail("the churner: " + failure);
    Restarts();
    if (!Failed()) Storm();
    if (!Failed()) Drags();
    Churner.Stop();
    Results.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  }

  TSoakPlan Plan = ShortPlan;
  unsigned Seed = 0;
  std::mt19937 Random;
  TStreamChurner Churner;
  TWindowProbe Probe;
  TSoakResults Results;
  // The names of the streams that were on the default output at a check,
  // which should have had a row.
  std::set<std::string> Shown;
  std::mutex FailureLock;
  std::vector<std::string> Failures;
};

TEST_P(SoakOnDisplay, TheWindowFollowsTheServerThroughRestartsStormsAndDrags) {
  std::cout << "[ soak     ] plan " << Plan.Name << ", seed " << Seed << " (MIXER_SOAK_SEED replays it)\n";
  auto* form = NewForm<TForm1>(ApplicationComponent());
  form->SetLeft(40);
  form->SetTop(10);
  form->SetHeight(740);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return form->Active(); }, 10s));
  Probe.Attach(*form);

  std::atomic<bool> done = false;
  std::thread driver([&] {
    try {
      Drive();
    } catch (const std::exception& e) {
      Fail(std::string("the driver stopped: ") + e.what());
    }
    done = true;
  });
  const auto began = std::chrono::steady_clock::now();
  PumpUntil(
      [&] {
        Probe.Publish();
        if (!Results.ResidentAtMinute && std::chrono::steady_clock::now() - began >= 60s)
          Results.ResidentAtMinute = ResidentKiB();
        return done.load();
      },
      2h);
  driver.join();
  // The rows of the last streams go; what is left is the window at rest.
  Pump(1500ms);
  Results.ResidentAtEnd = ResidentKiB();
  const std::set<std::string> seen = Probe.NamesSeen();
  Results.StreamsSeen = static_cast<int>(
      std::count_if(Shown.begin(), Shown.end(), [&](const std::string& Name) { return seen.count(Name) > 0; }));

  std::printf(
      "[ soak     ] %s on %s, %.0f s\n"
      "  restarts survived           %d\n"
      "  streams started             %d (the storm: %d in %.0f s)\n"
      "  on the output / in a row    %zu / %d\n"
      "  default-output switches     %d\n"
      "  drags / levels moved        %d / %d\n"
      "  pactl changes               %d\n"
      "  checks against the server   %d\n"
      "  max lag, levels and mutes   %lld ticks\n"
      "  max lag, names              %lld ticks\n"
      "  max lag after a restart     %lld ticks\n"
      "  resident at 1 min / at end  %ld / %ld KiB\n",
      Plan.Name, AudioServerName(GetParam()).c_str(), Results.Seconds, Results.Restarts, Results.StreamsStarted, Results.StormStreams,
      Results.StormSeconds,
      Shown.size(), Results.StreamsSeen, Results.Switches, Results.Drags, Results.LevelsDragged, Results.PactlChanges, Results.Checks,
      static_cast<long long>(Results.MaxLevelLag), static_cast<long long>(Results.MaxNameLag),
      static_cast<long long>(Results.MaxRestartLag), Results.ResidentAtMinute, Results.ResidentAtEnd);
  std::fflush(stdout);

  for (const std::string& failure : Failures) ADD_FAILURE() << failure;
  EXPECT_EQ(Results.Restarts, Plan.Restarts);
  EXPECT_GE(Results.StreamsStarted, Plan.Streams);
  EXPECT_EQ(Results.StreamsSeen, static_cast<int>(Shown.size())) << "streams on the output that never had a row";
  EXPECT_GT(Results.LevelsDragged, 0) << "no drag moved a level";
  if (Plan.Name == std::string("full")) {
    // Caches that fill once may grow; a leak grows with every stream.
    ASSERT_GT(Results.ResidentAtMinute, 0);
    EXPECT_LE(Results.ResidentAtEnd, Results.ResidentAtMinute + Results.ResidentAtMinute / 10)
        << "resident memory grew from " << Results.ResidentAtMinute << " to " << Results.ResidentAtEnd << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, SoakOnDisplay, ::testing::ValuesIn(AudioServerKinds), AudioServerTestName);

}  // namespace
