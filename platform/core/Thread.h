#pragma once
// TThread: a worker thread object. A subclass puts its work in Execute and
// reaches the main thread (controls, the loop) only through Synchronize or
// Queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Events.h"
#include "platform/core/Object.h"

class TThread : public TObject {
  DECLARE_CLASS(TThread, TObject)

  // Created suspended: nothing runs until Start.
  TThread();
  // A thread that is still running is told to terminate and waited for
  // (serving synchronised calls when on the main thread). A subclass's
  // members are gone by the time this runs, so a subclass whose Execute
  // uses them calls TerminateAndWait in its own destructor.
  ~TThread() override;

  // Runs Execute on a new thread. Raises EThread when started before.
  void Start();
  // Asks Execute to stop; it is up to Execute to look at Terminated.
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated.load(); }
  bool Started() const { return FStarted.load(); }
  // True once Execute has returned and OnTerminate has run.
  bool Finished() const { return FFinished.load(); }

  // The object deletes itself (on its own thread) once finished; after
  // Start, the caller must not touch it any more.
  bool FreeOnTerminate() const { return FFreeOnTerminate.load(); }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }

  // Runs on the main thread after Execute has returned. Assign it before
  // Start. An exception it throws goes to Application().HandleException.
  TNotifyEvent OnTerminate;

  // Returns once the thread has finished. On the main thread it keeps
  // running posted and synchronised calls meanwhile, so a thread that
  // synchronises cannot deadlock the waiter. Raises EThread for a thread
  // never started, for a thread that frees itself, or when called by the
  // thread itself.
  void WaitFor();
  // The message of an exception that escaped Execute; empty when none did.
  const std::string& FatalException() const { return FFatalException; }

  // Runs Call on the main thread, one call at a time in the order they
  // arrive, and waits until it has run; an exception it throws is raised
  // again in the calling thread. On the main thread it runs Call at once.
  static void Synchronize(std::function<void()> Call);
  // Runs Call later on the main thread without waiting, as the loop's posted calls do.
  static void Queue(std::function<void()> Call);
  // Sleeps Ms milliseconds of the application's clock.
  static void Sleep(int64_t Ms);

  // Threads started and not yet finished (a self-freeing one counts until it has been freed).
  static int ActiveCount();
  // Returns once every started thread has finished. On the main thread it
  // serves synchronised calls meanwhile. The process calls this on exit.
  static void WaitForAll();

 protected:
  // If the thread is running, asks it to terminate and waits until it has
  // finished, as the destructor does; for subclasses' destructors.
  void TerminateAndWait();
  // The thread's work. An exception escaping it ends the thread and is kept
  // in FatalException.
  virtual void Execute() = 0;

 private:
  void ThreadMain();

  std::thread FHandle;
  // Held by Start while FHandle is assigned; the new thread takes it before
  // anything else, so that it never sees FHandle half-written.
  std::mutex FStartLock;
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FFreeOnTerminate{false};
  std::string FFatalException;
};
