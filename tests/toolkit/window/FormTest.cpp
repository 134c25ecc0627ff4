// The toolkit's window on the headless host: construction and the title bar
// it switches on, the theme change (at once while hidden, a six-step fade
// while shown, stepped on a manual clock), the title bar's colours, the
// re-theming of what the window owns, the smoke overlay, full-screen mode,
// translucency, the desktop's accent broadcast, and a stored window.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Clock.h"
#include "platform/core/FormWriter.h"
#include "platform/core/Guard.h"
#include "platform/core/Thread.h"
#include "platform/os/Registry.h"
#include "platform/ui/ApplicationHints.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/TitleBarPanel.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/TooltipDark.h"
#include "toolkit/controls/TooltipLight.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/theme/ThemeManager.h"
#include "toolkit/window/Form.h"
#include "toolkit/window/SmokeOverlay.h"

namespace {

// The settings registry with the operating system's version as the system
// reports it; no version at all when Major is negative.
std::shared_ptr<TRegistryStore> StoreWithVersion(int Major, int Minor) {
  // An empty machine description; when Major is negative no version key is made at all, and the
  // title bar table expects such a system to be treated like a modern one.
  TRegistrySystemInfo info;
  if (Major >= 0) {
    // Both numbers are written as 32-bit DWORD values under the key that Make creates; the cases
    // use 6.1, 6.0, 5.1 and 10.0.
    TRegKey& key = info.Machine.Make("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    key.SetValue("CurrentMajorVersionNumber", TRegValue::DWord(static_cast<uint32_t>(Major)));
    key.SetValue("CurrentMinorVersionNumber", TRegValue::DWord(static_cast<uint32_t>(Minor)));
  }
  // The description is moved into a store held only in memory, so nothing a test writes reaches a
  // real registry.
  return TRegistryStore::InMemory(std::move(info));
}

// A component with the theme interface that writes what it is told into a
// journal, and may free another component (or the window) when re-themed.
class TThemeProbe : public TComponent, public FXControl {
 public:
  // The name set here is the word each UpdateTheme writes into the journal, so a row can check
  // which probes were reached and in what order.
  TThemeProbe(TComponent* AOwner, std::string* AJournal, const std::string& AName)
      : TComponent(AOwner), Journal(AJournal) {
    SetName(AName);
  }
  // Borrowed, not owned: the string must outlive every call to UpdateTheme, and the tests keep it
  // on the stack around the window that owns the probe.
  std::string* Journal;
  // Runs after the journal entry is written, so a probe whose handler frees another component or
  // the whole window still leaves its own entry behind.
  std::function<void()> OnTheme;

  bool IsContainer() override { return false; }
  // The entry is the name followed by "+ " when children are to be re-themed and "- " otherwise,
  // for example "A+ ".
  void UpdateTheme(bool UpdateChildren) override {
    *Journal += Name() + (UpdateChildren ? "+ " : "- ");
    if (OnTheme) OnTheme();
  }
  TColor Background() override { return clNone; }
};

// A control with the theme interface, for components that lie deeper in
// the window than its direct children.
class TThemedControlProbe : public TCustomControl, public FXControl {
 public:
  // Owner and parent are separate: the window owns the probe while a plain panel parents it, so it
  // can be reached only by walking what the window owns, not its direct controls.
  TThemedControlProbe(TComponent* AOwner, TWinControl* AParent, std::string* AJournal, const std::string& AName)
      : TCustomControl(AOwner), Journal(AJournal) {
    SetName(AName);
    SetParent(AParent);
  }
  std::string* Journal;

  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override { *Journal += Name() + (UpdateChildren ? "+ " : "- "); }
  TColor Background() override { return clNone; }
};

// Each test gets a manual clock, a registry store that reports version 6.1, and a theme manager
// made on that clock; windows placed in Forms are freed with the test.
class FormTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    // A modern system unless a test says otherwise; ThemedUITest puts the
    // previous store back.
    SetRegistryStore(StoreWithVersion(6, 1));
    // Every animation here sleeps on this clock, so time passes only when a test calls Advance,
    // Set or Wake.
    Application().SetClock(&Clock);
    // A manager made on this clock, so that its last update is in its time.
    SetThemeManager(std::make_unique<FXThemeManager>());
  }
  // Animations run to their end before the base teardown frees the windows, and the clock is
  // detached only afterwards, so no step is left sleeping on a clock that has gone.
  void TearDown() override {
    FinishAnimations();
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
  }

  // A themed window of that client size at (100, 100), freed with the test.
  FXForm* MakeWindow(int Width = 300, int Height = 200) {
    auto* form = NewForm<FXForm>(nullptr);
    Forms.emplace_back(form);
    // Later tests rely on this default: with 300 by 200 the bounds rectangle is {100, 100, 400,
    // 300}.
    form->SetBounds(100, 100, Width, Height);
    return form;
  }
  // A fresh window for one row of a table: the previous ones are freed.
  FXForm* FreshWindow() {
    // Any running fade is finished first, so that no animation step touches a window that
    // Forms.clear() is about to free.
    FinishAnimations();
    Forms.clear();
    return MakeWindow();
  }

