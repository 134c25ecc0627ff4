#pragma once
// Clocks: where the message loop, timers and sleeping threads read the time.
// The system clock follows real time; the manual clock moves only when told
// to, so that timers and animations can be stepped exactly in tests.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>

// A monotonic clock in milliseconds.
class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary fixed point; never decreases.
  virtual int64_t Now() const = 0;
  // Blocks the calling thread until Now() has advanced by Ms (returns at once for Ms <= 0).
  virtual void SleepFor(int64_t Ms) = 0;
  // How many real milliseconds a waiter may block before Now() reaches At;
  // -1 when only a call on the clock itself moves it (the clock then wakes
  // the message loop on its own).
  virtual int64_t RealDelayUntil(int64_t At) const = 0;
};

// Real time from the steady clock; SleepFor really sleeps.
class TSystemClock final : public IClock {
 public:
  int64_t Now() const override;
  void SleepFor(int64_t Ms) override;
  int64_t RealDelayUntil(int64_t At) const override;
};

// The process's system clock, the application's clock unless one is set.
IClock& SystemClock();

// Time that moves only when Advance or Set is called. SleepFor blocks the
// calling thread until the clock has been moved to (or past) its wake time,
// so it must be called from a thread other than the one moving the clock.
class TManualClock final : public IClock {
 public:
  explicit TManualClock(int64_t Start = 0) : FNow(Start) {}
  // Releases every sleeper and waits until they have left SleepFor. If this
  // is the application's clock, the application goes back to the system clock.
  ~TManualClock() override;

  int64_t Now() const override;
  void SleepFor(int64_t Ms) override;
  int64_t RealDelayUntil(int64_t At) const override { return -1; }

  // Moves the clock forward; raises Exception for a negative step or a time
  // in the past, because the clock is monotonic.
  void Advance(int64_t Ms);
  void Set(int64_t Ms);

  // Threads asleep whose wake time is still ahead. A sleeper whose time has
  // come but which has not yet left SleepFor is not counted, so a caller
  // that moved the clock can wait for this to become non-zero again.
  int PendingSleepers() const;
  // The earliest wake time still ahead, if any thread is asleep.
  std::optional<int64_t> NextWake() const;

 private:
  void Moved();

  mutable std::mutex FLock;
  std::condition_variable FChanged;
  int64_t FNow;
  std::multiset<int64_t> FSleepers;  // wake times of the threads in SleepFor
  bool FClosing = false;
};
