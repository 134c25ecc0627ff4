#pragma once
// FXThemeManager: the toolkit's idea of the current theme (dark or light,
// the accent colour, the fonts) and the system colour sets that every
// control without custom colours paints with. It follows the user's
// settings: a 100 ms timer compares the light-theme setting with the dark
// flag, and windows pass the desktop's accent-colour broadcast on to it.
// When anything changes it recomputes the colours and asks every open
// themed window to re-theme itself.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/graphics/Color.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/ColorSet.h"
#include "toolkit/theme/ColorSets.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/CompleteColorSets.h"
#include "toolkit/theme/SingleColorStateSet.h"
#include "toolkit/theme/SingleColorStateSets.h"

class FXControl;
class TTimer;

// Which colour of a per-theme set ThemeColor picks.
enum class FXColorKind { Foreground, Accent, BackGround, BackGroundInterior };
PUBLISH_ENUM(FXColorKind, "Foreground", "Accent", "BackGround", "BackGroundInterior");

class FXThemeManager : public TObject {
  DECLARE_CLASS(FXThemeManager, TObject)

  // Reads the user's dark setting and accent colour, the fonts, builds the
  // system colour sets and (unless designing) starts the monitor. Nothing
  // is notified.
  FXThemeManager();
  ~FXThemeManager() override;

  bool DarkTheme() const { return FDarkTheme; }
  // A different value is stored and published (UpdateSettings).
  void SetDarkTheme(bool Value);
  FXDarkSetting DarkThemeMode() const { return FDarkThemeMode; }
  // ForceDark and ForceLight set the flag at once; Auto keeps it until the
  // monitor's next tick brings it in line with the user's setting.
  void SetDarkThemeMode(FXDarkSetting Value);
  TColor AccentColor() const { return FAccentColor; }
  // A chosen accent: AutoAccentColor goes off, and the colour stays until it goes on again.
  void SetAccentColor(TColor Value);
  bool AutoAccentColor() const { return FAutoAccentColor; }
  // Turning it on reads the user's accent at once.
  void SetAutoAccentColor(bool Value);

  const std::string& FormFont() const { return FFormFont; }
  void SetFormFont(const std::string& Value) { FFormFont = Value; }
  const std::string& IconFont() const { return FIconFont; }
  void SetIconFont(const std::string& Value) { FIconFont = Value; }
  int FormFontHeight() const { return FFormFontHeight; }
  void SetFormFontHeight(int Value) { FFormFontHeight = Value; }
  int LargeFontHeight() const { return FLargeFontHeight; }
  void SetLargeFontHeight(int Value) { FLargeFontHeight = Value; }
  bool Designing() const { return FDesigning; }

  // When the settings were last recomputed, in milliseconds of the
  // application's clock.
  int64_t LastUpdate() const { return FLastUpdate; }

  // The system colours for both themes (Accent kept equal to the accent colour).
  FXCompleteColorSets* SystemColorSet() const { return FSystemColorSet.get(); }
  // The current theme's slice of SystemColorSet, with the accent colour.
  FXCompleteColorSet* SystemColor() const { return FSystemColor.get(); }
  // Grey control colours per state and theme.
  FXSingleColorStateSets* SystemGrayControl() const { return FSystemGrayControl.get(); }
  // The accent colour for None, Hover (lighter) and Press (darker).
  FXSingleColorStateSet* SystemAccentInteractStates() const { return FSystemAccentInteractStates.get(); }
  // Tooltip colours.
  FXCompleteColorSets* SystemToolTip() const { return FSystemToolTip.get(); }

  // Copies the system colours into a control's set: single-theme sets from
  // SystemColor, per-theme sets from SystemColorSet.
  void LoadColorSet(FXColorSet& ColorSet) const;
  void LoadColorSet(FXCompleteColorSet& ColorSet) const;
  void LoadColorSet(FXColorSets& ColorSet) const;
  void LoadColorSet(FXCompleteColorSets& ColorSet) const;

  // Black in the dark theme, white in the light one.
  TColor GetThemePrimaryColor() const;

