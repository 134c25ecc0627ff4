#include "toolkit/theme/ThemeManager.h"

#include <algorithm>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Timer.h"
#include "platform/graphics/Fonts.h"
#include "platform/os/AppearanceSettingNames.h"
#include "platform/os/DesktopSettingsBridge.h"
#include "platform/os/Registry.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Styles.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/foundation/FXControl.h"

namespace {

constexpr TColor FallbackAccent = 0xD77800;
constexpr int MonitorInterval = 100;
constexpr int64_t AccentUpdatePause = 1000;

int64_t Now() { return Application().Clock().Now(); }

// Reads a 32-bit value of the current user's key. A missing key or value,
// or a value that is not a 32-bit integer, gives nothing: the theme then
// falls back to its defaults rather than failing ten times a second.
std::optional<uint32_t> ReadUserDWord(const char* Key, const char* Name) {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly(Key) || !registry.ValueExists(Name)) return std::nullopt;
  try {
    return static_cast<uint32_t>(registry.ReadInteger(Name));
  } catch (const ERegistryException&) {
    return std::nullopt;
  }
}

std::unique_ptr<FXThemeManager> Manager;
std::unique_ptr<TDesktopSettingsBridge> Bridge;

// FollowTheme's objects, in the order they began to follow.
std::vector<FXControl*>& Followers() {
  static std::vector<FXControl*> followers;
  return followers;
}

bool Following(FXControl* Object) {
  const std::vector<FXControl*>& all = Followers();
  return std::find(all.begin(), all.end(), Object) != all.end();
}

}  // namespace

const TClassInfo& FXThemeManager::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXThemeManager>("FXThemeManager")
          .Boolean("DarkTheme", &FXThemeManager::DarkTheme, &FXThemeManager::SetDarkTheme)
          .Enum<FXDarkSetting>("DarkThemeMode", &FXThemeManager::DarkThemeMode, &FXThemeManager::SetDarkThemeMode)
          .String("FormFont", &FXThemeManager::FormFont, &FXThemeManager::SetFormFont)
          .String("IconFont", &FXThemeManager::IconFont, &FXThemeManager::SetIconFont)
          .Integer("FormFontHeight", &FXThemeManager::FormFontHeight, &FXThemeManager::SetFormFontHeight)
          .Integer("LargeFontHeight", &FXThemeManager::LargeFontHeight, &FXThemeManager::SetLargeFontHeight)
          .Color("AccentColor", &FXThemeManager::AccentColor, &FXThemeManager::SetAccentColor)
          .Boolean("AutoAccentColor", &FXThemeManager::AutoAccentColor, &FXThemeManager::SetAutoAccentColor)
          .Boolean("Designing", &FXThemeManager::Designing, nullptr)
          .Build();
  return info;
}

FXThemeManager::FXThemeManager() {
  FDesigning = IsDesigning();
  // The flag is set before the mode, so that no update runs yet.
  FDarkTheme = FDesigning ? false : SystemDarkTheme();
  FDarkThemeMode = FXDarkSetting::Auto;
  FAutoAccentColor = true;
  FLastUpdate = Now();
  LoadFontSettings();

  FSystemColorSet = std::make_unique<FXCompleteColorSets>();
  FSystemColor = std::make_unique<FXCompleteColorSet>(*FSystemColorSet, FDarkTheme);
  FSystemGrayControl = std::make_unique<FXSingleColorStateSets>();
  FSystemAccentInteractStates = std::make_unique<FXSingleColorStateSet>(*FSystemGrayControl, FDarkTheme);
  UpdateColors();
  FSystemToolTip = std::make_unique<FXCompleteColorSets>();

  if (!FDesigning) {
    FRegistryMonitor = std::make_unique<TTimer>(nullptr);
    FRegistryMonitor->SetInterval(MonitorInterval);
    FRegistryMonitor->SetOnTimer([this](TObject* Sender) { RegistryMonitorTick(Sender); });
    FRegistryMonitor->SetEnabled(true);
  }
}

