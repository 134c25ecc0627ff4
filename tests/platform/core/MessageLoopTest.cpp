#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Properties.h"
#include "platform/core/Timer.h"

namespace {

// Runs each test on a clock that moves only when the test moves it. The
// clock starts away from zero so that a due time taken as absolute shows.
class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().SetClock(&Clock);
    Start = Clock.Now();
  }
  void TearDown() override {
    Application().SetClock(nullptr);
    Application().OnException = nullptr;
    Application().ProcessMessages();  // leave nothing posted for the next test
  }

  // A handler that appends "elapsed:Name" to Log.
  TNotifyEvent Tick(const std::string& Name) {
    return [this, Name](TObject*) { Record(Name); };
  }
  void Record(const std::string& Name) {
    Log += (Log.empty() ? "" : " ") + std::to_string(Clock.Now() - Start) + ":" + Name;
  }

  TManualClock Clock{1000};
  int64_t Start = 0;
  std::string Log;
};

}  // namespace

TEST_F(LoopTest, TimersFireInDueOrderWithTiesInArmingOrder) {
  struct Case {
    const char* name;
    std::vector<int> intervals;  // timers A, B, C... armed in this order
    int64_t run;
    const char* expected;
  } cases[] = {
      {"one timer", {100}, 350, "100:A 200:A 300:A"},
      {"equal intervals", {50, 50}, 100, "50:A 50:B 100:A 100:B"},
      // At 120 B was re-armed (at 60) before A (at 80), so B goes first.
      {"coprime intervals", {40, 60}, 120, "40:A 60:B 80:A 120:B 120:A"},
      {"four timers", {30, 50, 70, 50}, 150,
       "30:A 50:B 50:D 60:A 70:C 90:A 100:B 100:D 120:A 140:C 150:B 150:D 150:A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start = Clock.Now();
    Log.clear();
    std::vector<std::unique_ptr<TTimer>> timers;
    for (size_t i = 0; i < c.intervals.size(); ++i) {
      timers.push_back(std::make_unique<TTimer>(nullptr));
      timers.back()->SetInterval(c.intervals[i]);
      timers.back()->SetOnTimer(Tick(std::string(1, static_cast<char>('A' + i))));
    }
    Application().AdvanceTime(c.run);
    EXPECT_EQ(Log, c.expected);
  }
}

TEST_F(LoopTest, ATimerStartsCountingWhenItBecomesActive) {
  // A timer of interval 10 is changed at 7, then the clock runs on to 27.
  struct Case {
    const char* name;
    bool enabled, handler;  // before the change
    std::function<void(TTimer&)> change;
    const char* expected;
  } cases[] = {
      {"handler assigned", true, false, [this](TTimer& t) { t.SetOnTimer(Tick("T")); }, "17:T 27:T"},
      {"enabled", false, true, [](TTimer& t) { t.SetEnabled(true); }, "17:T 27:T"},
      {"disabled and enabled again", true, true,
       [](TTimer& t) {
         t.SetEnabled(false);
         t.SetEnabled(true);
       },
       "17:T 27:T"},
      {"interval changed", true, true, [](TTimer& t) { t.SetInterval(15); }, "22:T"},
      {"interval zero", true, true, [](TTimer& t) { t.SetInterval(0); }, ""},
      // Already running: a new handler does not restart the count.
      {"handler replaced", true, true, [this](TTimer& t) { t.SetOnTimer(Tick("U")); }, "10:U 20:U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start = Clock.Now();
    Log.clear();
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetEnabled(c.enabled);
    if (c.handler) timer.SetOnTimer(Tick("T"));
    Application().AdvanceTime(7);
    c.change(timer);
    Application().AdvanceTime(20);
    EXPECT_EQ(Log, c.expected);
  }
}

// The loop keeps no timer shorter than TTimer::MinimumInterval (10 ms), as
// window systems do: a timer asked for 1 ms ticks every 10 ms, and says it
// was asked for 1 ms.
TEST_F(LoopTest, TimersShorterThanTheMinimumTickAtTheMinimum) {
  struct Case {
    const char* name;
    int interval;
    const char* expected;  // in the first 35 ms
  } cases[] = {
      {"1 ms", 1, "10:T 20:T 30:T"},
      {"9 ms", 9, "10:T 20:T 30:T"},
      {"the minimum itself", 10, "10:T 20:T 30:T"},
      {"above the minimum", 11, "11:T 22:T 33:T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start = Clock.Now();
    Log.clear();
    TTimer timer(nullptr);
    timer.SetInterval(c.interval);
    timer.SetOnTimer(Tick("T"));
    EXPECT_EQ(timer.Interval(), c.interval) << "the interval asked for is kept";
    Application().AdvanceTime(35);
    EXPECT_EQ(Log, c.expected);
  }
}

TEST_F(LoopTest, ATimerReadFromAFormStartsWhenTheFormIsLoaded) {
  TTimer timer(nullptr);
  timer.IncludeState(TComponentStateFlag::csLoading);
  // While loading, setting the handler by name only stores it.
  SetPropValue(timer, "Interval", 10);
  SetPropValue(timer, "OnTimer", TMethodValue{"TimerTick", std::function<void(TObject*)>(Tick("T"))});
  Application().AdvanceTime(5);
  timer.Loaded();
  Application().AdvanceTime(20);
  EXPECT_EQ(Log, "15:T 25:T");
}

TEST_F(LoopTest, AHandlerSetByNameStartsAnIdleTimer) {
  TTimer timer(nullptr);
  SetPropValue(timer, "Interval", 10);
  SetPropValue(timer, "OnTimer", TMethodValue{"TimerTick", std::function<void(TObject*)>(Tick("T"))});
  EXPECT_TRUE(timer.Running());
  EXPECT_EQ(GetPropValue(timer, "OnTimer").AsMethod().Name, "TimerTick");
  Application().AdvanceTime(10);
  EXPECT_EQ(Log, "10:T");
}

TEST_F(LoopTest, MissedTicksCoalesceIntoOne) {
  // A timer of interval 10; the loop does not run until `late`, then the clock runs on for 30.
  struct Case {
    const char* name;
    int64_t late;
    const char* expected;
  } cases[] = {
      {"late by less than an interval keeps the beat", 13, "13:T 20:T 30:T 40:T"},
      {"late by exactly an interval", 20, "20:T 30:T 40:T 50:T"},
      {"late by several intervals fires once", 35, "35:T 45:T 55:T 65:T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start = Clock.Now();
    Log.clear();
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetOnTimer(Tick("T"));
    Clock.Advance(c.late);
    Application().ProcessMessages();
    Application().AdvanceTime(30);
    EXPECT_EQ(Log, c.expected);
  }
}

TEST_F(LoopTest, ATimerStoppedOrFreedInAHandlerDoesNotFireAgain) {
  // A and B (interval 10, A armed first) come due together at 10; A's first
  // tick does something to B or to itself. The clock then runs to 50.
  struct Case {
    const char* name;
    std::function<void(TTimer*& A, TTimer*& B)> act;
    int aTicks, bTicks;
  } cases[] = {
      {"A disables B", [](TTimer*&, TTimer*& b) { b->SetEnabled(false); }, 5, 0},
      {"A frees B", [](TTimer*&, TTimer*& b) { delete b; b = nullptr; }, 5, 0},
      {"A disables itself", [](TTimer*& a, TTimer*&) { a->SetEnabled(false); }, 1, 5},
      {"A frees itself", [](TTimer*& a, TTimer*&) { delete a; a = nullptr; }, 1, 5},
      // The running handler itself is dropped while it runs.
      {"A clears its own handler", [](TTimer*& a, TTimer*&) { a->SetOnTimer(nullptr); }, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TComponent owner(nullptr);
    TTimer* a = new TTimer(&owner);
    TTimer* b = new TTimer(&owner);
    int aTicks = 0, bTicks = 0;
    a->SetInterval(10);
    b->SetInterval(10);
    a->SetOnTimer([&](TObject* Sender) {
      EXPECT_EQ(Sender, a);
      if (aTicks == 0) c.act(a, b);
      ++aTicks;  // reads this handler's captures after the act
    });
    b->SetOnTimer([&](TObject*) { ++bTicks; });
    Application().AdvanceTime(50);
    EXPECT_EQ(aTicks, c.aTicks);
    EXPECT_EQ(bTicks, c.bTicks);
  }
}

TEST_F(LoopTest, ExceptionsFromHandlersGoToOnExceptionAndTheLoopGoesOn) {
  struct Report {
    TObject* sender;
    std::string message;
  };
  std::vector<Report> reports;
  Application().OnException = [&](TObject* Sender, const std::exception& E) {
    reports.push_back({Sender, E.what()});
  };
  TTimer failing(nullptr), steady(nullptr);
  int failingTicks = 0, steadyTicks = 0;
  failing.SetInterval(10);
  failing.SetOnTimer([&](TObject*) {
    ++failingTicks;
    throw EConvertError("tick " + std::to_string(failingTicks));
  });
  steady.SetInterval(10);
  steady.SetOnTimer([&](TObject*) { ++steadyTicks; });
  Application().Post([] { throw EStreamError("posted"); });
  Application().Post([] { throw 42; });  // not an exception class at all
  Application().AdvanceTime(30);

  EXPECT_EQ(failingTicks, 3);
  EXPECT_EQ(steadyTicks, 3);
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[0].sender, nullptr);
  EXPECT_EQ(reports[0].message, "posted");
  EXPECT_EQ(reports[1].message, "Unknown exception");
  EXPECT_EQ(reports[2].sender, &failing);
  EXPECT_EQ(reports[2].message, "tick 1");
  EXPECT_EQ(reports[4].message, "tick 3");

  // Without a handler the message goes to stderr, and the loop still goes on.
  Application().OnException = nullptr;
  testing::internal::CaptureStderr();
  Application().AdvanceTime(10);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tick 4\n");
  EXPECT_EQ(steadyTicks, 4);
}

TEST_F(LoopTest, CallsPostedFromOtherThreadsRunOnTheMainThreadInOrder) {
  constexpr int Posters = 4, Calls = 100;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(Posters);
  int offMain = 0, total = 0;
  std::vector<std::thread> posters;
  for (int p = 0; p < Posters; ++p)
    posters.emplace_back([&, p] {
      for (int i = 0; i < Calls; ++i)
        Application().Post([&, p, i] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          seen[p].push_back(i);
          ++total;
        });
    });
  // Nothing here moves the clock: the posts themselves must wake the loop.
  EXPECT_TRUE(Application().ProcessUntil([&] { return total == Posters * Calls; }, 5000));
  for (std::thread& t : posters) t.join();
  EXPECT_EQ(offMain, 0);
  std::vector<int> inOrder(Calls);
  for (int i = 0; i < Calls; ++i) inOrder[i] = i;
  for (int p = 0; p < Posters; ++p) EXPECT_EQ(seen[p], inOrder) << "poster " << p;
}

TEST_F(LoopTest, RunEndsWhenAnotherThreadTerminatesIt) {
  std::atomic<bool> running{false};
  Application().Post([&] { running = true; });
  std::thread other([&] {
    while (!running) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Application().Terminate();
  });
  Application().Run();  // then waits with no timer and nothing posted
  other.join();
  EXPECT_TRUE(Application().Terminated());

  // Run can be entered again; a posted Terminate ends it.
  int ran = 0;
  Application().Post([&] { ++ran; });
  Application().Post([] { Application().Terminate(); });
  Application().Run();
  EXPECT_EQ(ran, 1);
}

TEST(MessageLoop, HandleMessageWaitsForTheNextTimerOnTheRealClock) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(15);
  timer.SetOnTimer([&](TObject*) {
    if (++ticks == 3) Application().Terminate();
  });
  auto begin = std::chrono::steady_clock::now();
  Application().Run();
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  EXPECT_EQ(ticks, 3);
  EXPECT_GE(took.count(), 44);  // three whole intervals, less a millisecond of clock granularity
}

namespace {
// A host event source that has `Pending` events to hand out and counts what the loop asks of it.
class TFakeHost : public IEventSource {
 public:
  bool Pump() override {
    ++Pumps;
    if (Pending == 0) return false;
    --Pending;
    if (FailNext) {
      FailNext = false;
      throw EComponentError("host event failed");
    }
    ++Handled;
    return true;
  }
  void Wait(int64_t TimeoutMs) override {
    std::unique_lock lock(FLock);
    FWoken.wait_for(lock, std::chrono::milliseconds(TimeoutMs < 0 ? 5000 : TimeoutMs), [this] { return FSignalled; });
    FSignalled = false;
  }
  void Wake() override {
    {
      std::lock_guard lock(FLock);
      FSignalled = true;
      ++Wakes;
    }
    FWoken.notify_all();
  }

  int Pending = 0, Pumps = 0, Handled = 0;
  bool FailNext = false;
  std::atomic<int> Wakes{0};

 private:
  std::mutex FLock;
  std::condition_variable FWoken;
  bool FSignalled = false;
};
}  // namespace

TEST_F(LoopTest, TheHostsEventSourceIsPumpedAndWoken) {
  TFakeHost host;
  Application().SetEventSource(&host);
  std::string reported;
  Application().OnException = [&](TObject*, const std::exception& E) { reported = E.what(); };

  host.Pending = 2;
  host.FailNext = true;
  Application().ProcessMessages();
  Application().ProcessMessages();
  EXPECT_EQ(reported, "host event failed");
  EXPECT_EQ(host.Handled, 1);

  // A post from another thread reaches the host's Wait through Wake.
  bool ran = false;
  std::thread poster([&] { Application().Post([&] { ran = true; }); });
  poster.join();
  EXPECT_GE(host.Wakes.load(), 1);
  Application().HandleMessage();
  EXPECT_TRUE(ran);
  Application().SetEventSource(nullptr);
}

namespace {
// A source whose Wake holds the waking thread until the test lets it go.
class THeldWake : public IEventSource {
 public:
  bool Pump() override { return false; }
  void Wait(int64_t) override {}
  void Wake() override {
    std::unique_lock lock(FLock);
    FInside = true;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FReleased; });
  }
  void WaitUntilInside() {
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FInside; });
  }
  void Release() {
    std::lock_guard lock(FLock);
    FReleased = true;
    FChanged.notify_all();
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FInside = false;
  bool FReleased = false;
};
}  // namespace

