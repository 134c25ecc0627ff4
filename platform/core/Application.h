#pragma once
// TApplication: the process's message loop. It runs calls posted from any
// thread, calls synchronised from worker threads, due timers and the window
// host's events, all on the main thread. Headless until a host plugs in its
// event source.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Events.h"

class TObject;
class TTimer;

// Where the loop gets the host's events (a window system) and how it sleeps
// when there is nothing to do.
class IEventSource {
 public:
  virtual ~IEventSource() = default;
  // Handles every host event pending now without blocking; true when there
  // was any. An exception escaping it goes to HandleException, and events
  // still pending are handled on the next pass.
  virtual bool Pump() = 0;
  // Blocks until a host event is pending, Wake is called, or TimeoutMs
  // passes (-1: no timeout), without handling the event. A Wake that came
  // before the call makes it return at once.
  virtual void Wait(int64_t TimeoutMs) = 0;
  // Ends a Wait in progress or the next one. Callable from any thread.
  virtual void Wake() = 0;
};

// An exception that escaped a handler, with the object whose handler it was (may be null).
using TExceptionEvent = TEvent<void(TObject* Sender, const std::exception& E)>;

class TApplication {
 public:
  TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Runs everything pending without blocking: the calls posted or
  // synchronised before this started, the due timers, the host's events.
  void ProcessMessages();
  // Like ProcessMessages, but when nothing is pending it waits for the next
  // call, timer or host event (or for Terminate) and handles that.
  void HandleMessage();
  // Handles messages until Terminate. Terminated is cleared on entry, so the
  // loop can be run more than once in a process.
  void Run();
  // Ends Run after the message in progress. Callable from any thread.
  void Terminate();
  bool Terminated() const { return FTerminated.load(); }

  // Runs Call on the main thread on a later pass of the loop, after the
  // calls posted before it. Callable from any thread.
  void Post(std::function<void()> Call);
  // Runs Call on the main thread and waits until it has run; an exception
  // it throws is raised again here. From the main thread, runs it at once.
  void Send(std::function<void()> Call);

  // The clock for timers and TThread::Sleep. Clock() is callable from any
  // thread; SetClock (main thread; nullptr: the system clock) re-arms every
  // active timer a full interval from the new clock's time. Replace the
  // clock only while no thread is sleeping on it.
  IClock& Clock() const { return *FClock.load(); }
  void SetClock(IClock* AClock);

  // The host's event source (nullptr: the headless default, which only
  // waits). Set on the main thread; once SetEventSource returns, no thread
  // is inside the old source's Wake or will enter it, so the old source may
  // be destroyed even while other threads keep waking the loop.
  IEventSource& EventSource() const { return *FSource.load(); }
  void SetEventSource(IEventSource* Source);
  // Makes a waiting loop look again. Callable from any thread.
  void Wake();

  // Called inside a catch block for an exception that escaped a handler:
  // OnException when assigned, otherwise the message goes to stderr. The
  // loop carries on either way.
  void HandleException(TObject* Sender);
  TExceptionEvent OnException;

  bool IsMainThread() const { return std::this_thread::get_id() == FMainThread; }

  // Main thread: runs posted and synchronised calls, and nothing else, until
  // Done() is true. Whatever makes Done true must also call Wake. This is
  // how the main thread waits for threads without blocking their
  // synchronised calls.
  void ServeCallsUntil(const std::function<bool()>& Done);
  // Main thread: handles messages until Done() is true or RealTimeoutMs of
  // real time have passed (-1: no limit); returns Done().
  bool ProcessUntil(const std::function<bool()>& Done, int64_t RealTimeoutMs = -1);
  // Main thread, with a TManualClock set: moves the clock forward by Ms,
  // stopping at each timer's due time in turn to fire it, so timers fire
  // exactly as they would in real time. Raises Exception for another clock.
  void AdvanceTime(int64_t Ms);

 private:
  friend class TTimer;
  struct TCall;
  struct TTimerSlot {
    TTimer* Timer;
    int64_t Due;
    uint64_t Order;  // arming order, to break ties between equal due times
  };
  class TDefaultSource;

  bool ProcessPass();
  bool RunCalls();
  bool FireDueTimers();
  TTimerSlot* DueTimer(int64_t Now);
  std::optional<int64_t> NextTimerDue() const;
  // How long the loop may wait before the next timer is due (-1: no limit).
  int64_t TimerWait() const;

  // For TTimer: arm (or re-arm) to fire at Due, and disarm.
  void ArmTimer(TTimer* Timer, int64_t Due);
  void DisarmTimer(TTimer* Timer);

  std::thread::id FMainThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<IClock*> FClock;
  std::unique_ptr<IEventSource> FDefaultSource;
  std::atomic<IEventSource*> FSource;
  // Held around a Wake and around changing the source: a thread that has
  // read the source must not call it after it was replaced and destroyed.
  std::mutex FSourceLock;

  std::mutex FCallLock;
  std::condition_variable FCallDone;
  std::deque<std::shared_ptr<TCall>> FCalls;

  std::vector<TTimerSlot> FTimers;  // armed timers; main thread only
  uint64_t FArmCount = 0;
};

// The process's application. It is created before main runs, which makes
// the thread that runs main the main thread, and it is never destroyed, so
// threads still finishing while the process exits can use it.
TApplication& Application();