FXThemeManager::~FXThemeManager() {
  if (FRegistryMonitor) FRegistryMonitor->SetEnabled(false);
  if (FDeferredUpdate) FDeferredUpdate->SetEnabled(false);
}

void FXThemeManager::SetDarkTheme(bool Value) {
  if (Value == FDarkTheme) return;
  FDarkTheme = Value;
  UpdateSettings();
}

void FXThemeManager::SetDarkThemeMode(FXDarkSetting Value) {
  FDarkThemeMode = Value;
  const bool wanted = Value == FXDarkSetting::Auto ? FDarkTheme : Value == FXDarkSetting::ForceDark;
  if (wanted == FDarkTheme) return;
  FDarkTheme = wanted;
  UpdateSettings();
}

void FXThemeManager::SetAccentColor(TColor Value) {
  FAutoAccentColor = false;
  FAccentColor = Value;
  UpdateSettings();
}

void FXThemeManager::SetAutoAccentColor(bool Value) {
  FAutoAccentColor = Value;
  if (Value) UpdateSettings();
}

void FXThemeManager::LoadColorSet(FXColorSet& ColorSet) const { ColorSet.Assign(FSystemColor.get()); }
void FXThemeManager::LoadColorSet(FXCompleteColorSet& ColorSet) const { ColorSet.Assign(FSystemColor.get()); }
void FXThemeManager::LoadColorSet(FXColorSets& ColorSet) const { ColorSet.Assign(FSystemColorSet.get()); }
void FXThemeManager::LoadColorSet(FXCompleteColorSets& ColorSet) const { ColorSet.Assign(FSystemColorSet.get()); }

TColor FXThemeManager::GetThemePrimaryColor() const { return FDarkTheme ? 0 : 0xFFFFFF; }

void FXThemeManager::LoadFontSettings() {
  // The platform's font list answers without regard to case.
  FIconFont = FontInstalled("Segoe Fluent Icons") ? "Segoe Fluent Icons" : "Segoe MDL2 Assets";
  FFormFont = "Segoe UI";
  FFormFontHeight = -16;
  FLargeFontHeight = -20;
}

void FXThemeManager::UpdateThemeInformation() {
  const bool dark = SystemDarkTheme();
  if (dark != FDarkTheme) SetDarkTheme(dark);
}

void FXThemeManager::UpdateColors() {
  // The sets are reloaded in place rather than replaced by new objects, so
  // that a control which still holds one never reads freed memory.
  FSystemColor->LoadFrom(*FSystemColorSet, FDarkTheme);
  if (FAutoAccentColor) FAccentColor = SystemAccentColor(true);
  FSystemColor->SetAccent(FAccentColor);
  FSystemColorSet->SetByIndex(0, FAccentColor);
  FSystemGrayControl->SetAccent(FAccentColor);
  FSystemAccentInteractStates->SetAccent(0);
  FSystemAccentInteractStates->LoadColors(FAccentColor, ShiftColor(FAccentColor, 25), ShiftColor(FAccentColor, -25));
}

void FXThemeManager::UpdateSettings() {
  // This update reads everything a deferred one would have.
  if (FDeferredUpdate) FDeferredUpdate->SetEnabled(false);
  FLastUpdate = Now();
  LoadFontSettings();
  UpdateColors();
  NotifyUpdate();
}

void FXThemeManager::NotifyUpdate() {
  // A form's re-theming may free forms, which moves the later ones up the
  // screen's list; walking it by index would then skip one. The forms open
  // now are taken first, and those freed meanwhile are passed over.
  std::vector<TObjectRef<TCustomForm>> forms;
  for (int i = 0; i < Screen().FormCount(); ++i) forms.emplace_back(Screen().Forms(i));
  for (const auto& ref : forms)
    if (auto* control = Supports<FXControl>(ref.Get())) control->UpdateTheme(true);
  // The same for the followers: those there now are asked, each only while
  // it still follows (a re-theming may free another one).
  const std::vector<FXControl*> followers = Followers();
  for (FXControl* follower : followers)
    if (Following(follower)) follower->UpdateTheme(true);
}

