// Following the desktop's appearance settings on a private session bus: with
// the machine's real settings service, with our stand-in for it (values the
// real one does not give), and without either. What the watcher reports must
// be what the service or the settings store holds, also after live changes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/os/DesktopAppearance.h"
#include "platform/os/linux/AppearanceWorker.h"
#include "tests/support/AppearanceProbe.h"
#include "tests/support/SessionBus.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

constexpr auto NoPreference = TColorSchemePreference::NoPreference;
constexpr auto PreferDark = TColorSchemePreference::PreferDark;
constexpr auto PreferLight = TColorSchemePreference::PreferLight;
constexpr auto FromPortal = TAppearanceSource::Portal;
constexpr auto FromStore = TAppearanceSource::GSettings;

// Start never waits longer than this for the first reading.
constexpr double StartBudgetMs = 500;
// A change reaches the program well within this (the service and the bus
// pass it on in milliseconds; the settings store notices a changed file
// through the file system's change notification).
constexpr auto ChangeTimeout = 5s;
// The worker's limits for connecting and for one call, plus slack.
constexpr auto GiveUpTimeout = 2s + 2s;

double Milliseconds(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

TDesktopAppearance Reading(TColorSchemePreference Scheme, std::optional<TColor> Accent, TAppearanceSource Source) {
  TDesktopAppearance reading;
  reading.ColorScheme = Scheme;
  reading.Accent = Accent;
  reading.Source = Source;
  return reading;
}

// A watcher in this process, with every reading its OnChange reported.
class AppearanceWatcher : public ::testing::Test {
 protected:
  void TearDown() override {
    Watcher.reset();
    Bus.reset();
  }

  // Starts a private bus, and on it the real settings service when asked
  // for, with Stored in the settings store beforehand (the service reads it
  // when it starts); sets Skip when the machine lacks the tools.
  bool StartBus(bool RealPortal, const char* Stored = nullptr) {
    if (std::string missing = TSessionBus::MissingTools(RealPortal); !missing.empty()) {
      Skip = missing;
      return false;
    }
    Bus = std::make_unique<TSessionBus>();
    if (!Bus->Start()) return false;
    if (Stored) Bus->SetColorScheme(Stored);
    return !RealPortal || Bus->StartPortal();
  }

  void StartWatcher() {
    const auto begin = TClock::now();
    Watcher = TDesktopAppearanceWatcher::Start([this](const TDesktopAppearance& R) {
      EXPECT_TRUE(Application().IsMainThread());
      Changes.push_back(R);
    });
    StartMs = Milliseconds(TClock::now() - begin);
    RecordProperty("StartMs", std::to_string(StartMs));
  }

  // Handles messages until OnChange reported one more reading; that one.
  std::optional<TDesktopAppearance> NextChange(std::chrono::milliseconds Timeout = ChangeTimeout) {
    const size_t seen = Taken;
    if (!Application().ProcessUntil([&] { return Changes.size() > seen; }, Timeout.count())) return std::nullopt;
    return Changes[Taken++];
  }

  // Handles messages for a while, for changes that must not come.
  void Settle(std::chrono::milliseconds Time = 300ms) {
    Application().ProcessUntil([] { return false; }, Time.count());
  }

  std::string Skip;
  std::unique_ptr<TSessionBus> Bus;
  std::unique_ptr<TDesktopAppearanceWatcher> Watcher;
  std::vector<TDesktopAppearance> Changes;
  size_t Taken = 0;
  double StartMs = 0;
};

// ---------------------------------------------------------------------------
// The machine's real settings service

struct TStoredScheme {
  const char* Name;
  const char* Stored;  // what the settings store holds before the watcher starts; nullptr: nothing
  TColorSchemePreference Expected;
};
void PrintTo(const TStoredScheme& Row, std::ostream* Out) { *Out << Row.Name; }

class AppearanceFromRealPortal : public AppearanceWatcher, public ::testing::WithParamInterface<TStoredScheme> {};

TEST_P(AppearanceFromRealPortal, IsWhatTheDesktopStores) {
  const bool started = StartBus(true, GetParam().Stored);
  if (!Skip.empty()) GTEST_SKIP() << Skip;
  ASSERT_TRUE(started);
  StartWatcher();
  // This service has no accent colour.
  EXPECT_EQ(Watcher->Current(), Reading(GetParam().Expected, std::nullopt, FromPortal));
  EXPECT_LT(StartMs, StartBudgetMs);
  Settle();
  EXPECT_TRUE(Changes.empty()) << "a reading that did not change was reported";
}

INSTANTIATE_TEST_SUITE_P(Rows, AppearanceFromRealPortal,
                         ::testing::Values(TStoredScheme{"NothingStored", nullptr, NoPreference},
                                           TStoredScheme{"PreferDark", "prefer-dark", PreferDark},
                                           TStoredScheme{"PreferLight", "prefer-light", PreferLight},
                                           TStoredScheme{"DefaultStored", "default", NoPreference}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(AppearanceWatcher, RealPortalChangesArriveLive) {
  const bool started = StartBus(true);
  if (!Skip.empty()) GTEST_SKIP() << Skip;
  ASSERT_TRUE(started);
  StartWatcher();
  ASSERT_EQ(Watcher->Current(), Reading(NoPreference, std::nullopt, FromPortal));

  auto begin = TClock::now();
  Bus->SetColorScheme("prefer-dark");
  EXPECT_EQ(NextChange(), Reading(PreferDark, std::nullopt, FromPortal));
  RecordProperty("DarkAfterMs", std::to_string(Milliseconds(TClock::now() - begin)));
  EXPECT_EQ(Watcher->Current(), Reading(PreferDark, std::nullopt, FromPortal));

  Bus->SetColorScheme("default");
  EXPECT_EQ(NextChange(), Reading(NoPreference, std::nullopt, FromPortal));
  Bus->SetColorScheme("prefer-light");
  EXPECT_EQ(NextChange(), Reading(PreferLight, std::nullopt, FromPortal));
  Settle();
  EXPECT_EQ(Changes.size(), 3u) << "each change is reported once";
  EXPECT_EQ(Watcher->Current(), Reading(PreferLight, std::nullopt, FromPortal));
}

// ---------------------------------------------------------------------------
// The stand-in service: accent colours, values out of range or of the wrong
// type, and the older interface without ReadOne

struct TServedValues {
  const char* Name;
  bool ReadOnly;            // the service has Read only, not ReadOne
  const char* ColorScheme;  // GVariant text; nullptr: not served
  const char* Accent;       // GVariant text; nullptr: not served
  TColorSchemePreference ExpectedScheme;
  std::optional<TColor> ExpectedAccent;
};
void PrintTo(const TServedValues& Row, std::ostream* Out) { *Out << Row.Name; }

class AppearanceFromStandIn : public AppearanceWatcher, public ::testing::WithParamInterface<TServedValues> {};

TEST_P(AppearanceFromStandIn, TakesWhatIsValid) {
  const TServedValues& row = GetParam();
  const bool started = StartBus(false);
  if (!Skip.empty()) GTEST_SKIP() << Skip;
  ASSERT_TRUE(started);
  TStandInOptions options;
  options.ReadOnly = row.ReadOnly;
  if (row.ColorScheme) options.Initial.emplace_back("color-scheme", row.ColorScheme);
  if (row.Accent) options.Initial.emplace_back("accent-color", row.Accent);
  ASSERT_TRUE(Bus->StartStandIn(options));
  StartWatcher();
  EXPECT_EQ(Watcher->Current(), Reading(row.ExpectedScheme, row.ExpectedAccent, FromPortal));
  // An older service is asked with ReadOne once; after "unknown method" it
  // is asked with Read only.
  EXPECT_EQ(Bus->StandInCalls(), row.ReadOnly
                                      ? "ReadOne color-scheme\nRead color-scheme\nRead accent-color\n"
                                      : "ReadOne color-scheme\nReadOne accent-color\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AppearanceFromStandIn,
    ::testing::Values(
        // Red in the low byte: 0.2 → 0x33, 0.4 → 0x66, 0.6 → 0x99.
        TServedValues{"DarkWithAccent", false, "uint32 1", "(0.2, 0.4, 0.6)", PreferDark, 0x996633},
        TServedValues{"LightWithAccentThroughRead", true, "uint32 2", "(1.0, 0.0, 0.5)", PreferLight, 0x8000FF},
        TServedValues{"NoAccentServed", false, "uint32 2", nullptr, PreferLight, std::nullopt},
        TServedValues{"AccentAboveRange", false, "uint32 1", "(1.5, 0.0, 0.0)", PreferDark, std::nullopt},
        TServedValues{"AccentUnsetMarker", true, "uint32 0", "(-1.0, -1.0, -1.0)", NoPreference, std::nullopt},
        TServedValues{"AccentOfAnotherType", false, "uint32 1", "(0.2, 0.4)", PreferDark, std::nullopt},
        TServedValues{"AccentInAnExtraVariant", false, "uint32 1", "<(0.0, 0.0, 1.0)>", PreferDark, 0xFF0000},
        TServedValues{"UnknownSchemeNumber", false, "uint32 7", "(0.0, 1.0, 0.0)", NoPreference, 0x00FF00},
        TServedValues{"SchemeOfAnotherType", false, "'prefer-dark'", nullptr, NoPreference, std::nullopt}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(AppearanceWatcher, StandInChangesArriveLive) {
  const bool started = StartBus(false);
  if (!Skip.empty()) GTEST_SKIP() << Skip;
  ASSERT_TRUE(started);
  TStandInOptions options;
  options.Initial = {{"color-scheme", "uint32 1"}, {"accent-color", "(0.2, 0.4, 0.6)"}};
  ASSERT_TRUE(Bus->StartStandIn(options));
  StartWatcher();
  ASSERT_EQ(Watcher->Current(), Reading(PreferDark, 0x996633, FromPortal));

  Bus->StandIn("set accent-color (1.0, 0.5, 0.0)");
  EXPECT_EQ(NextChange(), Reading(PreferDark, 0x0080FF, FromPortal));
  Bus->StandIn("set color-scheme uint32 2");
  EXPECT_EQ(NextChange(), Reading(PreferLight, 0x0080FF, FromPortal));
  Bus->StandIn("set accent-color (-1.0, -1.0, -1.0)");
  EXPECT_EQ(NextChange(), Reading(PreferLight, std::nullopt, FromPortal));
  // Nothing the program sees changes: another unset marker, a key it does
  // not follow.
  Bus->StandIn("set accent-color (2.0, 0.0, 0.0)");
  Bus->StandIn("set contrast uint32 1");
  Bus->StandIn("set color-scheme uint32 0");
  EXPECT_EQ(NextChange(), Reading(NoPreference, std::nullopt, FromPortal));
  Settle();
  EXPECT_EQ(Changes.size(), 4u);
  // Changes come with the signal; the service is not asked again.
  EXPECT_EQ(Bus->StandInCalls(), "ReadOne color-scheme\nReadOne accent-color\n");
}

TEST_F(AppearanceWatcher, NoChangeIsReportedAfterDestruction) {
  const bool started = StartBus(false);
  if (!Skip.empty()) GTEST_SKIP() << Skip;
  ASSERT_TRUE(started);
  ASSERT_TRUE(Bus->StartStandIn({.Initial = {{"color-scheme", "uint32 0"}}}));
  StartWatcher();
  Bus->StandIn("set color-scheme uint32 1");
  // Long enough for the change to be posted to the main thread, which does
  // not handle it before the watcher is gone.
  std::this_thread::sleep_for(300ms);
  const auto begin = TClock::now();
  Watcher.reset();
  EXPECT_LT(Milliseconds(TClock::now() - begin), 500);
  Settle();
  EXPECT_TRUE(Changes.empty());
}

TEST_F(AppearanceWatcher, StoppingWithACallInFlightTakesNoReadingOnTheWay) {
  const bool started = StartBus(false);
  if (!Skip.empty()) GTEST_SKIP() << Skip;
  ASSERT_TRUE(started);
  Bus->SetColorScheme("prefer-dark");
  TStandInOptions hung;
  hung.Hang = true;
  ASSERT_TRUE(Bus->StartStandIn(hung));
  // The worker itself, below the watcher, which hides what it publishes once
  // stopping has begun.
  std::atomic<bool> stopping = false;
  std::atomic<int> whileStopping = 0;
  auto worker = std::make_unique<TAppearanceWorker>([&](const TDesktopAppearance&) {
    if (stopping) ++whileStopping;
  });
  // The question reached the service, which never answers it.
  const auto deadline = TClock::now() + 2s;
  while (Bus->StandInCalls().find("color-scheme") == std::string::npos && TClock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_NE(Bus->StandInCalls().find("color-scheme"), std::string::npos);
  stopping = true;
  worker.reset();
  // The cancelled question is no failure of the service: nothing falls back
  // to the settings store, and no reading is made up on the way out.
  EXPECT_EQ(whileStopping, 0);
}

TEST_F(AppearanceWatcher, HandlerMayDestroyTheWatcher) {
  const bool started = StartBus(false);
  if (!Skip.empty()) GTEST_SKIP() << Skip;
  ASSERT_TRUE(started);
  ASSERT_TRUE(Bus->StartStandIn({.Initial = {{"color-scheme", "uint32 0"}}}));
  int calls = 0;
  Watcher = TDesktopAppearanceWatcher::Start([&](const TDesktopAppearance&) {
    ++calls;
    Watcher.reset();
  });
  Bus->StandIn("set color-scheme uint32 1");
  Bus->StandIn("set color-scheme uint32 2");
  std::this_thread::sleep_for(300ms);
  Settle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Watcher, nullptr);
}

// ---------------------------------------------------------------------------
// In a process of its own: what depends on process-wide state (the settings
// store a process opens once) or needs no bus at all

class AppearanceInOwnProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = TSessionBus::MissingTools(false); !missing.empty()) GTEST_SKIP() << missing;
    Bus = std::make_unique<TSessionBus>();
    ASSERT_TRUE(Bus->Start());
  }
  void TearDown() override {
    // A probe still running is stopped before the bus.
    Probe.reset();
    Bus.reset();
  }

  bool StartProbe(const std::vector<std::string>& Overrides = {}, const std::vector<std::string>& Remove = {}) {
    Probe = std::make_unique<TAppearanceProbe>();
    if (!Probe->Start(Bus->Environment(Overrides, Remove), Bus->Directory() + "/probe.err")) return false;
    RecordProperty("StartMs", std::to_string(Probe->StartMs()));
    return true;
  }

  // Ends the probe, which must exit cleanly (no leak) and quickly, and must
  // have written nothing to standard error.
  void FinishProbe() {
    EXPECT_EQ(Probe->Finish(), 0) << Probe->Errors();
    EXPECT_GE(Probe->StopMs(), 0);
    EXPECT_LT(Probe->StopMs(), 1500);
    RecordProperty("StopMs", std::to_string(Probe->StopMs()));
    EXPECT_EQ(Probe->Errors(), "");
  }

  std::unique_ptr<TSessionBus> Bus;
  std::unique_ptr<TAppearanceProbe> Probe;
};

struct TNoBusCase {
  const char* Name;
  const char* Stored;  // in the settings store; nullptr: the store's schemas are not installed
  TDesktopAppearance Expected;
  const char* Backend = nullptr;  // the settings library's backend; nullptr: the fixture's keyfile
};
void PrintTo(const TNoBusCase& Row, std::ostream* Out) { *Out << Row.Name; }

class AppearanceWithoutSessionBus : public AppearanceInOwnProcess, public ::testing::WithParamInterface<TNoBusCase> {};

TEST_P(AppearanceWithoutSessionBus, ReadsQuicklyAndQuietly) {
  std::vector<std::string> overrides;
  if (GetParam().Stored)
    Bus->SetColorScheme(GetParam().Stored);
  else
    overrides.push_back("XDG_DATA_DIRS=" + Bus->Directory() + "/data");  // no schemas there
  if (GetParam().Backend) overrides.push_back(std::string("GSETTINGS_BACKEND=") + GetParam().Backend);
  // No address, no display to start a bus for, and no bus socket in the
  // runtime folder.
  ASSERT_TRUE(StartProbe(overrides, {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"}));
  EXPECT_EQ(Probe->First(), GetParam().Expected);
  EXPECT_LT(Probe->StartMs(), 250);
  FinishProbe();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AppearanceWithoutSessionBus,
    ::testing::Values(TNoBusCase{"NoSettingsStore", nullptr, {}},
                      TNoBusCase{"SettingsStoreSaysLight", "prefer-light",
                                 Reading(PreferLight, std::nullopt, FromStore)},
                      // Settings kept only in memory are the schema's defaults, not the user's choice.
                      TNoBusCase{"SettingsOnlyInMemory", "prefer-dark", {}, "memory"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(AppearanceInOwnProcess, SettingsStoreIsFollowedWithoutPortal) {
  Bus->SetColorScheme("prefer-dark");
  ASSERT_TRUE(StartProbe());
  EXPECT_EQ(Probe->First(), Reading(PreferDark, std::nullopt, FromStore));
  EXPECT_LT(Probe->StartMs(), StartBudgetMs);
  Bus->SetColorScheme("prefer-light");
  EXPECT_EQ(Probe->NextChange(ChangeTimeout), Reading(PreferLight, std::nullopt, FromStore));
  Bus->SetColorScheme("default");
  EXPECT_EQ(Probe->NextChange(ChangeTimeout), Reading(NoPreference, std::nullopt, FromStore));
  FinishProbe();
}

TEST_F(AppearanceInOwnProcess, PortalStartedLaterTakesOver) {
  Bus->SetColorScheme("prefer-light");
  ASSERT_TRUE(StartProbe());
  ASSERT_EQ(Probe->First(), Reading(PreferLight, std::nullopt, FromStore));
  ASSERT_TRUE(Bus->StartStandIn({.Initial = {{"color-scheme", "uint32 1"}, {"accent-color", "(0.0, 0.0, 1.0)"}}}));
  EXPECT_EQ(Probe->NextChange(ChangeTimeout), Reading(PreferDark, 0xFF0000, FromPortal));
  // Once the portal speaks, the store is no longer followed.
  Bus->SetColorScheme("default");
  EXPECT_EQ(Probe->NextChange(1s), std::nullopt);
  FinishProbe();
}

TEST_F(AppearanceInOwnProcess, PortalThatEndsHandsBackToTheStore) {
  Bus->SetColorScheme("prefer-light");
  ASSERT_TRUE(Bus->StartStandIn({.Initial = {{"color-scheme", "uint32 1"}}}));
  ASSERT_TRUE(StartProbe());
  ASSERT_EQ(Probe->First(), Reading(PreferDark, std::nullopt, FromPortal));
  Bus->StopService();
  EXPECT_EQ(Probe->NextChange(ChangeTimeout), Reading(PreferLight, std::nullopt, FromStore));
  // And back when a service comes again.
  ASSERT_TRUE(Bus->StartStandIn({.Initial = {{"color-scheme", "uint32 2"}, {"accent-color", "(1.0, 1.0, 1.0)"}}}));
  EXPECT_EQ(Probe->NextChange(ChangeTimeout), Reading(PreferLight, 0xFFFFFF, FromPortal));
  FinishProbe();
}

TEST_F(AppearanceInOwnProcess, BusThatEndsHandsBackToTheStore) {
  Bus->SetColorScheme("prefer-light");
  ASSERT_TRUE(Bus->StartStandIn({.Initial = {{"color-scheme", "uint32 1"}}}));
  ASSERT_TRUE(StartProbe());
  ASSERT_EQ(Probe->First(), Reading(PreferDark, std::nullopt, FromPortal));
  Bus->StopBus();
  EXPECT_EQ(Probe->NextChange(ChangeTimeout), Reading(PreferLight, std::nullopt, FromStore));
  FinishProbe();
}

TEST_F(AppearanceInOwnProcess, PortalThatNeverAnswersDoesNotHoldUpStart) {
  Bus->SetColorScheme("prefer-dark");
  TStandInOptions hung;
  hung.Hang = true;
  ASSERT_TRUE(Bus->StartStandIn(hung));
  ASSERT_TRUE(StartProbe());
  EXPECT_EQ(Probe->First(), TDesktopAppearance{});
  EXPECT_LT(Probe->StartMs(), StartBudgetMs + 200);
  // After the call's time limit the store takes over.
  EXPECT_EQ(Probe->NextChange(GiveUpTimeout), Reading(PreferDark, std::nullopt, FromStore));
  FinishProbe();
}

TEST_F(AppearanceInOwnProcess, HungBusDoesNotHoldUpStart) {
  Bus->SetColorScheme("prefer-dark");
  Bus->Freeze();
  ASSERT_TRUE(StartProbe());
  EXPECT_EQ(Probe->First(), TDesktopAppearance{});
  EXPECT_LT(Probe->StartMs(), StartBudgetMs + 200);
  EXPECT_EQ(Probe->NextChange(GiveUpTimeout), Reading(PreferDark, std::nullopt, FromStore));
  FinishProbe();
}

TEST_F(AppearanceInOwnProcess, StopsPromptlyWhileTheBusHangs) {
  Bus->Freeze();
  ASSERT_TRUE(StartProbe());
  // Still connecting: stopping cancels that.
  FinishProbe();
  EXPECT_LT(Probe->StopMs(), 300);
}

}  // namespace
