#include "platform/core/Thread.h"

#include <condition_variable>
#include <cstdlib>
#include <exception>

#include "platform/core/Application.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"

const TClassInfo& TThread::StaticClass() {
  static const TClassInfo info = TClassBuilder<TThread>("TThread").Build();
  return info;
}

namespace {
// What waiting for threads waits on: a thread finishing, or the count of
// running threads going down. Never destroyed, because threads may still be
// finishing while the process exits.
struct TThreadRegistry {
  std::mutex Lock;
  std::condition_variable Changed;
  int Active = 0;
};

TThreadRegistry& Registry() {
  static TThreadRegistry* registry = new TThreadRegistry;
  return *registry;
}

// Tells every kind of waiter that something changed; the change itself is
// made under the registry's lock.
void NotifyWaiters() {
  Registry().Changed.notify_all();
  Application().Wake();
}

// Done is evaluated under the registry's lock.
void WaitUntil(const std::function<bool()>& Done) {
  TApplication& app = Application();
  if (app.IsMainThread()) {
    app.ServeCallsUntil([&] {
      std::lock_guard lock(Registry().Lock);
      return Done();
    });
  } else {
    std::unique_lock lock(Registry().Lock);
    Registry().Changed.wait(lock, Done);
  }
}
}  // namespace

TThread::TThread() = default;

TThread::~TThread() {
  if (!FHandle.joinable()) return;
  if (FHandle.get_id() == std::this_thread::get_id()) {
    // Freed on its own thread (free on terminate): nothing left to wait for.
    FHandle.detach();
    return;
  }
  TerminateAndWait();
  FHandle.join();
}

void TThread::TerminateAndWait() {
  // A thread freeing itself has already finished when its destructor runs.
  if (!Started() || Finished()) return;
  Terminate();
  WaitUntil([this] { return Finished(); });
}

void TThread::Start() {
  if (FStarted.exchange(true)) throw EThread("The thread has already been started");
  // A process must not exit while a thread is still running (least of all
  // one that frees itself), so exiting waits for them.
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit([] { TThread::WaitForAll(); }); });
  {
    std::lock_guard lock(Registry().Lock);
    ++Registry().Active;
  }
  std::lock_guard lock(FStartLock);
  try {
    FHandle = std::thread(&TThread::ThreadMain, this);
  } catch (...) {
    FStarted = false;
    {
      std::lock_guard registryLock(Registry().Lock);
      --Registry().Active;
    }
    NotifyWaiters();
    throw;
  }
}

void TThread::ThreadMain() {
  { std::lock_guard lock(FStartLock); }
  try {
    Execute();
  } catch (const std::exception& e) {
    FFatalException = e.what();
  } catch (...) {
    FFatalException = "Unknown exception";
  }
  if (OnTerminate) {
    Synchronize([this] {
      try {
        OnTerminate(this);
      } catch (...) {
        Application().HandleException(this);
      }
    });
  }
  // Once Finished is set, an owner may free this object at any moment, so
  // read what is still needed first and touch nothing of it afterwards.
  const bool freeSelf = FreeOnTerminate();
  {
    std::lock_guard lock(Registry().Lock);
    FFinished = true;
  }
  NotifyWaiters();
  if (freeSelf) delete this;
  {
    std::lock_guard lock(Registry().Lock);
    --Registry().Active;
  }
  NotifyWaiters();
}

void TThread::WaitFor() {
  if (!Started()) throw EThread("Cannot wait for a thread that was never started");
  if (FreeOnTerminate()) throw EThread("Cannot wait for a thread that frees itself");
  if (FHandle.get_id() == std::this_thread::get_id()) throw EThread("A thread cannot wait for itself");
  WaitUntil([this] { return Finished(); });
}

void TThread::Synchronize(std::function<void()> Call) { Application().Send(std::move(Call)); }

void TThread::Queue(std::function<void()> Call) { Application().Post(std::move(Call)); }

void TThread::Sleep(int64_t Ms) { Application().Clock().SleepFor(Ms); }

int TThread::ActiveCount() {
  std::lock_guard lock(Registry().Lock);
  return Registry().Active;
}

void TThread::WaitForAll() {
  WaitUntil([] { return Registry().Active == 0; });
}
