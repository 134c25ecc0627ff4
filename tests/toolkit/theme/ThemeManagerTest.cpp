// The theme manager: how it reads the user's settings, when it publishes a
// change, and how the change reaches the open windows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/os/Registry.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

constexpr const char* PersonalizeKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const char* DwmKey = "Software\\Microsoft\\Windows\\DWM";

// Packs red into the low byte, green into the next and blue into the third, so RGB(28, 43, 196) is
// 0xC42B1C.
constexpr TColor RGB(int R, int G, int B) { return R | (G << 8) | (B << 16); }

// A window that counts the theme updates it is asked for and, like the
// toolkit's window, answers the desktop's accent broadcast.
class TThemedForm : public TForm, public FXControl {
 public:
  using TForm::TForm;
  bool IsContainer() override { return true; }
  void UpdateTheme(bool UpdateChildren) override {
    ++Updates;
    // Records the flag at the moment of the call, so a test can check that the manager changed the
    // flag before it told the windows.
    SeenDark = ThemeManager().DarkTheme();
    if (OnUpdate) OnUpdate();
  }
  TColor Background() override { return Color(); }
  // Hands the broadcast to the manager first. The manager may run, put off or skip its settings
  // update. The window then re-themes itself in every case.
  void ColorizationChanged() override {
    ThemeManager().MeasuredUpdateSettings();
    UpdateTheme(true);
  }

  int Updates = 0;
  bool SeenDark = false;
  std::function<void()> OnUpdate;
};

class ThemeManagerTest : public ::testing::Test {
 public:
  // The manual clock replaces the application's clock, so timers fire only when a test advances
  // it. The in-memory store replaces the registry store, and the previous store is kept to be put
  // back afterwards.
  void SetUp() override {
    SetHost(std::make_unique<THeadlessHost>());
    Application().SetClock(&Clock);
    Store = TRegistryStore::InMemory();
    PreviousStore = RegistryStore();
    SetRegistryStore(Store);
    ::unsetenv("UI_STYLE");
  }
  // Drops the manager and the windows, runs the pending messages, then puts back the host, the
  // clock and the registry store saved in SetUp.
  void TearDown() override {
    SetThemeManager(nullptr);
    Forms.clear();
    Application().ProcessMessages();
    SetHost(nullptr);
    Application().SetClock(nullptr);
    SetRegistryStore(PreviousStore);
  }

  // Writes the user's setting as the desktop bridge does (nothing when unset).
  void SetUserValue(const char* Key, const char* Name, std::optional<TRegValue> Value) {
    // An empty optional writes no value at all. The "missing" rows rely on this.
    Store->SetSessionValue(Key, Name, std::move(Value));
  }
  void SetLightTheme(std::optional<uint32_t> Value) {
    SetUserValue(PersonalizeKey, "AppsUseLightTheme",
                 Value ? std::optional<TRegValue>(TRegValue::DWord(*Value)) : std::nullopt);
  }
  void SetAccent(std::optional<uint32_t> Value) {
    SetUserValue(DwmKey, "AccentColor", Value ? std::optional<TRegValue>(TRegValue::DWord(*Value)) : std::nullopt);
  }

  // Creates and installs the manager only on the first call. Settings written before that call are
  // the ones the new manager starts from. Tests with rows clear Created so that each row gets a
  // fresh manager.
  FXThemeManager& Manager() {
    if (!Created) {
      SetThemeManager(std::make_unique<FXThemeManager>());
      Created = true;
    }
    return ThemeManager();
  }

  TThemedForm* MakeForm() {
    Forms.push_back(std::make_unique<TThemedForm>(nullptr));
    return Forms.back().get();
  }

  // Sums only the windows still held. A window freed by a test's callback no longer counts.
  int TotalUpdates() const {
    int n = 0;
    for (const auto& f : Forms) n += f->Updates;
    return n;
  }

