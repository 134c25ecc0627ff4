#pragma once
// The colour scheme the desktop keeps in its own settings store, for desktops
// whose settings service on the session bus is missing. Read and watched on
// the thread that opened it.

#include <functional>
#include <memory>

#include "platform/os/DesktopAppearance.h"

namespace linux_os {

class TGnomeColorScheme {
 public:
  // Opens the setting and watches it: OnChange runs whenever it changes,
  // through the thread's default main context of the moment (the watcher's
  // worker thread pushes its own). None when the settings store has no such
  // setting installed, which is normal outside that desktop.
  static std::unique_ptr<TGnomeColorScheme> Open(std::function<void()> OnChange);
  ~TGnomeColorScheme();
  TGnomeColorScheme(const TGnomeColorScheme&) = delete;
  TGnomeColorScheme& operator=(const TGnomeColorScheme&) = delete;

  TColorSchemePreference Read() const;

 private:
  struct TState;
  explicit TGnomeColorScheme(std::unique_ptr<TState> State);

  std::unique_ptr<TState> FState;
};

}  // namespace linux_os
