/*
 * Checks the easing curves in TIntAniCollection, how TIntAni picks a curve from a kind and a
 * function enumeration, and how a running animation times and reports its steps. The pure
 * functions are tested directly. Runs use the AnimationRun fixture, which installs a TManualClock
 * in the application so the animation's thread sleeps on simulated time. RunUntil alternates
 * between serving callbacks through Application().ProcessUntil and jumping the clock to the next
 * wake time, which makes every step's timestamp exact. Further tests cover values captured at
 * start, invalid enums, binding to a component's lifetime, exceptions in callbacks, and
 * self-freeing animations, one of them on the real clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "toolkit/foundation/IntAni.h"
#include "toolkit/foundation/IntAniCollection.h"

namespace {

using C = TIntAniCollection;
using Easing = float (*)(float);

// Built once on first use; its keys are the names that TIntAni's enum pairs should map to, so the
// enum test can look up the expected curve by name.
const std::map<std::string, Easing>& AllEasings() {
  static const std::map<std::string, Easing> all = {
      {"Linear", C::Linear},
      {"Quadratic_In", C::Quadratic_In}, {"Quadratic_Out", C::Quadratic_Out}, {"Quadratic_InOut", C::Quadratic_InOut},
      {"Cubic_In", C::Cubic_In},         {"Cubic_Out", C::Cubic_Out},         {"Cubic_InOut", C::Cubic_InOut},
      {"Quartic_In", C::Quartic_In},     {"Quartic_Out", C::Quartic_Out},     {"Quartic_InOut", C::Quartic_InOut},
      {"Quintic_In", C::Quintic_In},     {"Quintic_Out", C::Quintic_Out},     {"Quintic_InOut", C::Quintic_InOut},
      {"Back_In", C::Back_In},           {"Back_Out", C::Back_Out},           {"Back_InOut", C::Back_InOut},
      {"Bounce_In", C::Bounce_In},       {"Bounce_Out", C::Bounce_Out},       {"Bounce_InOut", C::Bounce_InOut},
      {"Expo_In", C::Expo_In},           {"Expo_Out", C::Expo_Out},           {"Expo_InOut", C::Expo_InOut},
      {"Sine_In", C::Sine_In},           {"Sine_Out", C::Sine_Out},           {"Sine_InOut", C::Sine_InOut},
      {"Circle_In", C::Circle_In},       {"Circle_Out", C::Circle_Out},       {"Circle_InOut", C::Circle_InOut},
  };
  return all;
}

bool EndsWith(const std::string& Text, const std::string& Suffix) {
  // Compares only the last Suffix.size() characters; the size check keeps the unsigned start
  // offset from wrapping around.
  return Text.size() >= Suffix.size() && Text.compare(Text.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

}  // namespace

TEST(Easing, ValuesAtTheEndsTheMiddleAndTheBreakpoints) {
  // s and s2 are the constants the Back family's expected values are built from; s2 belongs to
  // Back_InOut.
  constexpr double s = 1.70158, s2 = s * 1.525;
  struct Case {
    const char* name;
    Easing f;
    float p;
    double expected;
  } cases[] = {
      {"Expo_In starts above 0", C::Expo_In, 0.0f, std::pow(2.0, -10)},
      {"Expo_Out stops short of 1", C::Expo_Out, 1.0f, 1 - std::pow(2.0, -10)},
      {"Expo_InOut at 0", C::Expo_InOut, 0.0f, std::pow(2.0, -11)},
      {"Expo_InOut at 1", C::Expo_InOut, 1.0f, 1 - std::pow(2.0, -11)},
      {"Back_In dips below 0", C::Back_In, 0.5f, 0.25 * ((s + 1) * 0.5 - s)},
      {"Back_Out overshoots 1", C::Back_Out, 0.5f, 0.25 * ((s + 1) * -0.5 + s) + 1},
      {"Back_InOut uses the larger overshoot", C::Back_InOut, 0.25f, 0.5 * 0.25 * ((s2 + 1) * 0.5 - s2)},
      {"Bounce_Out first landing", C::Bounce_Out, static_cast<float>(1 / 2.75), 1.0},
      {"Bounce_Out first arc top", C::Bounce_Out, static_cast<float>(1.5 / 2.75), 0.75},
      {"Bounce_Out last arc top", C::Bounce_Out, static_cast<float>(2.625 / 2.75), 0.984375},
      {"Bounce_InOut at a quarter", C::Bounce_InOut, 0.25f, 0.5 * (1 - 0.75 - 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2))},
      {"Sine_Out at a third", C::Sine_Out, 1.0f / 3, 0.5},
      {"Circle_Out at a half", C::Circle_Out, 0.5f, std::sqrt(0.75)},
      {"Quintic_InOut below the middle", C::Quintic_InOut, 0.25f, 16 * std::pow(0.25, 5)},
  };
  // Each case must match within 1e-6; for example, Back_In at 0.5 expects 0.25 * (2.70158 * 0.5 -
  // 1.70158), about -0.0877, and Sine_Out at a third expects 0.5.
  for (const Case& c : cases) EXPECT_NEAR(c.f(c.p), c.expected, 1e-6) << c.name;

  // Every function but the Expo family starts at 0 and ends at 1, and every
  // InOut is at 0.5 in the middle (where the second branch already applies).
  for (const auto& [name, f] : AllEasings()) {
    // rfind(…, 0) == 0 is a prefix test, so this skips every name starting with Expo, whose ends
    // lie 2^-10 or 2^-11 away from 0 and 1.
    if (name.rfind("Expo", 0) != 0) {
      EXPECT_NEAR(f(0.0f), 0.0, 1e-6) << name;
      EXPECT_NEAR(f(1.0f), 1.0, 1e-6) << name;
    }
    if (EndsWith(name, "_InOut")) {
      // Exact equality: at 0.5 each InOut's second branch must land on 0.5 with no rounding error.
      EXPECT_EQ(f(0.5f), 0.5f) << name;
    }
  }
}

TEST(Easing, BounceIsContinuousAtEveryBreakpoint) {
  // The three points where Bounce_Out switches from one arc to the next.
  for (double breakpoint : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
    const float at = static_cast<float>(breakpoint);
    // The largest float below the breakpoint evaluates the earlier arc; agreement within 1e-5
    // means there is no jump at the switch.
    const float below = std::nextafter(at, 0.0f);
    EXPECT_NEAR(C::Bounce_Out(below), C::Bounce_Out(at), 1e-5) << breakpoint;
    EXPECT_NEAR(C::Bounce_Out(at), 1.0, 1e-5) << breakpoint;  // every bounce lands on the ground
  }
}

TEST(Easing, CirclesStayDefinedBeyondTheEnd) {
  // A rounded step period can carry the progress past 1 (110 ms in 4 steps ends at 1.018).
  for (Easing f : {C::Circle_In, C::Circle_Out, C::Circle_InOut}) {
    // Progress above 1 must not produce NaN in any of the circle curves.
    for (float p : {1.018f, 1.5f, 1.9f}) EXPECT_FALSE(std::isnan(f(p))) << p;
  }
  // Circle_In is capped at exactly 1 once progress passes the end.
  EXPECT_EQ(C::Circle_In(1.018f), 1.0f);
}

TEST(IntAni, EachKindPairChoosesTheFunctionOfThatName) {
  const TEnumInfo& kinds = EnumInfo<TAniKind>();
  const TEnumInfo& functions = EnumInfo<TAniFunctionKind>();
  for (int k = 0; k < kinds.Count(); ++k) {
    for (int f = 0; f < functions.Count(); ++f) {
      // "afkQuadratic" with "akOut" is Quadratic_Out; afkLinear is Linear whatever the kind.
      std::string name = f == 0 ? "Linear"
                                : std::string(functions.NameOf(f).substr(3)) + "_" + std::string(kinds.NameOf(k).substr(2));
      SCOPED_TRACE(name);
      // FunctionFor returns an empty TAniFunction for a pair it cannot map, which ASSERT_TRUE
      // catches before the lookup below.
      TAniFunction chosen = TIntAni::FunctionFor(static_cast<TAniKind>(k), static_cast<TAniFunctionKind>(f));
      ASSERT_TRUE(chosen);
      // at() throws for a name missing from the table, so an enum entry without a matching curve
      // fails the test.
      Easing expected = AllEasings().at(name);
      // 31 samples from 0 to 1.5 in steps of 0.05, compared exactly because the chosen function
      // must be the same curve, not a close one.
      for (int i = 0; i <= 30; ++i) {
        float p = i / 20.0f;  // up to 1.5: past the end too
        EXPECT_EQ(chosen(p), expected(p)) << "at " << p;
      }
    }
  }
  // Out-of-range enum values yield an empty function rather than a fallback curve.
  EXPECT_FALSE(TIntAni::FunctionFor(static_cast<TAniKind>(3), TAniFunctionKind::afkLinear));
  EXPECT_FALSE(TIntAni::FunctionFor(TAniKind::akIn, static_cast<TAniFunctionKind>(10)));
}

TEST(IntAni, EndValueIsStoredAsADeltaFromTheCurrentStart) {
  TIntAni wrongOrder;
  wrongOrder.SetEndValue(100);
  wrongOrder.SetStartValue(50);
  // SetEndValue stored 100 - 0 as the delta while the start was still 0; the later start of 50
  // then moves the end to 150.
  EXPECT_EQ(wrongOrder.DeltaValue(), 100);
  EXPECT_EQ(wrongOrder.EndValue(), 150);

  TIntAni rightOrder;
  rightOrder.SetStartValue(50);
  // With the start set first, an end of 100 becomes a delta of 50.
  rightOrder.SetEndValue(100);
  EXPECT_EQ(rightOrder.DeltaValue(), 50);
  EXPECT_EQ(rightOrder.EndValue(), 100);
}

namespace {

// Runs animations on a clock that moves only when the animation sleeps,
// so every step's time is exact and the tests take no real time.
class AnimationRun : public ::testing::Test {
 protected:
  // Every run in these tests reads its time from Clock from here until TearDown.
  void SetUp() override { Application().SetClock(&Clock); }
  void TearDown() override {
    // Animation threads are waited for before the clock they sleep on is removed and before any
    // exception handler a test installed is cleared.
    TThread::WaitForAll();
    Application().SetClock(nullptr);
    Application().OnException = nullptr;
  }

  // Serves the animation's callbacks and, whenever it has gone to sleep,
  // moves the clock to its wake time, until Done.
  void RunUntil(const std::function<bool()>& Done) {
    while (true) {
      // Returns once Done holds or the animation's thread has gone to sleep on Clock, within a
      // bound of 5000; a fatal failure here leaves only RunUntil, not the calling test.
      ASSERT_TRUE(Application().ProcessUntil([&] { return Done() || Clock.PendingSleepers() > 0; }, 5000))
          << "the animation neither slept nor ended";
      if (Done()) return;
      // Not done, so a sleeper is pending and NextWake has a value; jumping straight to it wakes
      // the thread at exactly the time it asked for.
      Clock.Set(*Clock.NextWake());
    }
  }

  TManualClock Clock;
};

// An animation that says when it has been freed.
class TWatchedAni : public TIntAni {
 public:
  using TIntAni::TIntAni;
  ~TWatchedAni() override {
    // Sets the test's flag through Freed when one is given; the flag is atomic because tests poll
    // it in loops while the animation runs.
    if (Freed) *Freed = true;
  }
  std::atomic<bool>* Freed = nullptr;
};

}  // namespace

TEST_F(AnimationRun, DeliversEveryStepAtItsTimeThenTheLastValueAgainAndDone) {
  // Each case lists the values OnSync receives, with the last one repeated, and the step period T.
  // Call i (counting from 0) comes at delay + i * T and carries progress (i + 1) * T / duration:
  // for 400 ms in 25 steps, T = 16 and the first value is 16 / 400 * 100 = 4, at time 0. After the
  // steps, the last value comes again at delay + steps * T, together with OnDone.
  struct Case {
    const char* name;
    TAniKind kind;
    TAniFunctionKind function;
    uint32_t duration, delay;
    uint8_t steps;
    int start, delta;
    std::vector<int> values;  // including the repeated last one
    int64_t period;           // T, the time between steps
    double lastPercent;
  } cases[] = {
      {"the defaults: 400 ms in 25 steps", TAniKind::akIn, TAniFunctionKind::afkLinear, 400, 0, 25, 0, 100,
       {4,  8,  12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52,
        56, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 100},
       16, 1.0},
      // T = 33 falls short: the last progress is 0.99.
      {"200 ms in 6 steps", TAniKind::akIn, TAniFunctionKind::afkLinear, 200, 0, 6, 0, 100,
       {17, 33, 50, 66, 82, 99, 99}, 33, 0.99},
      // T = 27.5 rounds to 28 (halves to even) and overshoots.
      {"110 ms in 4 steps", TAniKind::akIn, TAniFunctionKind::afkLinear, 110, 0, 4, 0, 1000,
       {255, 509, 764, 1018, 1018}, 28, 112.0 / 110},
      // T = 2.5 rounds to 2, not 3.
      {"10 ms in 4 steps", TAniKind::akIn, TAniFunctionKind::afkLinear, 10, 0, 4, 0, 100, {20, 40, 60, 80, 80}, 2, 0.8},
      {"Out with Linear is still linear", TAniKind::akOut, TAniFunctionKind::afkLinear, 100, 0, 4, 0, 100,
       {25, 50, 75, 100, 100}, 25, 1.0},
      {"Quadratic In", TAniKind::akIn, TAniFunctionKind::afkQuadratic, 100, 0, 4, 0, 100, {6, 25, 56, 100, 100}, 25,
       1.0},
      {"Back In dips below the start", TAniKind::akIn, TAniFunctionKind::afkBack, 100, 0, 4, 0, 1000,
       {-64, -88, 183, 1000, 1000}, 25, 1.0},
      {"downwards from a negative start", TAniKind::akIn, TAniFunctionKind::afkLinear, 100, 0, 4, -50, -100,
       {-75, -100, -125, -150, -150}, 25, 1.0},
      {"a delay before the first step", TAniKind::akIn, TAniFunctionKind::afkLinear, 100, 70, 4, 0, 100,
       {25, 50, 75, 100, 100}, 25, 1.0},
      {"no duration jumps to the end", TAniKind::akIn, TAniFunctionKind::afkLinear, 0, 0, 2, 10, 5, {15, 15, 15}, 0,
       1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The manual clock keeps its time across cases, so times are measured from this case's start.
    const int64_t start = Clock.Now();
    std::vector<int> values;
    std::vector<int64_t> times;
    int done = 0;
    int64_t doneAt = -1;
    bool runningInCallbacks = true;
    double lastPercent = 0;
    // Built on the stack with the first argument false and no callbacks; OnSync and OnDone are set
    // as members instead.
    TIntAni ani(false, c.kind, c.function, c.start, c.delta, nullptr, nullptr);
    ani.SetDuration(c.duration);
    ani.SetDelayStartTime(c.delay);
    ani.SetStep(c.steps);
    ani.OnSync = [&](int Value) {
      values.push_back(Value);
      times.push_back(Clock.Now() - start);
      // Stays true only if Running() was true inside every OnSync call.
      runningInCallbacks = runningInCallbacks && ani.Running();
      // Recorded at every sync, so after the run it holds the last step's progress, for example
      // 112 / 110 for the 28 ms period.
      lastPercent = ani.Percent();
    };
    ani.OnDone = [&] {
      ++done;
      doneAt = Clock.Now() - start;
    };
    EXPECT_FALSE(ani.Running());
    ani.Start();
    RunUntil([&] { return ani.Finished(); });

    EXPECT_EQ(values, c.values);
    EXPECT_EQ(done, 1);
    std::vector<int64_t> expectedTimes;
    // Builds the timetable from the case's period: one call per step at delay + i * T, then the
    // repeat at delay + steps * T, which is also when OnDone must run.
    for (int i = 0; i < c.steps; ++i) expectedTimes.push_back(c.delay + i * c.period);
    expectedTimes.push_back(c.delay + c.steps * c.period);
    EXPECT_EQ(times, expectedTimes);
    EXPECT_EQ(doneAt, expectedTimes.back());
    EXPECT_DOUBLE_EQ(lastPercent, c.lastPercent);
    EXPECT_TRUE(runningInCallbacks);
    EXPECT_FALSE(ani.Running());
  }
}

TEST_F(AnimationRun, ValuesAreTakenWhenTheAnimationStarts) {
  std::vector<int> values;
  TIntAni ani(false, TAniKind::akIn, TAniFunctionKind::afkLinear, 0, 100, nullptr, nullptr);
  ani.SetStep(4);
  ani.SetDuration(100);
  ani.OnSync = [&](int Value) {
    values.push_back(Value);
    // Changing the animation while it runs does not change the run.
    ani.SetStartValue(1000);
    ani.SetDeltaValue(-1000);
    ani.SetDuration(1);
  };
  ani.Start();
  RunUntil([&] { return ani.Finished(); });
  // The run still uses start 0, delta 100 and 100 ms, as captured when Start was called.
  EXPECT_EQ(values, (std::vector<int>{25, 50, 75, 100, 100}));
}

TEST_F(AnimationRun, AKindPairOutsideTheEnumerationsEndsWithoutCallbacks) {
  int calls = 0;
  // Kind 5 has no curve, so the run must finish without calling either callback and leave Percent
  // at 0.
  TIntAni ani(false, static_cast<TAniKind>(5), TAniFunctionKind::afkCubic, 0, 100, [&](int) { ++calls; },
              [&] { ++calls; });
  ani.Start();
  RunUntil([&] { return ani.Finished(); });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ani.Percent(), 0);
}

TEST_F(AnimationRun, NoCallbackReachesABoundObjectAfterItIsDestroyed) {
  auto* control = new TComponent(nullptr);
  std::atomic<bool> freed{false};
  int syncs = 0, dones = 0;
  auto* ani = new TWatchedAni(true, TAniKind::akIn, TAniFunctionKind::afkLinear, 0, 100,
                              [&](int Value) {
                                control->SetTag(Value);  // touches freed memory if it runs too late
                                ++syncs;
                              },
                              [&] {
                                control->SetTag(-1);
                                ++dones;
                              });
  ani->Freed = &freed;
  // Ties the animation to control, so destroying control stops any further callbacks.
  ani->BindLifetime(control);
  ani->Start();
  // Waits until three steps have run and the animation is asleep, so the control is deleted
  // between steps rather than during one.
  RunUntil([&] { return syncs == 3 && Clock.PendingSleepers() > 0; });
  delete control;  // the control goes away while its animation sleeps
  // The animation, made with true as its first argument, ends up destroyed after the control is
  // gone; the counts are checked only once that has happened.
  RunUntil([&] { return freed.load(); });
  EXPECT_EQ(syncs, 3);
  EXPECT_EQ(dones, 0);
}

// A failing callback ends its animation quietly: nothing reaches the
// application's handler, no later step runs, and OnDone does not follow a
// failed step. The thread keeps the message.
TEST_F(AnimationRun, ACallbackExceptionEndsTheAnimationQuietly) {
  // failAtValue names the OnSync value that throws; because the last value is delivered twice,
  // failing at 100 stops at its first delivery, and the repeat never comes.
  struct Case {
    const char* name;
    int failAtValue;  // OnSync throws at this value; -1: never
    bool doneFails;
    std::vector<int> values;
    int dones;  // OnDone calls that returned normally
  } cases[] = {
      {"the first step fails", 25, false, {25}, 0},
      {"a middle step fails", 50, false, {25, 50}, 0},
      {"the repeated last value fails", 100, false, {25, 50, 75, 100}, 0},
      {"the done callback fails", -1, true, {25, 50, 75, 100, 100}, 0},
      {"nothing fails", -1, false, {25, 50, 75, 100, 100}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> reported;
    // A handler is installed only to show that nothing reaches it; TearDown removes it again.
    Application().OnException = [&](TObject*, const std::exception& E) { reported.push_back(E.what()); };
    std::vector<int> values;
    int dones = 0;
    TIntAni ani(false, TAniKind::akIn, TAniFunctionKind::afkLinear, 0, 100,
                [&](int Value) {
                  values.push_back(Value);
                  if (Value == c.failAtValue) throw EConvertError("sync failed");
                },
                [&] {
                  if (c.doneFails) throw EConvertError("done failed");
                  ++dones;
                });
    ani.SetStep(4);
    ani.SetDuration(40);
    ani.Start();
    RunUntil([&] { return ani.Finished(); });
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(dones, c.dones);
    EXPECT_EQ(reported, std::vector<std::string>{});
    // FatalException holds the message of whichever callback threw, or an empty string when none
    // did.
    const std::string expected = c.failAtValue >= 0 ? "sync failed" : c.doneFails ? "done failed" : "";
    EXPECT_EQ(ani.FatalException(), expected);
    EXPECT_FALSE(ani.Running());
  }
}

// A control's fade that frees itself: a failing step still frees it.
TEST_F(AnimationRun, AFailingSelfFreeingAnimationIsStillFreed) {
  std::atomic<bool> freed{false};
  int syncs = 0, dones = 0;
  auto* ani = new TWatchedAni(true, TAniKind::akIn, TAniFunctionKind::afkLinear, 0, 100,
                              [&](int) {
                                ++syncs;
                                throw EConvertError("sync failed");
                              },
                              [&] { ++dones; });
  ani->Freed = &freed;
  ani->Start();
  // The first step throws, yet the animation is still destroyed; only one sync runs, and OnDone
  // never does.
  RunUntil([&] { return freed.load(); });
  EXPECT_EQ(syncs, 1);
  EXPECT_EQ(dones, 0);
}

// The real clock, as the controls use it: a short fade that frees itself.
TEST(IntAniOnTheRealClock, AFreeOnFinishAnimationFreesItselfAfterItsDoneCallback) {
  std::atomic<bool> freed{false};
  std::vector<int> values;
  // Starts true, so only an OnDone call that sees the flag still false clears it; if OnDone never
  // ran, the check below fails as well.
  bool freedBeforeDone = true;
  auto* ani = new TWatchedAni(true, TAniKind::akOut, TAniFunctionKind::afkCubic, 0, 255,
                              [&](int Value) { values.push_back(Value); },
                              [&] { freedBeforeDone = freed; });
  ani->Freed = &freed;
  ani->SetStep(10);
  ani->SetDuration(10);
  ani->Start();
  // No manual clock here: ProcessUntil serves callbacks while real time passes, bounded by 5000.
  ASSERT_TRUE(Application().ProcessUntil([&] { return freed.load(); }, 5000));
  // Without the fixture, threads are waited for here so that none outlives the test.
  TThread::WaitForAll();
  EXPECT_FALSE(freedBeforeDone);
  // Ten steps plus the repeated last value make 11 calls, and the Cubic Out run from 0 to 255 must
  // never go down.
  ASSERT_EQ(values.size(), 11u);
  EXPECT_EQ(values.back(), 255);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}