  // The clock starts at a large time, so "a second since the last update" never depends on a start
  // at zero.
  TManualClock Clock{1'000'000};
  std::shared_ptr<TRegistryStore> Store;
  std::shared_ptr<TRegistryStore> PreviousStore;
  std::vector<std::unique_ptr<TThemedForm>> Forms;
  bool Created = false;
};

// --- Reading the user's settings ---------------------------------------------------

TEST_F(ThemeManagerTest, TheLightThemeSettingDecidesTheDarkFlag) {
  struct Row {
    const char* Name;
    std::function<void(ThemeManagerTest&)> Setup;
    bool Dark;
  };
  // Only a stored 32-bit 1 means light. Any other 32-bit number means dark, e.g. 2. A missing key,
  // a missing value, text or a 64-bit number all fall back to light.
  const Row rows[] = {
      {"0 is dark", [](ThemeManagerTest& T) { T.SetLightTheme(0); }, true},
      {"1 is light", [](ThemeManagerTest& T) { T.SetLightTheme(1); }, false},
      {"2 is dark too", [](ThemeManagerTest& T) { T.SetLightTheme(2); }, true},
      {"missing key is light", [](ThemeManagerTest&) {}, false},
      {"missing value is light",
       [](ThemeManagerTest& T) { T.SetUserValue(PersonalizeKey, "Other", TRegValue::DWord(0)); }, false},
      {"a text is not a setting",
       [](ThemeManagerTest& T) { T.SetUserValue(PersonalizeKey, "AppsUseLightTheme", TRegValue::Text("0")); },
       false},
      {"a 64-bit number is not a setting",
       [](ThemeManagerTest& T) { T.SetUserValue(PersonalizeKey, "AppsUseLightTheme", TRegValue::QWord(0)); },
       false},
  };
  for (const Row& row : rows) {
    // A new store for every row keeps the previous row's value from leaking into this one.
    Store = TRegistryStore::InMemory();
    SetRegistryStore(Store);
    row.Setup(*this);
    EXPECT_EQ(SystemDarkTheme(), row.Dark) << row.Name;
    // Built on the stack and never installed, so it only shows that a fresh manager starts from
    // the same flag as SystemDarkTheme.
    FXThemeManager manager;
    EXPECT_EQ(manager.DarkTheme(), row.Dark) << row.Name;
  }
}

TEST_F(ThemeManagerTest, TheAccentLosesItsAlphaByteAndIsLightened) {
  struct Row {
    const char* Name;
    std::optional<TRegValue> Stored;
    TColor Read, Lightened;
  };
  // The top byte is dropped and each channel gains 50, capped at 255. For example, 0xFFC42B1C
  // reads as RGB(28, 43, 196) and lightens to RGB(78, 93, 246). The fallback 0xD77800 has red 0,
  // green 120 and blue 215, so it lightens to 50, 170 and 255.
  const Row rows[] = {
      {"opaque accent", TRegValue::DWord(0xFFC42B1C), RGB(28, 43, 196), RGB(78, 93, 246)},
      {"accent without alpha byte", TRegValue::DWord(0x00C42B1C), RGB(28, 43, 196), RGB(78, 93, 246)},
      // Kept, the byte would turn the value into a system-colour constant.
      {"half transparent accent", TRegValue::DWord(0x80C42B1C), RGB(28, 43, 196), RGB(78, 93, 246)},
      {"missing: the fallback", std::nullopt, 0xD77800, RGB(50, 170, 255)},
      {"a text: the fallback", TRegValue::Text("blue"), 0xD77800, RGB(50, 170, 255)},
      {"lightening clamps", TRegValue::DWord(0xFFF0E0D0), RGB(0xD0, 0xE0, 0xF0), RGB(255, 255, 255)},
  };
  for (const Row& row : rows) {
    Store = TRegistryStore::InMemory();
    SetRegistryStore(Store);
    SetUserValue(DwmKey, "AccentColor", row.Stored);
    EXPECT_EQ(SystemAccentColor(false), row.Read) << row.Name;
    EXPECT_EQ(SystemAccentColor(true), row.Lightened) << row.Name;
    FXThemeManager manager;
    EXPECT_EQ(manager.AccentColor(), row.Lightened) << row.Name << ": the manager asks for the lightened one";
  }
}