  // Serves the animations' callbacks until one sleeps between two steps or
  // all have ended.
  void ServeStep() {
    // Messages are handled until an animation sleeps on the manual clock between two steps or no
    // animation thread is left; if neither happens within the 5000 limit, the test fails at this
    // point.
    ASSERT_TRUE(Application().ProcessUntil(
        [&] { return Clock.PendingSleepers() > 0 || TThread::ActiveCount() == 0; }, 5000))
        << "the animation neither slept nor ended";
  }
  void Wake() {
    // The clock jumps straight to the earliest wake time, so each recorded step falls on an exact
    // multiple of its interval, for example 0, 33, 66 ms and so on for the theme fade.
    if (auto wake = Clock.NextWake()) Clock.Set(*wake);
  }
  void FinishAnimations() {
    // Serving and waking alternate until every animation thread has ended; the final
    // ProcessMessages then handles whatever messages remain after the last thread is gone.
    while (TThread::ActiveCount() > 0) {
      ServeStep();
      Wake();
    }
    Application().ProcessMessages();
  }

  // Read at the time of each call from the manager installed in SetUp, so they always match the
  // colours that this manager hands out.
  static TColor LightBack() { return ThemeManager().SystemColorSet()->LightBackGround(); }
  static TColor LightFore() { return ThemeManager().SystemColorSet()->LightForeGround(); }
  static TColor DarkBack() { return ThemeManager().SystemColorSet()->DarkBackGround(); }
  static TColor DarkFore() { return ThemeManager().SystemColorSet()->DarkForeGround(); }

  TManualClock Clock;
};

// ---- Construction and the title bar ---------------------------------------------------

TEST_F(FormTest, ANewWindowIsTranslucentThemedAndReadyBeforeOnCreate) {
  bool initialisedAtCreate = false;
  // Made with new rather than NewForm so that OnCreate is in place before AfterConstruction runs
  // it.
  auto* form = new FXForm(nullptr);
  Forms.emplace_back(form);
  form->OnCreate = [&](TObject*) {
    // The creation handler sees a window InitForm has set up.
    initialisedAtCreate = form->TitleBarPanel() != nullptr && form->Color() == LightBack() && form->AlphaBlend();
  };
  form->AfterConstruction();

  EXPECT_TRUE(initialisedAtCreate);
  EXPECT_TRUE(form->MicaEffect());
  EXPECT_TRUE(form->AlphaBlend());
  // A new window has Mica on, and Mica means alpha blending at 251, as the Mica test checks for
  // both settings.
  EXPECT_EQ(form->AlphaBlendValue(), 251);
  EXPECT_FALSE(form->SmokeEffect());
  EXPECT_TRUE(form->AllowThemeChangeAnimation());
  EXPECT_FALSE(form->FullScreen());
  EXPECT_FALSE(form->CustomColors()->Enabled());
  EXPECT_EQ(form->Font()->Name(), ThemeManager().FormFont());
  EXPECT_EQ(form->Font()->Height(), -16);
  EXPECT_EQ(form->Font()->Color(), LightFore());
  EXPECT_EQ(form->Background(), LightBack());
  ASSERT_NE(form->SmokeOverlay(), nullptr);
  EXPECT_FALSE(form->SmokeOverlay()->Visible());
  EXPECT_EQ(form->SmokeOverlay()->Owner(), nullptr) << "the overlay is no part of the stored layout";
  EXPECT_EQ(form->SmokeOverlay()->Parent(), form);
  EXPECT_NE(GetClass("FXForm"), nullptr) << "stored forms can name the class";
}

TEST_F(FormTest, TheFirstShowSwitchesTheTitleBarOnOnAModernSystemOnly) {
  struct Case {
    const char* name;
    int major, minor;
    int storedPanelHeight;  // a title bar panel of the window's own; 0: none
    bool titleBar;
    int height;
  } cases[] = {
      {"a modern system", 6, 1, 0, true, 32},
      {"exactly version 6.0", 6, 0, 0, true, 32},
      {"a system that reports no version", -1, 0, 0, true, 32},
      {"an older system", 5, 1, 0, false, 0},
      {"a panel of the window's own is used", 10, 0, 40, true, 40},
  };
  // Each row frees the earlier windows and installs its own store before building, so the version
  // check reads this row's system.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinishAnimations();
    Forms.clear();
    SetRegistryStore(StoreWithVersion(c.major, c.minor));
    // Constructed in two steps so that a panel of the window's own can be added before
    // AfterConstruction looks for one.
    auto* form = new FXForm(nullptr);
    Forms.emplace_back(form);
    TTitleBarPanel* own = nullptr;
    if (c.storedPanelHeight > 0) {
      own = new TTitleBarPanel(form);
      own->SetParent(form);
      // That panel's height of 40, rather than the default of 32, becomes the title bar's height.
      own->SetHeight(c.storedPanelHeight);
    }
    form->AfterConstruction();
    form->SetBounds(100, 100, 300, 200);
    TTitleBar* bar = form->CustomTitleBar();

    EXPECT_EQ(form->TitleBarEnabled(), c.titleBar);
    EXPECT_FALSE(bar->Enabled()) << "not before the first show";
    int panels = 0;
    // Counts title bar panels among the direct controls: one when the bar is on or the window
    // brought its own panel, none on an older system that has no panel of its own.
    for (int i = 0; i < form->ControlCount(); ++i) panels += dynamic_cast<TTitleBarPanel*>(form->Controls(i)) ? 1 : 0;
    EXPECT_EQ(panels, c.titleBar || own ? 1 : 0) << "one panel, made only when none was there";
    if (own) { EXPECT_EQ(form->TitleBarPanel(), own); }

    THeadlessWindow& window = Show(form);
    EXPECT_EQ(bar->Enabled(), c.titleBar);
    EXPECT_EQ(form->GetTitlebarHeight(), c.height);
    // On an older system there is no panel and the host frame stays, so the remaining checks about
    // the bar do not apply.
    if (!c.titleBar) {
      EXPECT_EQ(form->TitleBarPanel(), nullptr);
      EXPECT_TRUE(window.Decorated()) << "the window system's frame stays";
      continue;
    }
    EXPECT_EQ(bar->Control(), form->TitleBarPanel());
    EXPECT_FALSE(bar->SystemButtons());
    EXPECT_FALSE(bar->SystemColors());
    EXPECT_FALSE(bar->SystemHeight());
    EXPECT_EQ(bar->Height(), c.height);
    EXPECT_FALSE(window.Decorated()) << "the window draws its own title bar";
    EXPECT_EQ(bar->BackgroundColor(), LightBack()) << "the bar is coloured like the window";
    EXPECT_EQ(bar->ForegroundColor(), LightFore());
    // For a height of 32 this samples (10, 16), near the left end of the bar's vertical middle.
    EXPECT_TRUE(Near(window.Pixel(10, c.height / 2), LightBack())) << "the bar's free area";

    // Hiding and showing again changes nothing on the bar.
    form->Hide();
    bar->SetHeight(50);
    Show(form);
    EXPECT_EQ(bar->Height(), 50) << "only the first show sets the bar up";
  }
}

