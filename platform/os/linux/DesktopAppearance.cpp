#include "platform/os/DesktopAppearance.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/core/Application.h"
#include "platform/os/linux/AppearanceWorker.h"

namespace {

// How long Start waits for the first reading. The settings service answers
// in a few milliseconds; one that takes longer must not delay the first
// window, and its answer arrives through OnChange instead.
constexpr auto FirstReadingTimeout = std::chrono::milliseconds(500);

}  // namespace

// What the worker thread hands over and what the main thread keeps. Posted
// calls hold it too, so that one still queued when the watcher is destroyed
// finds Alive false instead of a freed watcher.
struct TDesktopAppearanceWatcher::TShared {
  std::mutex Lock;
  std::condition_variable Arrived;
  std::optional<TDesktopAppearance> First;  // guarded by Lock
  bool Started = false;                     // guarded by Lock: Start stopped waiting
  std::chrono::steady_clock::time_point Deadline;  // of the wait for the first reading

  // Main thread only.
  bool Alive = true;
  TDesktopAppearance Current;
  TChangeEvent OnChange;

  // Worker thread: the first reading goes to Start while it waits, every
  // later one to the main thread.
  void Publish(const std::shared_ptr<TShared>& Self, const TDesktopAppearance& Reading) {
    {
      std::lock_guard lock(Lock);
      if (!Started) {
        First = Reading;
        Arrived.notify_all();
        return;
      }
    }
    Application().Post([Self, Reading] {
      if (!Self->Alive || Self->Current == Reading) return;
      Self->Current = Reading;
      // The handler may destroy the watcher; Self keeps this alive meanwhile.
      if (Self->OnChange) Self->OnChange(Reading);
    });
  }
};

TDesktopAppearanceWatcher::TDesktopAppearanceWatcher() : FShared(std::make_shared<TShared>()) {}

std::unique_ptr<TDesktopAppearanceWatcher> TDesktopAppearanceWatcher::Start(TChangeEvent OnChange) {
  std::unique_ptr<TDesktopAppearanceWatcher> watcher = Begin(std::move(OnChange));
  watcher->AwaitFirstReading();
  return watcher;
}

std::unique_ptr<TDesktopAppearanceWatcher> TDesktopAppearanceWatcher::Begin(TChangeEvent OnChange) {
  std::unique_ptr<TDesktopAppearanceWatcher> watcher(new TDesktopAppearanceWatcher());
  std::shared_ptr<TShared> shared = watcher->FShared;
  shared->OnChange = std::move(OnChange);
  shared->Deadline = std::chrono::steady_clock::now() + FirstReadingTimeout;
  watcher->FWorker = std::make_unique<TAppearanceWorker>(
      [shared](const TDesktopAppearance& Reading) { shared->Publish(shared, Reading); });
  return watcher;
}

void TDesktopAppearanceWatcher::AwaitFirstReading() {
  TShared& shared = *FShared;
  std::unique_lock lock(shared.Lock);
  if (shared.Started) return;
  shared.Arrived.wait_until(lock, shared.Deadline, [&] { return shared.First.has_value(); });
  shared.Started = true;
  if (shared.First) shared.Current = *shared.First;
}

TDesktopAppearanceWatcher::~TDesktopAppearanceWatcher() {
  FShared->Alive = false;
  FWorker.reset();
}

TDesktopAppearance TDesktopAppearanceWatcher::Current() const { return FShared->Current; }