// A window host goes (its source destroyed) while an animation thread may
// still wake the loop: the source must not be replaced while a thread is
// inside its Wake, or that thread runs on in a destroyed object.
TEST_F(LoopTest, ASourceIsNotReplacedWhileAThreadIsInsideItsWake) {
  auto held = std::make_unique<THeldWake>();
  Application().SetEventSource(held.get());
  std::thread waker([] { Application().Wake(); });
  held->WaitUntilInside();
  std::atomic<bool> replaced = false;
  std::thread unplug([&] {
    Application().SetEventSource(nullptr);
    replaced = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(replaced.load()) << "the source was replaced while a thread was inside its Wake";
  held->Release();
  waker.join();
  unplug.join();
  EXPECT_TRUE(replaced.load());
  held.reset();
  // Wakes from now on reach the default source.
  std::thread later([] { Application().Wake(); });
  later.join();
}

TEST(ManualClock, SleepersWakeOnlyWhenTheirTimeHasCome) {
  TManualClock clock(500);
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clock.SleepFor(50);
    woke = true;
  });
  while (clock.PendingSleepers() == 0) std::this_thread::yield();
  EXPECT_EQ(clock.NextWake(), 550);
  clock.Advance(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(woke);
  EXPECT_EQ(clock.PendingSleepers(), 1);
  clock.Set(550);
  sleeper.join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(clock.PendingSleepers(), 0);

  EXPECT_THROW(clock.Set(549), Exception);
  EXPECT_THROW(clock.Advance(-1), Exception);
  EXPECT_EQ(clock.Now(), 550);
}

TEST(ManualClock, DestroyingItReleasesItsSleepers) {
  auto clock = std::make_unique<TManualClock>();
  std::thread sleeper([raw = clock.get()] { raw->SleepFor(1000); });
  while (clock->PendingSleepers() == 0) std::this_thread::yield();
  clock.reset();  // would hang if the sleeper were left waiting
  sleeper.join();
}