// ---- Theme changes ----------------------------------------------------------------------

TEST_F(FormTest, AThemeChangeThatCannotBeAnimatedTakesEffectAtOnce) {
  struct Case {
    const char* name;
    bool shown;
    bool allowAnimation;
  } cases[] = {
      {"a hidden window", false, true},
      {"a shown window without the animation", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FXForm* form = FreshWindow();
    form->SetAllowThemeChangeAnimation(c.allowAnimation);
    if (c.shown) Show(form);
    // Switching to dark on a hidden window, or with the animation off, must finish inside this
    // call, since no step is served before the checks.
    ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);

    EXPECT_FALSE(form->ThemeChangeAnimating());
    EXPECT_EQ(form->Color(), DarkBack());
    EXPECT_EQ(form->Font()->Color(), DarkFore());
    EXPECT_EQ(form->CustomTitleBar()->BackgroundColor(), DarkBack());
    EXPECT_EQ(form->CustomTitleBar()->ForegroundColor(), DarkFore());
    if (c.shown) { EXPECT_TRUE(Near(PixelAt(form, 150, 150), DarkBack())); }
    // Every row goes back to light, so that the next row's window again starts light and sees a
    // real light-to-dark change.
    ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceLight);
  }
}

TEST_F(FormTest, OnThemeChangeTellsARedrawFromANewBackground) {
  struct Case {
    const char* name;
    std::function<void(FXForm*)> change;
    FXThemeType kind;
    bool dark;
  } cases[] = {
      {"the same theme again", [](FXForm* F) { F->UpdateTheme(false); }, FXThemeType::Redraw, false},
      {"light to dark", [](FXForm*) { ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark); },
       FXThemeType::AppTheme, true},
      {"custom colours with another background",
       [](FXForm* F) {
         F->CustomColors()->SetLightBackGround(RGB(10, 200, 30));
         F->CustomColors()->SetEnabled(true);
       },
       FXThemeType::AppTheme, false},
      {"custom colours with the theme's background",
       [](FXForm* F) {
         // The custom background equals the current colour, so nothing visible changes and the
         // event reports only a Redraw; the row above it uses a different green and gets AppTheme.
         F->CustomColors()->SetLightBackGround(F->Color());
         F->CustomColors()->SetEnabled(true);
       },
       FXThemeType::Redraw, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Light is forced again for each row, because the light-to-dark row leaves the manager dark.
    ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceLight);
    FXForm* form = FreshWindow();
    std::vector<FXThemeType> kinds;
    // Starts as the opposite of the expected value, so a handler that never runs, or never sets
    // the flag, fails the check.
    bool dark = !c.dark;
    TColor accent = clNone;
    form->OnThemeChange = [&](TObject* Sender, FXThemeType Kind, bool Dark, TColor Accent) {
      EXPECT_EQ(Sender, form);
      kinds.push_back(Kind);
      dark = Dark;
      accent = Accent;
    };
    c.change(form);
    // A custom set's writes each re-theme the window; the last one counts.
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), c.kind);
    EXPECT_EQ(dark, c.dark);
    EXPECT_EQ(accent, ThemeManager().AccentColor());
    form->OnThemeChange = nullptr;  // the next row's theme reaches this window too
  }
}