void FollowTheme(FXControl* Object) {
  if (Object && !Following(Object)) Followers().push_back(Object);
}

void StopFollowingTheme(FXControl* Object) { std::erase(Followers(), Object); }

void FXThemeManager::MeasuredUpdateSettings() {
  const int64_t elapsed = Now() - FLastUpdate;
  if (elapsed >= AccentUpdatePause) {
    UpdateSettings();
    return;
  }
  // Skipping the update for good would leave the windows with the accent
  // before this broadcast until the next one, which may never come; it is
  // only put off to the end of the second, so the rate stays the same.
  // Every window passes the same broadcast on, so the update the first one
  // ran is usually still current: only an accent that differs from the one
  // in use needs the later update.
  if (!FAutoAccentColor || SystemAccentColor(true) == FAccentColor) return;
  if (!FDeferredUpdate) {
    FDeferredUpdate = std::make_unique<TTimer>(nullptr);
    FDeferredUpdate->SetEnabled(false);
    FDeferredUpdate->SetOnTimer([this](TObject*) { UpdateSettings(); });
  }
  if (FDeferredUpdate->Enabled()) return;
  FDeferredUpdate->SetInterval(static_cast<int>(AccentUpdatePause - elapsed));
  FDeferredUpdate->SetEnabled(true);
}

void FXThemeManager::RegistryMonitorTick(TObject*) {
  if (FDarkThemeMode == FXDarkSetting::Auto) UpdateThemeInformation();
}

FXThemeManager& ThemeManager() {
  if (!Manager) Manager = std::make_unique<FXThemeManager>();
  return *Manager;
}

std::unique_ptr<FXThemeManager> SetThemeManager(std::unique_ptr<FXThemeManager> NewManager) {
  std::swap(Manager, NewManager);
  return NewManager;
}

void BeginTheme() {
  if (!Bridge) Bridge = TDesktopSettingsBridge::Begin([] { Screen().NotifyColorizationChanged(); });
}

void InitializeTheme() {
  // The desktop's settings are in place before the manager reads them.
  BeginTheme();
  Bridge->Complete();
  ThemeManager();
}

void FinalizeTheme() {
  Bridge.reset();
  Manager.reset();
}

TColor ThemeColor(const FXColorSets& Colors, FXColorKind Kind) {
  const bool dark = ThemeManager().DarkTheme();
  switch (Kind) {
    case FXColorKind::Foreground: return dark ? Colors.DarkForeGround() : Colors.LightForeGround();
    case FXColorKind::Accent: return Colors.Accent();
    case FXColorKind::BackGround: return dark ? Colors.DarkBackGround() : Colors.LightBackGround();
    case FXColorKind::BackGroundInterior:
      if (auto* complete = dynamic_cast<const FXCompleteColorSets*>(&Colors))
        return dark ? complete->DarkBackGroundInterior() : complete->LightBackGroundInterior();
      return 0;
  }
  return 0;
}

bool IsDesigning() { return ActiveStyleName() == "Mountain_Mist"; }

bool SystemDarkTheme() {
  const auto light = ReadUserDWord(PersonalizeKey, LightThemeValue);
  return light && *light != 1;
}

TColor SystemAccentColor(bool Lighten) {
  TColor color = FallbackAccent;
  if (const auto stored = ReadUserDWord(DwmKey, AccentColorValue)) {
    // Stored as 0xAABBGGRR: the colour bytes are already in TColor order.
    // The alpha byte is dropped whatever it holds: left in place (as it
    // would be for anything but fully opaque) it would make the value read
    // as a system-colour constant, not as a colour.
    color = static_cast<TColor>(*stored & 0x00FFFFFFu);
  }
  return Lighten ? ShiftColor(color, 50) : color;
}