TEST_F(ThemeManagerTest, TheSystemColoursFollowTheThemeAndTheAccent) {
  SetLightTheme(0);
  SetAccent(0xFF102030);
  FXThemeManager& m = Manager();
  // The manager's accent is the stored one shifted by 50. The same value shows up in every set
  // below.
  const TColor accent = ShiftColor(0x102030, 50);
  EXPECT_EQ(m.AccentColor(), accent);
  EXPECT_EQ(m.SystemColor()->BackGround(), 0x202020);
  EXPECT_EQ(m.SystemColor()->ForeGround(), 0xFFFFFF);
  EXPECT_EQ(m.SystemColor()->BackGroundInterior(), 0x2B2B2B);
  EXPECT_EQ(m.SystemColor()->Accent(), accent);
  EXPECT_EQ(m.SystemColorSet()->Accent(), accent);
  EXPECT_EQ(m.SystemGrayControl()->Accent(), accent);
  EXPECT_EQ(m.SystemAccentInteractStates()->None(), accent);
  // The dark theme's primary colour is 0, and the light theme's is white.
  EXPECT_EQ(m.GetThemePrimaryColor(), 0);
  EXPECT_EQ(ThemeColor(*m.SystemColorSet(), FXColorKind::BackGroundInterior), 0x2B2B2B);
  FXColorSets plain;
  // A plain FXColorSets has no interior, so ThemeColor gives 0 for it. Its foreground still
  // follows the manager's current theme.
  EXPECT_EQ(ThemeColor(plain, FXColorKind::BackGroundInterior), 0) << "only complete sets have an interior";
  EXPECT_EQ(ThemeColor(plain, FXColorKind::Foreground), 0xFFFFFF);

  // Switching the flag by hand swaps every system set to the light colours at once. It does not
  // wait for the monitor's tick.
  m.SetDarkTheme(false);
  EXPECT_EQ(m.SystemColor()->BackGround(), 0xF3F3F3);
  EXPECT_EQ(m.SystemColor()->ForeGround(), 0x1B1B1A);
  EXPECT_EQ(m.GetThemePrimaryColor(), 0xFFFFFF);
  EXPECT_EQ(ThemeColor(plain, FXColorKind::BackGround), 0xF3F3F3);

  FXCompleteColorSet copy;
  // Copies the current light colours together with the accent into a set the caller owns.
  m.LoadColorSet(copy);
  EXPECT_EQ(copy.BackGround(), 0xF3F3F3);
  EXPECT_EQ(copy.Accent(), accent);
}

TEST_F(ThemeManagerTest, HoverAndPressOfTheAccentClampPerChannel) {
  FXThemeManager& m = Manager();
  // Hover is 25 more on every channel and press is 25 less, each clamped. With 240, hover gives
  // 265, clamped to 255, and press gives 215. With RGB(10, 200, 30), press gives 10 − 25, clamped
  // to 0.
  m.SetAccentColor(RGB(240, 240, 240));
  EXPECT_EQ(m.SystemAccentInteractStates()->None(), RGB(240, 240, 240));
  EXPECT_EQ(m.SystemAccentInteractStates()->Hover(), RGB(255, 255, 255));
  EXPECT_EQ(m.SystemAccentInteractStates()->Press(), RGB(215, 215, 215));
  m.SetAccentColor(RGB(10, 200, 30));
  EXPECT_EQ(m.SystemAccentInteractStates()->Hover(), RGB(35, 225, 55));
  EXPECT_EQ(m.SystemAccentInteractStates()->Press(), RGB(0, 175, 5));
}