TEST_F(FormTest, AShownWindowFadesToTheNewBackgroundInSixStepsWithItsTitleBar) {
  FXForm* form = MakeWindow();
  Show(form);
  const TColor from = form->Color();
  ASSERT_EQ(from, LightBack());
  const int64_t start = Clock.Now();
  ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
  EXPECT_TRUE(form->ThemeChangeAnimating());
  EXPECT_EQ(form->Color(), from) << "the first step comes from the animation";
  EXPECT_EQ(form->Font()->Color(), DarkFore()) << "the text colour does not fade";

  // 25 + 100 x progress, progress 0.165, 0.33, ... 0.99 (T = 33 ms), the
  // last value once more; then the new background itself.
  const int amounts[] = {42, 58, 75, 91, 107, 124, 124};
  std::vector<TColor> backs, bars, barTexts;
  std::vector<int64_t> times;
  // One sample is taken each time the fade sleeps or ends, so each entry is the colour left by
  // exactly one step.
  while (TThread::ActiveCount() > 0) {
    ServeStep();
    backs.push_back(form->Color());
    bars.push_back(form->CustomTitleBar()->BackgroundColor());
    barTexts.push_back(form->CustomTitleBar()->ForegroundColor());
    times.push_back(Clock.Now() - start);
    Wake();
  }
  // Six fade steps and then the final step that sets the full colour make seven samples.
  ASSERT_EQ(backs.size(), 7u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const TColor expected = BlendColors(from, DarkBack(), static_cast<uint8_t>(amounts[i]));
    EXPECT_EQ(backs[i], expected);
    EXPECT_EQ(bars[i], expected) << "the title bar takes the window's colour at every step";
    EXPECT_EQ(barTexts[i], DarkFore());
    // Steps fall at 0, 33, ... 165 ms, and the final one at 6 × 33 = 198 ms.
    EXPECT_EQ(times[i], static_cast<int64_t>(i) * 33);
  }
  EXPECT_EQ(backs[6], DarkBack()) << "the end sets the full colour";
  EXPECT_EQ(bars[6], DarkBack());
  EXPECT_EQ(times[6], 198);
  EXPECT_FALSE(form->ThemeChangeAnimating());
  EXPECT_TRUE(Near(PixelAt(form, 150, 150), DarkBack()));
  EXPECT_TRUE(Near(PixelAt(form, 10, 10), DarkBack())) << "the title bar";
}

TEST_F(FormTest, ANewThemeChangeTakesOverFromAFadeInProgress) {
  FXForm* form = MakeWindow();
  Show(form);
  ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
  // Two steps are served so that the window is caught partway, neither light nor dark, when the
  // theme is switched back.
  ServeStep();
  Wake();
  ServeStep();
  const TColor midway = form->Color();
  ASSERT_NE(midway, LightBack());
  ASSERT_NE(midway, DarkBack());
  // Back to light before the first fade has ended: the second starts from
  // where the first left the window and the first no longer touches it.
  ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceLight);
  std::vector<TColor> seen;
  // The loop wakes before it serves, because it is entered with the first fade still asleep on the
  // clock.
  while (TThread::ActiveCount() > 0) {
    Wake();
    ServeStep();
    seen.push_back(form->Color());
  }
  EXPECT_EQ(form->Color(), LightBack());
  EXPECT_EQ(form->CustomTitleBar()->BackgroundColor(), LightBack());
  // The fade back to light never drops below the brightness where it started, so a darker sample
  // could only come from a step of the old fade.
  for (TColor c : seen)
    EXPECT_GE(ColorBrightness(c), ColorBrightness(midway))
        << "no step of the old fade towards dark after the change back";
}

TEST_F(FormTest, TheTitleBarColoursFollowTheBrightnessOfBackgroundAndText) {
  struct Case {
    const char* name;
    TColor back, fore;
    TColor hoverBack, pressedBack, hoverFore, dimFore;
  } cases[] = {
      // Dark text: the buttons lighten under the mouse, darken when pressed.
      {"light", RGB(243, 243, 243), RGB(0, 0, 0), RGB(255, 255, 255), RGB(213, 213, 213), RGB(15, 15, 15),
       RGB(30, 30, 30)},
      {"dark", RGB(32, 32, 32), RGB(255, 255, 255), RGB(17, 17, 17), RGB(62, 62, 62), RGB(240, 240, 240),
       RGB(225, 225, 225)},
      // A brightness of exactly 100 counts as light.
      {"text of brightness 100", RGB(20, 20, 20), RGB(100, 100, 100), RGB(5, 5, 5), RGB(50, 50, 50),
       RGB(85, 85, 85), RGB(70, 70, 70)},
  };
  // The shifts come from the text's brightness: with dark text the hover background is 15 lighter
  // (243 to 255, capped) and the pressed one 30 darker; with light text, including the brightness
  // of exactly 100, the hover background is 15 darker (20 to 5) and the pressed one 30 lighter (20
  // to 50), and the text moves 15 and 30 toward the background.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FXForm* form = FreshWindow();
    form->SetTitleBarColors(c.back, c.fore);
    const TTitleBar* bar = form->CustomTitleBar();
    EXPECT_EQ(bar->BackgroundColor(), c.back);
    EXPECT_EQ(bar->InactiveBackgroundColor(), c.back);
    EXPECT_EQ(bar->ButtonBackgroundColor(), c.back);
    EXPECT_EQ(bar->ButtonInactiveBackgroundColor(), c.back);
    EXPECT_EQ(bar->ButtonHoverBackgroundColor(), c.hoverBack);
    EXPECT_EQ(bar->ButtonPressedBackgroundColor(), c.pressedBack);
    EXPECT_EQ(bar->ForegroundColor(), c.fore);
    EXPECT_EQ(bar->ButtonForegroundColor(), c.fore);
    EXPECT_EQ(bar->ButtonHoverForegroundColor(), c.hoverFore);
    EXPECT_EQ(bar->InactiveForegroundColor(), c.dimFore);
    EXPECT_EQ(bar->ButtonInactiveForegroundColor(), c.dimFore);
    EXPECT_EQ(bar->ButtonPressedForegroundColor(), c.dimFore);
  }
}

