#include "platform/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Exceptions.h"

int64_t TSystemClock::Now() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TSystemClock::SleepFor(int64_t Ms) {
  if (Ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

int64_t TSystemClock::RealDelayUntil(int64_t At) const { return std::max<int64_t>(0, At - Now()); }

IClock& SystemClock() {
  // Never destroyed: threads still running while the process exits may read it.
  static TSystemClock* clock = new TSystemClock;
  return *clock;
}

TManualClock::~TManualClock() {
  TApplication& app = Application();
  if (&app.Clock() == this && app.IsMainThread()) app.SetClock(nullptr);
  std::unique_lock lock(FLock);
  FClosing = true;
  FChanged.notify_all();
  FChanged.wait(lock, [this] { return FSleepers.empty(); });
}

int64_t TManualClock::Now() const {
  std::lock_guard lock(FLock);
  return FNow;
}

void TManualClock::SleepFor(int64_t Ms) {
  if (Ms <= 0) return;
  std::multiset<int64_t>::iterator self;
  int64_t wake;
  {
    std::lock_guard lock(FLock);
    if (FClosing) return;
    wake = FNow + Ms;
    self = FSleepers.insert(wake);
  }
  // Whoever drives the clock may be waiting in the message loop for this
  // thread to go to sleep (see PendingSleepers).
  Application().Wake();
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [&] { return FNow >= wake || FClosing; });
  FSleepers.erase(self);
  if (FClosing) FChanged.notify_all();
}

void TManualClock::Advance(int64_t Ms) {
  if (Ms < 0) throw Exception("The manual clock cannot go back in time");
  {
    std::lock_guard lock(FLock);
    FNow += Ms;
  }
  Moved();
}

void TManualClock::Set(int64_t Ms) {
  {
    std::lock_guard lock(FLock);
    if (Ms < FNow) throw Exception("The manual clock cannot go back in time");
    FNow = Ms;
  }
  Moved();
}

void TManualClock::Moved() {
  FChanged.notify_all();
  // Timers may have come due, and a loop waiting on this clock has no
  // real-time deadline that would wake it.
  Application().Wake();
}

int TManualClock::PendingSleepers() const {
  std::lock_guard lock(FLock);
  return static_cast<int>(std::distance(FSleepers.upper_bound(FNow), FSleepers.end()));
}

std::optional<int64_t> TManualClock::NextWake() const {
  std::lock_guard lock(FLock);
  auto it = FSleepers.upper_bound(FNow);
  if (it == FSleepers.end()) return std::nullopt;
  return *it;
}