TEST_F(ThemeManagerTest, FontsAreTheToolkitsOwn) {
  FXThemeManager& m = Manager();
  m.SetFormFont("Other");
  m.SetFormFontHeight(-9);
  // Reloading overwrites both the face and the height set just before it with the toolkit's fixed
  // values.
  m.LoadFontSettings();
  EXPECT_EQ(m.FormFont(), "Segoe UI");
  EXPECT_EQ(m.FormFontHeight(), -16);
  EXPECT_EQ(m.LargeFontHeight(), -20);
  // The icon font stand-in is installed by the project's setup.
  EXPECT_EQ(m.IconFont(), "Segoe Fluent Icons");
}

// --- Publishing changes -----------------------------------------------------------

TEST_F(ThemeManagerTest, TheMonitorFollowsTheUsersSettingOnlyInAutoMode) {
  struct Row {
    const char* Name;
    uint32_t SystemLight;                         // the user's setting
    std::function<void(FXThemeManager&)> Act;     // before the tick
    bool DarkBeforeTick, DarkAfterTick;
    int Updates;                                  // theme updates the one form saw in all
  };
  // Only Auto lets the tick follow the user's setting. In the second row the stored 0 means dark.
  // SetDarkTheme(false) publishes once, and the tick restores dark and publishes again, for 2
  // updates. A forced mode whose flag already matches publishes nothing.
  const Row rows[] = {
      {"no change", 1, [](FXThemeManager&) {}, false, false, 0},
      {"set against the setting is undone", 0, [](FXThemeManager& m) { m.SetDarkTheme(false); }, false, true, 2},
      {"forced dark stays", 1, [](FXThemeManager& m) { m.SetDarkThemeMode(FXDarkSetting::ForceDark); }, true, true, 1},
      {"forced light stays", 0, [](FXThemeManager& m) { m.SetDarkThemeMode(FXDarkSetting::ForceLight); }, false,
       false, 1},
      {"back to auto waits for the tick", 1,
       [](FXThemeManager& m) {
         // Going back to Auto leaves the forced flag in place. Only the next tick reads the
         // setting and publishes the change.
         m.SetDarkThemeMode(FXDarkSetting::ForceDark);
         m.SetDarkThemeMode(FXDarkSetting::Auto);
       },
       true, false, 2},
      {"forcing the same flag publishes nothing", 0,
       [](FXThemeManager& m) { m.SetDarkThemeMode(FXDarkSetting::ForceDark); }, true, true, 0},
  };
  for (const Row& row : rows) {
    // Tears down the previous row's manager, windows and store so that each row starts
    // unmonitored, with one window.
    SetThemeManager(nullptr);
    Created = false;
    Forms.clear();
    Store = TRegistryStore::InMemory();
    SetRegistryStore(Store);
    SetLightTheme(row.SystemLight);
    FXThemeManager& m = Manager();
    TThemedForm* form = MakeForm();
    row.Act(m);
    EXPECT_EQ(m.DarkTheme(), row.DarkBeforeTick) << row.Name;
    // One monitor period of 100. The extra 500 afterwards checks that later ticks find nothing new
    // to publish.
    Application().AdvanceTime(100);
    EXPECT_EQ(m.DarkTheme(), row.DarkAfterTick) << row.Name;
    Application().AdvanceTime(500);
    EXPECT_EQ(m.DarkTheme(), row.DarkAfterTick) << row.Name << ": later ticks change nothing";
    EXPECT_EQ(form->Updates, row.Updates) << row.Name;
  }
}

TEST_F(ThemeManagerTest, TheUsersChangeReachesTheWindowsWithinTheMonitorsPeriod) {
  SetLightTheme(1);
  FXThemeManager& m = Manager();
  TThemedForm* form = MakeForm();
  // Changed after the manager started, so only the monitor can notice it. At 99 nothing has
  // happened yet, and at exactly 100 the flag and the colours have changed.
  SetLightTheme(0);
  Application().AdvanceTime(99);
  EXPECT_FALSE(m.DarkTheme()) << "not before the monitor's period";
  Application().AdvanceTime(1);
  EXPECT_TRUE(m.DarkTheme());
  EXPECT_EQ(form->Updates, 1);
  EXPECT_TRUE(form->SeenDark) << "the window sees the new flag when told";
  EXPECT_EQ(m.SystemColor()->BackGround(), 0x202020);
}

