/*
 * Keeps the session's appearance values in a TRegistryStore in step with a
 * TDesktopAppearanceWatcher. Begin creates the bridge and a watcher whose callback goes to
 * Changed. Complete waits for the watcher's first reading, records it in FLast and writes it with
 * Apply. Each later reading is written the same way, and the accent callback runs only when the
 * accent differs from FLast.
 */
#include "platform/os/DesktopSettingsBridge.h"

#include "platform/os/AppearanceSettingNames.h"

std::unique_ptr<TDesktopSettingsBridge> TDesktopSettingsBridge::Start(std::function<void()> OnAccentChanged,
                                                                      std::shared_ptr<TRegistryStore> Store) {
  std::unique_ptr<TDesktopSettingsBridge> bridge = Begin(std::move(OnAccentChanged), std::move(Store));
  bridge->Complete();
  return bridge;
}

std::unique_ptr<TDesktopSettingsBridge> TDesktopSettingsBridge::Begin(std::function<void()> OnAccentChanged,
                                                                      std::shared_ptr<TRegistryStore> Store) {
  std::unique_ptr<TDesktopSettingsBridge> bridge(new TDesktopSettingsBridge);
  bridge->FStore = std::move(Store);
  bridge->FOnAccentChanged = std::move(OnAccentChanged);
  // The watcher's changes arrive through the message loop, and only after
  // its first reading was awaited, so the bridge is complete before the
  // first one can.
  TDesktopSettingsBridge* self = bridge.get();
  bridge->FWatcher = TDesktopAppearanceWatcher::Begin([self](const TDesktopAppearance& A) { self->Changed(A); });
  return bridge;
}

void TDesktopSettingsBridge::Complete() {
  // FComplete turns a second call into a no-op, so the first reading is awaited and written once.
  if (FComplete) return;
  FComplete = true;
  FWatcher->AwaitFirstReading();
  FLast = FWatcher->Current();
  Apply(*FStore, FLast);
}

TDesktopSettingsBridge::~TDesktopSettingsBridge() {
  // No change may arrive once the bridge is going.
  FWatcher.reset();
}

void TDesktopSettingsBridge::Changed(const TDesktopAppearance& Appearance) {
  // The comparison runs before FLast is overwritten. A change of the light/dark preference alone
  // rewrites the values but does not call OnAccentChanged.
  const bool accentChanged = Appearance.Accent != FLast.Accent;
  FLast = Appearance;
  Apply(*FStore, Appearance);
  if (accentChanged && FOnAccentChanged) FOnAccentChanged();
}

void TDesktopSettingsBridge::Apply(TRegistryStore& Store, const TDesktopAppearance& Appearance) {
  // PreferDark writes 0 and any other preference writes 1. A reading with no source leaves light
  // empty, and SetSessionValue then removes the value.
  std::optional<TRegValue> light;
  if (Appearance.Source != TAppearanceSource::None)
    light = TRegValue::DWord(Appearance.ColorScheme == TColorSchemePreference::PreferDark ? 0 : 1);
  Store.SetSessionValue(PersonalizeKey, LightThemeValue, light);

  std::optional<TRegValue> accent;
  // Only the low 24 bits of the accent are kept and the top byte is forced to 0xFF: 0x12345678 is
  // written as 0xFF345678.
  if (Appearance.Accent) accent = TRegValue::DWord(0xFF000000u | (static_cast<uint32_t>(*Appearance.Accent) & 0xFFFFFFu));
  Store.SetSessionValue(DwmKey, AccentColorValue, accent);
}