TEST_F(FormTest, TheApplicationsHintWindowFollowsTheTheme) {
  struct Case {
    const char* name;
    FXDarkSetting mode;
    bool dark;
  } cases[] = {{"light", FXDarkSetting::ForceLight, false}, {"dark", FXDarkSetting::ForceDark, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window, not an earlier test, chooses the class.
    ApplicationHints().SetHintWindowClass(nullptr);
    FreshWindow();
    ThemeManager().SetDarkThemeMode(c.mode);
    // Showing a hint makes the application create its hint window from the class the window chose
    // for the current theme.
    ApplicationHints().ActivateHint({10, 10}, "Volume");
    THintWindow* hint = ApplicationHints().HintWindow();
    // Exactly one of the two tooltip classes must match: dark for a dark theme, light for a light
    // one.
    EXPECT_EQ(dynamic_cast<FXDarkTooltip*>(hint) != nullptr, c.dark);
    EXPECT_EQ(dynamic_cast<FXLightTooltip*>(hint) != nullptr, !c.dark);
    ApplicationHints().CancelHint();
  }
}

TEST_F(FormTest, ReThemingReachesEveryOwnedThemedComponentInOrder) {
  struct Case {
    const char* name;
    bool children;
    // Arranges what the first probe's re-theming does.
    std::function<void(TThemeProbe* First, TThemeProbe* Last, FXForm* Form)> arrange;
    std::string journal;
    bool windowGone;
  } cases[] = {
      {"in the order the window owns them, deep ones too", true, nullptr, "A+ C+ D+ ", false},
      {"without children only the window", false, nullptr, "", false},
      {"a handler frees a component not yet reached", true,
       [](TThemeProbe* First, TThemeProbe* Last, FXForm*) { First->OnTheme = [Last] { delete Last; }; }, "A+ C+ ",
       false},
      {"a handler frees the window", true,
       [](TThemeProbe* First, TThemeProbe*, FXForm* Form) { First->OnTheme = [Form] { delete Form; }; }, "A+ ",
       true},
  };
  // Expected journals: with children every themed component the window owns is reached in creation
  // order, A, then C through the plain panel, then D; a freed D is skipped, a freed window ends
  // the walk after A, and without children no probe is called.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinishAnimations();
    Forms.clear();
    // Not kept by the test: a row frees it.
    auto* form = NewForm<FXForm>(nullptr);
    std::string journal;
    auto* a = new TThemeProbe(form, &journal, "A");
    // Owned but without the theme interface, so it must leave no entry and must not stop the walk.
    new TComponent(form);  // owned, but not themed
    auto* plain = new TPanel(form);
    plain->SetParent(form);
    new TThemedControlProbe(form, plain, &journal, "C");  // owned by the window, inside a plain panel
    auto* d = new TThemeProbe(form, &journal, "D");
    if (c.arrange) c.arrange(a, d, form);
    // The guard tells afterwards whether the window was freed during UpdateTheme; it is then
    // deleted here only if it still exists, and its probes go with it.
    const TGuard guard(form);
    form->UpdateTheme(c.children);
    EXPECT_EQ(journal, c.journal);
    EXPECT_EQ(guard.Gone(), c.windowGone);
    if (!guard.Gone()) delete form;
  }
}

TEST_F(FormTest, TheThemeManagersNotificationReThemesTheWindowAndWhatItOwns) {
  FXForm* form = MakeWindow();
  std::string journal;
  new TThemeProbe(form, &journal, "A");
  // The manager's change re-themes the window with its children, so the probe's entry carries the
  // "+" mark.
  ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
  EXPECT_EQ(journal, "A+ ");
  EXPECT_EQ(form->Color(), DarkBack());
}

// ---- The desktop's accent colour and moves -------------------------------------------

TEST_F(FormTest, TheAccentBroadcastUpdatesTheSettingsAtMostOnceASecondAndReThemesEachTime) {
  FXForm* form = MakeWindow();
  int themeChanges = 0;
  form->OnThemeChange = [&](TObject*, FXThemeType, bool, TColor) { ++themeChanges; };
  // Writes the accent value under the desktop window manager's key; the cast only reinterprets the
  // unsigned value for the signed WriteInteger.
  auto setAccent = [](uint32_t Value) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Microsoft\\Windows\\DWM", true));
    registry.WriteInteger("AccentColor", static_cast<int32_t>(Value));
  };
  // The manager was made at the clock's starting time; a full 1000 is enough for the broadcast to
  // read the settings again.
  Clock.Advance(1000);
  setAccent(0xFF102030);
  Screen().NotifyColorizationChanged();
  // Only the low 24 bits of the stored value, 0x102030, are expected in the result, shifted by 50.
  EXPECT_EQ(ThemeManager().AccentColor(), ShiftColor(0x102030, 50)) << "the new accent is read";
  const int64_t updated = ThemeManager().LastUpdate();
  EXPECT_EQ(updated, Clock.Now());
  // The manager's update re-themed every window, then the window itself.
  EXPECT_EQ(themeChanges, 2);

  // A second broadcast within the second: no settings update, but the
  // window re-themes itself all the same.
  Clock.Advance(10);
  Screen().NotifyColorizationChanged();
  EXPECT_EQ(ThemeManager().LastUpdate(), updated);
  EXPECT_EQ(themeChanges, 3);
}