TEST_F(ThemeManagerTest, AChosenAccentStaysUntilAutoAccentIsOnAgain) {
  SetAccent(0xFF000010);
  FXThemeManager& m = Manager();
  EXPECT_TRUE(m.AutoAccentColor());
  // Setting an accent by hand switches automatic accent off. A later settings update keeps the
  // chosen colour instead of reading the store.
  m.SetAccentColor(RGB(1, 2, 3));
  EXPECT_FALSE(m.AutoAccentColor());
  SetAccent(0xFF000020);
  m.UpdateSettings();
  EXPECT_EQ(m.AccentColor(), RGB(1, 2, 3));
  EXPECT_EQ(m.SystemColor()->Accent(), RGB(1, 2, 3));
  // Turning automatic accent back on reads the store at once. 0xFF000020 gives red 0x20, which
  // lightens to 0x20 + 50, with green and blue at 50.
  m.SetAutoAccentColor(true);
  EXPECT_EQ(m.AccentColor(), RGB(0x20 + 50, 50, 50));
}

TEST_F(ThemeManagerTest, AccentBroadcastsUpdateTheSettingsAtMostOnceASecond) {
  FXThemeManager& m = Manager();
  TThemedForm* a = MakeForm();
  TThemedForm* b = MakeForm();
  // Moves past the first second after the manager started. The manager's start counts as an
  // update, and broadcasts inside that second would otherwise be put off.
  Application().AdvanceTime(1000);
  SetAccent(0xFF0000FF);

  // The first broadcast: every window is told, and the receiver re-themes itself once more.
  Screen().NotifyColorizationChanged();
  // The stored 0xFF0000FF puts 255 in red and 0 elsewhere. After lightening this gives RGB(255,
  // 50, 50).
  const TColor red = RGB(255, 50, 50);
  EXPECT_EQ(m.AccentColor(), red);
  const int afterFirst = a->Updates + b->Updates;
  EXPECT_EQ(afterFirst, 4) << "each window: once by the manager, once on its own";
  const int64_t firstUpdate = m.LastUpdate();

  // Two more within the second: no settings update yet, but each window still re-themes itself.
  SetAccent(0xFF00FF00);
  // At +300 and +600 the broadcasts fall inside the second. The settings are not read, but each of
  // the two windows still calls UpdateTheme itself, giving 2 × 2 more updates.
  Application().AdvanceTime(300);
  Screen().NotifyColorizationChanged();
  SetAccent(0xFFFF0000);
  Application().AdvanceTime(300);
  Screen().NotifyColorizationChanged();
  EXPECT_EQ(m.AccentColor(), red);
  EXPECT_EQ(a->Updates + b->Updates, afterFirst + 4);

  // The last accent is not lost: once the second is over, one update brings it.
  Application().AdvanceTime(399);
  EXPECT_EQ(m.AccentColor(), red);
  // The put-off update runs exactly one second after the first. It reads the last stored accent,
  // 0xFFFF0000, which lightens to RGB(50, 50, 255). Two put-off broadcasts still lead to a single
  // update.
  Application().AdvanceTime(1);
  EXPECT_EQ(m.AccentColor(), RGB(50, 50, 255));
  EXPECT_EQ(m.LastUpdate(), firstUpdate + 1000);
  EXPECT_EQ(a->Updates + b->Updates, afterFirst + 6) << "one more update, for every window";
  Application().AdvanceTime(5000);
  EXPECT_EQ(a->Updates + b->Updates, afterFirst + 6) << "and only one";
}

