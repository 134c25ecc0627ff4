#pragma once
// Carries the desktop's appearance settings into the user's settings for
// this session, where programs read them: the light/dark preference as
// "AppsUseLightTheme" (1 light, 0 dark) under
// Software\Microsoft\Windows\CurrentVersion\Themes\Personalize, and the
// accent colour as "AccentColor" (0xAABBGGRR, fully opaque) under
// Software\Microsoft\Windows\DWM. The values live only in the session: the
// user's settings file never sees them.

#include <functional>
#include <memory>

#include "platform/os/DesktopAppearance.h"
#include "platform/os/RegistryStore.h"

class TDesktopSettingsBridge {
 public:
  // Starts following the desktop and writes its first reading into Store
  // before returning. OnAccentChanged runs on the main thread after a later
  // reading changed the accent colour (the caller tells its windows).
  static std::unique_ptr<TDesktopSettingsBridge> Start(std::function<void()> OnAccentChanged,
                                                       std::shared_ptr<TRegistryStore> Store = RegistryStore());
  // Start in two steps (see TDesktopAppearanceWatcher::Begin): Begin
  // returns at once, Complete waits for the first reading and writes it.
  // Nothing is written into Store before Complete.
  static std::unique_ptr<TDesktopSettingsBridge> Begin(std::function<void()> OnAccentChanged,
                                                       std::shared_ptr<TRegistryStore> Store = RegistryStore());
  void Complete();
  ~TDesktopSettingsBridge();
  TDesktopSettingsBridge(const TDesktopSettingsBridge&) = delete;
  TDesktopSettingsBridge& operator=(const TDesktopSettingsBridge&) = delete;

  // Writes one reading. A reading from nowhere (no desktop service)
  // removes the session's values, so that the user's own stored values, or
  // the defaults, apply; a desktop without an accent removes the accent.
  static void Apply(TRegistryStore& Store, const TDesktopAppearance& Appearance);

  // The reading written last.
  TDesktopAppearance Current() const { return FLast; }

 private:
  TDesktopSettingsBridge() = default;
  void Changed(const TDesktopAppearance& Appearance);

  std::shared_ptr<TRegistryStore> FStore;
  std::function<void()> FOnAccentChanged;
  TDesktopAppearance FLast;
  bool FComplete = false;
  std::unique_ptr<TDesktopAppearanceWatcher> FWatcher;
};