TEST_F(FormTest, OnMoveFollowsTheWindowsMovesOnly) {
  struct Case {
    const char* name;
    std::function<void(THeadlessWindow&, FXForm*)> act;
    int moves;
  } cases[] = {
      {"the window moved", [](THeadlessWindow& W, FXForm*) { W.Move(300, 240); }, 1},
      {"moved to where it is", [](THeadlessWindow& W, FXForm* F) { W.Move(F->Left(), F->Top()); }, 0},
      {"resized", [](THeadlessWindow& W, FXForm*) { W.Resize(400, 300); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FXForm* form = FreshWindow();
    int moves = 0;
    form->OnMove = [&](TObject* Sender) {
      EXPECT_EQ(Sender, form);
      ++moves;
    };
    // Show returns the host window, and the row moves or resizes it through that, as a user would.
    c.act(Show(form), form);
    EXPECT_EQ(moves, c.moves);
  }
}

// ---- Effects -------------------------------------------------------------------------------

TEST_F(FormTest, MicaEffectIsTheWindowsAlphaOf251) {
  struct Case {
    const char* name;
    bool mica;
    bool alphaBlend;
    uint8_t opacity;
  } cases[] = {{"on", true, true, 251}, {"off", false, false, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FXForm* form = FreshWindow();
    THeadlessWindow& window = Show(form);
    // Set to the opposite first, so that the second call is a real change in both rows.
    form->SetMicaEffect(!c.mica);
    form->SetMicaEffect(c.mica);
    EXPECT_EQ(form->AlphaBlend(), c.alphaBlend);
    EXPECT_EQ(window.Opacity(), c.opacity);
    if (c.mica) { EXPECT_EQ(form->AlphaBlendValue(), 251); }
  }
}

TEST_F(FormTest, TheSmokeDimsTheWholeClientAreaAndHoldsTheInput) {
  FXForm* form = MakeWindow();
  // A control that can take focus and records clicks into the fixture's journal, placed under
  // where the overlay will lie.
  auto* field = new TProbe(form, &Journal, "Field", TRect{20, 60, 120, 90});
  field->SetTabStop(true);
  THeadlessWindow& window = Show(form);
  ASSERT_EQ(form->ActiveControl(), field);
  const TColor back = PixelAt(form, 200, 150);
  const TColor bar = PixelAt(form, 10, 10);

  form->SetSmokeEffect(true);
  FXSmokeOverlay* overlay = form->SmokeOverlay();
  ASSERT_TRUE(overlay->Visible());
  EXPECT_EQ(overlay->AlphaBlendValue(), 150);
  EXPECT_EQ(overlay->BoundsRect(), form->ClientRect());
  // The overlay must be the last control, so it is painted above everything else and gets every
  // click in the client area.
  EXPECT_EQ(form->Controls(form->ControlCount() - 1), overlay) << "above every control";
  EXPECT_EQ(form->ActiveControl(), overlay) << "the overlay takes the keys at once";
  // Black at alpha 150 over the window: 105/255 of each channel is left.
  auto dimmed = [](TColor C) { return BlendColors(C, clBlack, 150); };
  EXPECT_TRUE(Near(PixelAt(form, 200, 150), dimmed(back)));
  EXPECT_TRUE(Near(PixelAt(form, 10, 10), dimmed(bar))) << "the title bar is covered too";

  // Empties the journal so that only what the click causes is left to check.
  Journal.Take();
  window.Click(50, 75);
  EXPECT_EQ(Journal.Take(), "") << "the control under the overlay gets no click";

  // The overlay takes the focus back whenever the window is activated.
  form->SetActiveControl(field);
  window.Deactivated();
  window.Activated();
  EXPECT_EQ(form->ActiveControl(), overlay);
}

TEST_F(FormTest, WhileTheSmokeIsOnTheWindowKeepsItsSizeAndTheOverlayStays) {
  FXForm* form = MakeWindow(300, 200);
  THeadlessWindow& window = Show(form);
  ASSERT_TRUE(form->IsResizable());
  form->SetSmokeEffect(true);
  // The minimum size is pinned to the current 300 by 200, and resizes both larger and smaller are
  // undone, so the overlay always covers the window.
  EXPECT_EQ(window.MinimumSize().cx, 300);
  EXPECT_EQ(window.MinimumSize().cy, 200);
  window.Resize(500, 400);
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 200);
  window.Resize(200, 100);
  EXPECT_EQ(form->Width(), 300) << "nor smaller";

  FXSmokeOverlay* overlay = form->SmokeOverlay();
  EXPECT_FALSE(overlay->CloseQuery());
  // Close asks CloseQuery, which answers false while the smoke is on, so the overlay stays.
  overlay->Close();
  EXPECT_TRUE(overlay->Visible()) << "the overlay refuses to close";

  form->SetSmokeEffect(false);
  // Turning the smoke off starts a fade; it is run to its end before the window is expected to be
  // resizable again.
  FinishAnimations();
  EXPECT_TRUE(overlay->CloseQuery());
  window.Resize(500, 400);
  EXPECT_EQ(form->Width(), 500) << "resizable again";
  EXPECT_EQ(overlay->Width(), 500) << "and the overlay follows the window";
}

TEST_F(FormTest, TurningTheSmokeOffFadesTheOverlayOutIn100Ms) {
  FXForm* form = MakeWindow();
  Show(form);
  const TColor back = PixelAt(form, 200, 150);
  form->SetSmokeEffect(true);
  FXSmokeOverlay* overlay = form->SmokeOverlay();
  const int64_t start = Clock.Now();
  form->SetSmokeEffect(false);
  std::vector<int> alphas;
  std::vector<bool> shown;
  while (TThread::ActiveCount() > 0) {
    ServeStep();
    alphas.push_back(overlay->AlphaBlendValue());
    shown.push_back(overlay->Visible());
    Wake();
  }
  // 25 steps of 4 ms from 150 down to 0 (150 - 6 per step), the last value
  // once more, then hidden.
  ASSERT_EQ(alphas.size(), 26u);
  // After step k the alpha is 150 − 6k: step 1 gives 144, step 13 (index 12) gives 72, and step 25
  // gives 0 after 25 × 4 = 100 ms.
  EXPECT_EQ(alphas[0], 144);
  EXPECT_EQ(alphas[12], 72);
  EXPECT_EQ(alphas[24], 0);
  for (size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_TRUE(shown[i]) << "visible while it fades, step " << i;
  EXPECT_FALSE(overlay->Visible());
  EXPECT_EQ(Clock.Now() - start, 100);
  EXPECT_TRUE(Near(PixelAt(form, 200, 150), back)) << "the window as it was";
}

TEST_F(FormTest, TurningTheSmokeBackOnDuringTheFadeWaitsForItThenShowsTheOverlay) {
  FXForm* form = MakeWindow();
  Show(form);
  form->SetSmokeEffect(true);
  FXSmokeOverlay* overlay = form->SmokeOverlay();
  form->SetSmokeEffect(false);
  ServeStep();
  Wake();
  ServeStep();
  ASSERT_LT(overlay->AlphaBlendValue(), 150);
  ASSERT_GT(TThread::ActiveCount(), 0);

  // The setter waits on the main thread for the fade to end; the clock is
  // moved from another thread meanwhile, as time would pass.
  std::atomic<bool> stop{false};
  // SetSmokeEffect blocks the main thread until the fade ends, so only another thread can keep
  // waking the sleeping fade; without it the call would never return.
  std::thread ticker([&] {
    while (!stop) {
      if (Clock.PendingSleepers() > 0)
        if (auto wake = Clock.NextWake()) Clock.Set(*wake);
      std::this_thread::yield();
    }
  });
  form->SetSmokeEffect(true);
  // Stopped only once the setter has returned, which means the fade has ended.
  stop = true;
  ticker.join();

  EXPECT_EQ(TThread::ActiveCount(), 0) << "the fade has ended";
  EXPECT_TRUE(form->SmokeEffect());
  EXPECT_TRUE(overlay->Visible()) << "the fade's end did not hide the overlay shown after it";
  EXPECT_EQ(overlay->AlphaBlendValue(), 150);
  EXPECT_FALSE(overlay->CloseQuery());
}

TEST_F(FormTest, FullScreenModeTakesTheMonitorAndGivesTheFormerPlaceBack) {
  // The first monitor's work area is 40 pixels shorter than its bounds, and full screen must take
  // the whole 1280 by 800, not the work area.
  HostOf().SetMonitors({{{0, 0, 1280, 800}, {0, 0, 1280, 760}, 96, true},
                        {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}, 96, false}});
  struct Case {
    const char* name;
    TRect bounds;
    TFormBorderStyle border;
    TRect monitor;
  } cases[] = {
      {"a sizeable window", {100, 100, 400, 300}, TFormBorderStyle::bsSizeable, {0, 0, 1280, 800}},
      {"a dialog", {200, 150, 500, 350}, TFormBorderStyle::bsDialog, {0, 0, 1280, 800}},
      {"on the second monitor", {1400, 100, 1700, 300}, TFormBorderStyle::bsSizeable, {1280, 0, 2560, 1024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FXForm* form = FreshWindow();
    form->SetBoundsRect(c.bounds);
    form->SetBorderStyle(c.border);
    THeadlessWindow& window = Show(form);
    ASSERT_TRUE(form->CustomTitleBar()->Enabled());

    // Full screen takes the whole monitor the window is on, removes the border and switches the
    // title bar off.
    form->SetFullScreen(true);
    EXPECT_EQ(form->BoundsRect(), c.monitor);
    EXPECT_EQ(window.Bounds(), c.monitor);
    EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_FALSE(form->CustomTitleBar()->Enabled());
    EXPECT_FALSE(form->IsResizable());
    form->SetFullScreen(true);
    EXPECT_EQ(form->BoundsRect(), c.monitor) << "turning it on again changes nothing";

    // Leaving the mode restores both the former bounds and the former border style, a dialog's
    // included.
    form->SetFullScreen(false);
    EXPECT_EQ(form->BoundsRect(), c.bounds);
    EXPECT_EQ(window.Bounds(), c.bounds);
    EXPECT_EQ(form->BorderStyle(), c.border);
    EXPECT_TRUE(form->CustomTitleBar()->Enabled());
  }
}

TEST_F(FormTest, AWindowFullScreenBeforeItsFirstShowGetsItsTitleBarWhenTheModeEnds) {
  FXForm* form = MakeWindow();
  // Turned on before the first show, so the show must not enable the bar; it is enabled only when
  // the mode ends, and the place from MakeWindow comes back.
  form->SetFullScreen(true);
  Show(form);
  EXPECT_FALSE(form->CustomTitleBar()->Enabled());
  form->SetFullScreen(false);
  EXPECT_TRUE(form->CustomTitleBar()->Enabled());
  EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 400, 300}));
}

// ---- A stored window ---------------------------------------------------------------------

class TStoredWindow : public FXForm {
  DECLARE_CLASS(TStoredWindow, FXForm)
  explicit TStoredWindow(TComponent* AOwner);

  // Records the kind of each theme change the stored handler receives.
  std::vector<FXThemeType> Changes;
  // "theme " and "create " are appended as each handler runs, so the test can check which came
  // first.
  std::string Order;

  void WindowThemeChanged(TObject*, FXThemeType Kind, bool, TColor) {
    Changes.push_back(Kind);
    Order += "theme ";
  }
  void FormCreate(TObject*) { Order += "create "; }
};

// Colours here are written 0x00BBGGRR, so $00204080 is read as RGB(0x80, 0x40, 0x20), the value
// the test expects.
constexpr const char* kStoredWindow = R"(object StoredWindow: TStoredWindow
  Caption = 'Volume Mixer'
  ClientWidth = 384
  ClientHeight = 500
  Font.Name = 'Courier'
  MicaEffect = False
  AllowThemeChangeAnimation = False
  CustomColors.Enabled = True
  CustomColors.LightBackGround = $00204080
  CustomColors.LightForeGround = clWhite
  OnCreate = FormCreate
  OnThemeChange = WindowThemeChanged
  object FXPanel1: FXPanel
    Align = alClient
  end
end
)";

