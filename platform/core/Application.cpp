#include "platform/core/Application.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Timer.h"

struct TApplication::TCall {
  std::function<void()> Fn;
  bool Blocking = false;      // sent by a thread that waits for it
  bool Done = false;          // guarded by FCallLock
  std::exception_ptr Error;   // what a sent call threw, for its sender
};

// The headless source: there are no host events, and waiting is a
// condition variable with a flag, so that a Wake between the loop's last
// look and its Wait is not lost.
class TApplication::TDefaultSource final : public IEventSource {
 public:
  bool Pump() override { return false; }
  void Wait(int64_t TimeoutMs) override {
    std::unique_lock lock(FLock);
    if (TimeoutMs < 0)
      FWoken.wait(lock, [this] { return FSignalled; });
    else
      FWoken.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [this] { return FSignalled; });
    FSignalled = false;
  }
  void Wake() override {
    {
      std::lock_guard lock(FLock);
      FSignalled = true;
    }
    FWoken.notify_all();
  }

 private:
  std::mutex FLock;
  std::condition_variable FWoken;
  bool FSignalled = false;
};

TApplication::TApplication()
    : FMainThread(std::this_thread::get_id()),
      FClock(&SystemClock()),
      FDefaultSource(std::make_unique<TDefaultSource>()),
      FSource(FDefaultSource.get()) {}

TApplication& Application() {
  static TApplication* app = new TApplication;
  return *app;
}

namespace {
// Creates the application while the process is still single-threaded, so
// that the thread running main is recorded as the main thread.
[[maybe_unused]] const bool gApplicationCreated = (Application(), true);
}  // namespace

void TApplication::SetClock(IClock* AClock) {
  IClock* clock = AClock ? AClock : &SystemClock();
  if (clock == FClock.load()) return;
  FClock.store(clock);
  // Due times of one clock mean nothing on another.
  int64_t now = clock->Now();
  for (TTimerSlot& slot : FTimers) slot.Due = now + slot.Timer->EffectiveInterval();
  Wake();
}

void TApplication::SetEventSource(IEventSource* Source) {
  std::lock_guard lock(FSourceLock);
  FSource.store(Source ? Source : FDefaultSource.get());
}

void TApplication::Wake() {
  std::lock_guard lock(FSourceLock);
  FSource.load()->Wake();
}

void TApplication::Post(std::function<void()> Call) {
  auto call = std::make_shared<TCall>();
  call->Fn = std::move(Call);
  {
    std::lock_guard lock(FCallLock);
    FCalls.push_back(std::move(call));
  }
  Wake();
}

void TApplication::Send(std::function<void()> Call) {
  if (IsMainThread()) {
    Call();
    return;
  }
  auto call = std::make_shared<TCall>();
  call->Fn = std::move(Call);
  call->Blocking = true;
  {
    std::lock_guard lock(FCallLock);
    FCalls.push_back(call);
  }
  Wake();
  {
    std::unique_lock lock(FCallLock);
    FCallDone.wait(lock, [&] { return call->Done; });
  }
  if (call->Error) std::rethrow_exception(call->Error);
}

bool TApplication::RunCalls() {
  // Only the calls already queued: a call that posts another must not keep
  // this pass going for ever.
  size_t count;
  {
    std::lock_guard lock(FCallLock);
    count = FCalls.size();
  }
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TCall> call;
    {
      std::lock_guard lock(FCallLock);
      // A nested loop inside an earlier call may have run the rest already.
      if (FCalls.empty()) break;
      call = std::move(FCalls.front());
      FCalls.pop_front();
    }
    any = true;
    if (call->Blocking) {
      try {
        call->Fn();
      } catch (...) {
        call->Error = std::current_exception();
      }
      {
        std::lock_guard lock(FCallLock);
        call->Done = true;
        // The sender keeps the call, and what it threw, from here on: the
        // exception is freed by the thread that catches it, after its
        // handler, not by this one at some moment of its own.
        call.reset();
      }
      FCallDone.notify_all();
    } else {
      try {
        call->Fn();
      } catch (...) {
        HandleException(nullptr);
      }
    }
  }
  return any;
}

TApplication::TTimerSlot* TApplication::DueTimer(int64_t Now) {
  TTimerSlot* best = nullptr;
  for (TTimerSlot& slot : FTimers)
    if (slot.Due <= Now && (!best || slot.Due < best->Due || (slot.Due == best->Due && slot.Order < best->Order)))
      best = &slot;
  return best;
}