  // The text and icon fonts and their heights, reset to the toolkit's own.
  void LoadFontSettings();
  // Reads the user's dark setting; a difference is published (SetDarkTheme).
  void UpdateThemeInformation();
  // Recomputes the system colour sets from the dark flag and the accent.
  void UpdateColors();
  // The one path by which a change is published: fonts, colours, then every window.
  void UpdateSettings();
  // Asks every open form that is a themed control to re-theme itself, then
  // everything that follows the theme on its own (FollowTheme).
  void NotifyUpdate();
  // UpdateSettings, at most once a second (for the desktop's accent
  // broadcasts). A broadcast that comes sooner is not lost: when the user's
  // accent differs from the one in use, the update follows once the second
  // is over.
  void MeasuredUpdateSettings();

  // Whether the monitor timer runs (not while designing).
  bool Monitoring() const { return FRegistryMonitor != nullptr; }

 private:
  void RegistryMonitorTick(TObject* Sender);

  std::unique_ptr<TTimer> FRegistryMonitor;
  // Runs the update a too-early accent broadcast asked for, once its second is over.
  std::unique_ptr<TTimer> FDeferredUpdate;
  bool FDarkTheme = false;
  FXDarkSetting FDarkThemeMode = FXDarkSetting::Auto;
  std::string FFormFont;
  std::string FIconFont;
  int FFormFontHeight = -16;
  int FLargeFontHeight = -20;
  TColor FAccentColor = 0;
  bool FAutoAccentColor = true;
  int64_t FLastUpdate = 0;
  bool FDesigning = false;

  std::unique_ptr<FXCompleteColorSets> FSystemColorSet;
  std::unique_ptr<FXCompleteColorSet> FSystemColor;
  std::unique_ptr<FXSingleColorStateSets> FSystemGrayControl;
  std::unique_ptr<FXSingleColorStateSet> FSystemAccentInteractStates;
  std::unique_ptr<FXCompleteColorSets> FSystemToolTip;
};

// Themed objects that no window passes the theme's changes on to, because
// no themed control owns them (a popup menu owned by a panel, a row, the
// program itself): every published change re-themes them (UpdateTheme(true))
// after the windows, whichever manager is in use. An object follows from
// FollowTheme until StopFollowingTheme, which it calls before it goes.
// Main thread only.
void FollowTheme(FXControl* Object);
void StopFollowingTheme(FXControl* Object);

// The toolkit's theme manager. The first call creates it, reading the
// user's settings; windows ask for it as they are created, so it exists
// before any of them. Main thread only.
FXThemeManager& ThemeManager();
// Replaces the global manager (tests; nullptr: the next ThemeManager()
// creates a fresh one). Returns the previous one.
std::unique_ptr<FXThemeManager> SetThemeManager(std::unique_ptr<FXThemeManager> Manager);

// The toolkit's start-up for programs: follows the desktop's appearance
// settings (they reach the user's settings for the session, and a change
// of the accent colour is broadcast to every form, as the desktop's own
// broadcast would be), then creates ThemeManager. Call once on the main
// thread before the first window; FinalizeTheme at exit frees both.
void InitializeTheme();
// Starts asking the desktop for its appearance settings and returns at
// once; InitializeTheme later takes the answer. A program calls it first
// thing, so that the desktop answers while the display and fonts are opened
// (optional: InitializeTheme alone does both steps).
void BeginTheme();
void FinalizeTheme();

// One colour of a per-theme set for the manager's current theme.
// BackGroundInterior is read only from an FXCompleteColorSets, else 0.
TColor ThemeColor(const FXColorSets& Colors, FXColorKind Kind);

// Whether the program runs with the designer's visual style.
bool IsDesigning();
// Whether the user's setting asks for dark applications. A missing (or
// not integer) setting means light.
bool SystemDarkTheme();
// The user's accent colour (fallback 0xD77800), lightened by 50 per
// channel when Lighten.
TColor SystemAccentColor(bool Lighten);
