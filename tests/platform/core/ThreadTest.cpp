#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Thread.h"

namespace {

// A thread whose body is a function; Freed, when given, counts destructions.
class TBodyThread : public TThread {
 public:
  explicit TBodyThread(std::function<void(TBodyThread&)> Body, std::atomic<int>* Freed = nullptr)
      : FBody(std::move(Body)), FFreed(Freed) {}
  ~TBodyThread() override {
    TerminateAndWait();
    if (FFreed) ++*FFreed;
  }

 protected:
  void Execute() override { FBody(*this); }

 private:
  std::function<void(TBodyThread&)> FBody;
  std::atomic<int>* FFreed;
};

// Serves the loop until Done, failing the test instead of hanging.
void ServeUntil(const std::function<bool()>& Done) {
  ASSERT_TRUE(Application().ProcessUntil(Done, 5000)) << "timed out";
}

}  // namespace

TEST(Thread, SynchronisedCallsRunOnTheMainThreadOneAtATimeWhileItWaits) {
  constexpr int Threads = 8, Calls = 200;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> inCall{false};
  std::atomic<int> overlaps{0}, offMain{0};
  std::vector<std::vector<int>> seen(Threads);  // written on the main thread only
  std::vector<std::unique_ptr<TBodyThread>> threads;
  for (int t = 0; t < Threads; ++t)
    threads.push_back(std::make_unique<TBodyThread>([&, t](TBodyThread&) {
      for (int i = 0; i < Calls; ++i)
        TThread::Synchronize([&, t, i] {
          if (inCall.exchange(true)) ++overlaps;
          if (std::this_thread::get_id() != mainThread) ++offMain;
          seen[t].push_back(i);
          std::this_thread::yield();  // widen the window an overlapping call would need
          inCall = false;
        });
    }));
  for (auto& t : threads) t->Start();
  // WaitFor must keep serving the calls, or the first thread would never finish.
  for (auto& t : threads) t->WaitFor();

  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(offMain, 0);
  std::vector<int> inOrder(Calls);
  for (int i = 0; i < Calls; ++i) inOrder[i] = i;
  for (int t = 0; t < Threads; ++t) EXPECT_EQ(seen[t], inOrder) << "thread " << t;
}

TEST(Thread, ExceptionsReachTheThreadOrTheApplication) {
  std::string caughtInThread;
  const std::thread::id mainThread = std::this_thread::get_id();
  bool terminateOnMain = false;
  std::string reported;
  Application().OnException = [&](TObject*, const std::exception& E) { reported = E.what(); };

  TBodyThread thread([&](TBodyThread&) {
    // Thrown on the main thread, caught here with its own type.
    try {
      TThread::Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& e) {
      caughtInThread = e.what();
    }
    throw EStreamError("body failed");
  });
  thread.OnTerminate = [&](TObject* Sender) {
    terminateOnMain = std::this_thread::get_id() == mainThread && Sender == &thread;
    throw EComponentError("terminate handler failed");
  };
  thread.Start();
  thread.WaitFor();
  Application().OnException = nullptr;

  EXPECT_EQ(caughtInThread, "bad value");
  EXPECT_EQ(thread.FatalException(), "body failed");
  EXPECT_TRUE(terminateOnMain);
  EXPECT_EQ(reported, "terminate handler failed");
  EXPECT_TRUE(thread.Finished());
}

TEST(Thread, FreeOnTerminateThreadsFreeThemselvesAfterOnTerminate) {
  constexpr int Threads = 6;
  std::atomic<int> freed[Threads] = {};
  int terminated = 0, synced = 0;
  for (int t = 0; t < Threads; ++t) {
    auto* thread = new TBodyThread([&](TBodyThread&) { TThread::Synchronize([&] { ++synced; }); }, &freed[t]);
    thread->SetFreeOnTerminate(true);
    thread->OnTerminate = [&, t](TObject*) {
      EXPECT_EQ(freed[t], 0) << "freed before its OnTerminate";
      ++terminated;
    };
    thread->Start();
  }
  // Waiting for all of them serves their synchronised calls too.
  TThread::WaitForAll();
  EXPECT_EQ(synced, Threads);
  EXPECT_EQ(terminated, Threads);
  for (int t = 0; t < Threads; ++t) EXPECT_EQ(freed[t], 1) << "thread " << t;
  EXPECT_EQ(TThread::ActiveCount(), 0);
}

TEST(Thread, FreeingARunningThreadTerminatesItAndServesItWhileWaiting) {
  int synced = 0;
  auto thread = std::make_unique<TBodyThread>([&](TBodyThread& self) {
    while (!self.Terminated()) {
      TThread::Synchronize([&] { ++synced; });
      TThread::Sleep(1);
    }
    // One more after being told to stop: the destructor must still serve it.
    TThread::Synchronize([&] { ++synced; });
  });
  thread->Start();
  ServeUntil([&] { return synced >= 3; });
  thread.reset();
  EXPECT_GE(synced, 4);
}

TEST(Thread, QueuedCallsDoNotWaitAndRunLaterOnTheMainThread) {
  std::vector<int> order;
  TBodyThread thread([&](TBodyThread&) {
    for (int i = 0; i < 3; ++i) TThread::Queue([&, i] { order.push_back(i); });
  });
  thread.Start();
  // The main thread does not serve anything here: queuing must not block.
  for (int i = 0; i < 5000 && !thread.Finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(thread.Finished());
  EXPECT_TRUE(order.empty());
  Application().ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(Thread, MisuseRaisesTheThreadError) {
  TBodyThread never([](TBodyThread&) {});
  EXPECT_THROW(never.WaitFor(), EThread);

  std::string selfWait;
  TBodyThread once([&](TBodyThread& self) {
    try {
      self.WaitFor();
    } catch (const EThread& e) {
      selfWait = e.what();
    }
  });
  once.Start();
  EXPECT_THROW(once.Start(), EThread);
  once.WaitFor();
  EXPECT_FALSE(selfWait.empty());

  // A thread that frees itself cannot be waited for: it may be gone already.
  std::atomic<bool> release{false};
  auto* selfFreeing = new TBodyThread([&](TBodyThread&) {
    while (!release) std::this_thread::yield();
  });
  selfFreeing->SetFreeOnTerminate(true);
  selfFreeing->Start();
  EXPECT_THROW(selfFreeing->WaitFor(), EThread);
  release = true;
  TThread::WaitForAll();

  // Synchronising from the main thread runs the call at once.
  int ran = 0;
  TThread::Synchronize([&] { ++ran; });
  EXPECT_EQ(ran, 1);
}

TEST(Thread, SleepFollowsTheApplicationsClock) {
  TManualClock clock;
  Application().SetClock(&clock);
  std::atomic<bool> awake{false};
  TBodyThread thread([&](TBodyThread&) {
    TThread::Sleep(100);
    awake = true;
  });
  thread.Start();
  ServeUntil([&] { return clock.PendingSleepers() == 1; });
  EXPECT_EQ(clock.NextWake(), 100);
  clock.Advance(99);
  EXPECT_FALSE(awake);
  clock.Advance(1);
  thread.WaitFor();
  EXPECT_TRUE(awake);
  Application().SetClock(nullptr);
}