bool TApplication::FireDueTimers() {
  const int64_t now = Clock().Now();
  bool any = false;
  // Each firing re-arms its timer past `now` before the handler runs, and a
  // handler can only arm timers past `now`, so this ends. The list is
  // searched afresh each time because a handler may free or disarm timers.
  while (TTimerSlot* slot = DueTimer(now)) {
    TTimer* timer = slot->Timer;
    int64_t next = slot->Due + timer->EffectiveInterval();
    // A loop that has fallen a whole interval behind fires once, not once per missed tick.
    if (next <= now) next = now + timer->EffectiveInterval();
    slot->Due = next;
    slot->Order = ++FArmCount;
    any = true;
    std::weak_ptr<const void> life = timer->LifeToken();
    try {
      timer->Timer();
    } catch (...) {
      HandleException(life.expired() ? nullptr : timer);
    }
  }
  return any;
}

std::optional<int64_t> TApplication::NextTimerDue() const {
  std::optional<int64_t> due;
  for (const TTimerSlot& slot : FTimers)
    if (!due || slot.Due < *due) due = slot.Due;
  return due;
}

int64_t TApplication::TimerWait() const {
  std::optional<int64_t> due = NextTimerDue();
  return due ? Clock().RealDelayUntil(*due) : -1;
}

void TApplication::ArmTimer(TTimer* Timer, int64_t Due) {
  auto it = std::find_if(FTimers.begin(), FTimers.end(), [&](const TTimerSlot& s) { return s.Timer == Timer; });
  if (it == FTimers.end())
    FTimers.push_back({Timer, Due, ++FArmCount});
  else
    *it = {Timer, Due, ++FArmCount};
}

void TApplication::DisarmTimer(TTimer* Timer) {
  std::erase_if(FTimers, [&](const TTimerSlot& s) { return s.Timer == Timer; });
}

bool TApplication::ProcessPass() {
  bool any = RunCalls();
  any = FireDueTimers() || any;
  try {
    any = EventSource().Pump() || any;
  } catch (...) {
    HandleException(nullptr);
  }
  return any;
}

void TApplication::ProcessMessages() { ProcessPass(); }

void TApplication::HandleMessage() {
  // An empty pass after a wake is possible (the wake was for calls already
  // run); keep waiting until something is handled or the loop should end.
  while (!ProcessPass()) {
    if (Terminated()) return;
    EventSource().Wait(TimerWait());
  }
}

void TApplication::Run() {
  FTerminated = false;
  while (!Terminated()) HandleMessage();
}

void TApplication::Terminate() {
  FTerminated = true;
  Wake();
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr error = std::current_exception();
  if (!error) return;
  auto report = [&](const std::exception& e) {
    if (OnException) {
      try {
        OnException(Sender, e);
        return;
      } catch (const std::exception& again) {
        std::cerr << again.what() << '\n';
      } catch (...) {
        std::cerr << "Unknown exception in the exception handler\n";
      }
    }
    std::cerr << e.what() << '\n';
  };
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    report(e);
  } catch (...) {
    report(Exception("Unknown exception"));
  }
}

void TApplication::ServeCallsUntil(const std::function<bool()>& Done) {
  while (true) {
    RunCalls();
    if (Done()) return;
    EventSource().Wait(-1);
  }
}

bool TApplication::ProcessUntil(const std::function<bool()>& Done, int64_t RealTimeoutMs) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(RealTimeoutMs);
  while (true) {
    ProcessPass();
    if (Done()) return true;
    int64_t wait = TimerWait();
    if (RealTimeoutMs >= 0) {
      int64_t left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
      if (left <= 0) return false;
      wait = wait < 0 ? left : std::min(wait, left);
    }
    EventSource().Wait(wait);
  }
}

void TApplication::AdvanceTime(int64_t Ms) {
  auto* clock = dynamic_cast<TManualClock*>(&Clock());
  if (!clock) throw Exception("AdvanceTime needs the manual clock");
  if (Ms < 0) throw Exception("The manual clock cannot go back in time");
  const int64_t target = clock->Now() + Ms;
  ProcessPass();
  // Each pass leaves every timer due after the clock's time, so this moves forward.
  for (std::optional<int64_t> due = NextTimerDue(); due && *due <= target; due = NextTimerDue()) {
    clock->Set(*due);
    ProcessPass();
  }
  clock->Set(target);
  ProcessPass();
}
