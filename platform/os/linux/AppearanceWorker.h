#pragma once
// The thread behind TDesktopAppearanceWatcher: it asks the desktop's settings
// service on the session bus, falls back to the desktop's settings store when
// that service is missing, and reports every new reading. It runs a main loop
// of its own, so the program's message loop never waits for the bus.

#include <functional>
#include <memory>
#include <thread>

#include "platform/os/DesktopAppearance.h"

class TAppearanceWorker {
 public:
  using TPublish = std::function<void(const TDesktopAppearance&)>;

  // Starts the thread. Publish runs on that thread with the first reading and
  // then with every reading that differs from the one before.
  explicit TAppearanceWorker(TPublish Publish);
  // Ends every call in flight, stops the thread and waits for it. Publish is
  // not called once this has returned.
  ~TAppearanceWorker();
  TAppearanceWorker(const TAppearanceWorker&) = delete;
  TAppearanceWorker& operator=(const TAppearanceWorker&) = delete;

 private:
  struct TState;

  std::unique_ptr<TState> FState;
  std::thread FThread;
};
