#pragma once
// Following the desktop's appearance settings: whether the user prefers dark
// or light windows, and the accent colour the user picked. The watcher learns
// them from the desktop at start and reports every later change while the
// program runs.

#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/Color.h"

// The user's preference between dark and light windows.
enum class TColorSchemePreference { NoPreference, PreferDark, PreferLight };

// Where a reading came from: the desktop's settings service on the session
// bus, the desktop's own settings store when that service is missing, or
// nowhere (the defaults). Meant for diagnostics and tests; the values mean the
// same whatever the source.
enum class TAppearanceSource { None, Portal, GSettings };

// One reading of the desktop's appearance settings.
struct TDesktopAppearance {
  TColorSchemePreference ColorScheme = TColorSchemePreference::NoPreference;
  // The accent colour in TColor order (0x00BBGGRR, red in the low byte); none
  // when the desktop has no accent colour or did not say which.
  std::optional<TColor> Accent;
  TAppearanceSource Source = TAppearanceSource::None;

  bool operator==(const TDesktopAppearance&) const = default;
};

class TAppearanceWorker;

// Watches the desktop's appearance settings on a thread of its own, so that
// a slow or hung desktop service never holds up the program's message loop.
// One per process is enough; several work independently.
class TDesktopAppearanceWatcher {
 public:
  using TChangeEvent = std::function<void(const TDesktopAppearance&)>;

  // Starts watching and takes the first reading before returning. Start-up is
  // never held up for long: when the desktop does not answer within half a
  // second, Start returns with no preference and the reading follows through
  // OnChange once it arrives. OnChange runs on the main thread (through
  // Application().Post) with the whole new reading whenever it differs from
  // the last one. Call on the main thread.
  static std::unique_ptr<TDesktopAppearanceWatcher> Start(TChangeEvent OnChange);
  // Start in two steps: Begin starts the worker and returns at once, so
  // that the program can open its display while the desktop answers;
  // AwaitFirstReading then waits for the first reading as Start does (the
  // half second counted from Begin). Until it has run, Current has no
  // reading and OnChange is not called. Both on the main thread.
  static std::unique_ptr<TDesktopAppearanceWatcher> Begin(TChangeEvent OnChange);
  void AwaitFirstReading();

  // Stops the worker thread. OnChange is not called after this, also not for
  // a change that was already on its way to the main thread.
  ~TDesktopAppearanceWatcher();
  TDesktopAppearanceWatcher(const TDesktopAppearanceWatcher&) = delete;
  TDesktopAppearanceWatcher& operator=(const TDesktopAppearanceWatcher&) = delete;

  // The last reading given to OnChange, or the first one. Main thread.
  TDesktopAppearance Current() const;

 private:
  struct TShared;
  TDesktopAppearanceWatcher();

  std::shared_ptr<TShared> FShared;
  std::unique_ptr<TAppearanceWorker> FWorker;
};