TEST_F(ThemeManagerTest, AnUpdateMeanwhileMakesTheDeferredOneNeedless) {
  FXThemeManager& m = Manager();
  TThemedForm* form = MakeForm();
  SetAccent(0xFF0000FF);
  // The manager's own start counts as the last update, so this broadcast is put off. Only the
  // window's own UpdateTheme runs.
  Screen().NotifyColorizationChanged();  // within a second of the manager's start: put off
  EXPECT_EQ(form->Updates, 1);
  EXPECT_NE(m.AccentColor(), RGB(255, 50, 50));
  SetLightTheme(0);
  // The monitor's settings update reads the accent along with the theme flag. The put-off update
  // then has nothing left to do and publishes nothing later.
  Application().AdvanceTime(100);  // the monitor's update reads the accent too
  EXPECT_EQ(form->Updates, 2);
  EXPECT_EQ(m.AccentColor(), RGB(255, 50, 50));
  Application().AdvanceTime(2000);
  EXPECT_EQ(form->Updates, 2);
  EXPECT_TRUE(m.DarkTheme());
}

TEST_F(ThemeManagerTest, NotifyReachesOnlyThemedFormsAndSurvivesAFormFreedMeanwhile) {
  FXThemeManager& m = Manager();
  TThemedForm* first = MakeForm();
  // A plain TForm is not an FXControl. It is on the screen's list but never gets UpdateTheme.
  auto plain = std::make_unique<TForm>(nullptr);
  TThemedForm* second = MakeForm();
  TThemedForm* third = MakeForm();
  // The first window's update frees the second.
  first->OnUpdate = [&] {
    for (auto& f : Forms)
      if (f.get() == second) f.reset();
  };
  m.NotifyUpdate();
  EXPECT_EQ(first->Updates, 1);
  EXPECT_EQ(third->Updates, 1);
}

TEST_F(ThemeManagerTest, AFormFreedDuringNotifyMakesNoLaterFormMissTheUpdate) {
  FXThemeManager& m = Manager();
  TThemedForm* first = MakeForm();
  TThemedForm* second = MakeForm();
  TThemedForm* third = MakeForm();
  // The second window's update frees the first, which moves every later
  // window one place up the screen's list.
  second->OnUpdate = [&] {
    for (auto& f : Forms)
      if (f.get() == first) f.reset();
  };
  m.NotifyUpdate();
  EXPECT_EQ(second->Updates, 1);
  EXPECT_EQ(third->Updates, 1) << "a window missed the theme change";
}

TEST_F(ThemeManagerTest, OneBroadcastToManyWindowsIsOneSettingsUpdate) {
  FXThemeManager& m = Manager();
  TThemedForm* a = MakeForm();
  TThemedForm* b = MakeForm();
  TThemedForm* c = MakeForm();
  Application().AdvanceTime(1000);
  SetAccent(0xFF0000FF);
  // Every window passes the one broadcast on to the manager; the first runs
  // the update, which already reads the new accent.
  Screen().NotifyColorizationChanged();
  EXPECT_EQ(m.AccentColor(), RGB(255, 50, 50));
  const int64_t updated = m.LastUpdate();
  // Three windows, two updates each: one through the manager and one from the window itself.
  EXPECT_EQ(a->Updates + b->Updates + c->Updates, 6) << "each window: once by the manager, once on its own";
  Application().AdvanceTime(3000);
  EXPECT_EQ(m.LastUpdate(), updated) << "nothing new came, yet the settings were updated again";
  EXPECT_EQ(a->Updates + b->Updates + c->Updates, 6);
}

TEST_F(ThemeManagerTest, TheDesignersStyleHasNoMonitor) {
  ::setenv("UI_STYLE", "Mountain_Mist", 1);
  SetLightTheme(0);
  FXThemeManager& m = Manager();
  EXPECT_TRUE(m.Designing());
  EXPECT_FALSE(m.DarkTheme()) << "the designer starts light whatever the setting";
  // With no monitor, the stored dark setting is never read, even after a full second of ticks.
  EXPECT_FALSE(m.Monitoring());
  Application().AdvanceTime(1000);
  EXPECT_FALSE(m.DarkTheme());
  ::unsetenv("UI_STYLE");
}

}  // namespace