// The form is built from the stored text instead of from defaults, so its stored properties
// override what InitForm sets up.
TStoredWindow::TStoredWindow(TComponent* AOwner) : FXForm(AOwner, kStoredWindow) {}

// Registers both handlers by name, so the OnCreate and OnThemeChange lines in the stored text can
// be bound to these methods.
const TClassInfo& TStoredWindow::StaticClass() {
  static const TClassInfo info = TClassBuilder<TStoredWindow>("TStoredWindow")
                                     .Method("WindowThemeChanged", &TStoredWindow::WindowThemeChanged)
                                     .Method("FormCreate", &TStoredWindow::FormCreate)
                                     .Build();
  return info;
}

TEST_F(FormTest, AStoredWindowKeepsItsStoredSettingsAndIsThemedBeforeOnCreate) {
  // The stored text names FXPanel, so the class must be registered before the window is read from
  // it.
  RegisterClasses<FXPanel>();
  std::unique_ptr<TStoredWindow> form(NewForm<TStoredWindow>(nullptr));
  EXPECT_FALSE(form->MicaEffect()) << "a stored False is kept";
  EXPECT_FALSE(form->AlphaBlend());
  EXPECT_FALSE(form->AllowThemeChangeAnimation());
  EXPECT_TRUE(form->CustomColors()->Enabled());
  EXPECT_EQ(form->Color(), RGB(0x80, 0x40, 0x20)) << "the stored colours, not the theme's";
  EXPECT_EQ(form->Font()->Color(), clWhite);
  EXPECT_EQ(form->Font()->Name(), ThemeManager().FormFont()) << "the toolkit's font replaces the stored one";
  EXPECT_EQ(form->CustomTitleBar()->BackgroundColor(), RGB(0x80, 0x40, 0x20));
  EXPECT_EQ(form->Order, "theme create ") << "InitForm took the theme before OnCreate";
  ASSERT_NE(dynamic_cast<FXPanel*>(form->FindComponent("FXPanel1")), nullptr);
  ASSERT_FALSE(form->Changes.empty()) << "the stored OnThemeChange handler is bound";
  EXPECT_EQ(form->Changes.back(), FXThemeType::AppTheme);

  // Shown, a theme change takes effect at once: the stored window does not animate.
  Show(form.get());
  ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
  EXPECT_FALSE(form->ThemeChangeAnimating());
  // The stored window does not animate, so the custom set's dark background is in place as soon as
  // the call returns.
  EXPECT_EQ(form->Color(), form->CustomColors()->DarkBackGround()) << "the custom set's dark colour";

  // Written again, the settings that differ from the defaults are stored.
  const std::string written = WriteComponentToText(form.get());
  EXPECT_NE(written.find("MicaEffect = False"), std::string::npos) << written;
  EXPECT_NE(written.find("OnThemeChange = WindowThemeChanged"), std::string::npos) << written;
  EXPECT_EQ(written.find("FXSmokeOverlay"), std::string::npos) << "the overlay is no part of the layout: " << written;
  form->Hide();
}

TEST_F(FormTest, AStoredSmokeIsShownOnceTheWindowIsComplete) {
  class TSmokyWindow : public FXForm {
   public:
    // The stored text turns on both the smoke and full-screen mode; the overlay must be shown and
    // sized only once the window is complete, so it covers the final client area.
    explicit TSmokyWindow(TComponent* AOwner)
        : FXForm(AOwner, "object W: FXForm\n  SmokeEffect = True\n  FullScreen = True\nend\n") {}
  };
  std::unique_ptr<TSmokyWindow> form(NewForm<TSmokyWindow>(nullptr));
  EXPECT_TRUE(form->SmokeEffect());
  ASSERT_NE(form->SmokeOverlay(), nullptr);
  EXPECT_TRUE(form->SmokeOverlay()->Visible());
  EXPECT_TRUE(form->FullScreen());
  EXPECT_EQ(form->SmokeOverlay()->BoundsRect(), form->ClientRect()) << "the overlay followed the window";
  EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsNone);
  // In full-screen mode the window's bounds must equal the bounds of the monitor it lies on.
  EXPECT_EQ(form->BoundsRect(), Screen().MonitorFromRect(form->BoundsRect()).Bounds);
}

}  // namespace
