/*
 * These tests cover the thread class and the main thread's method queue. A worker calls
 * Synchronize, which blocks until the main thread has run the method, or Queue, which returns at
 * once. The main thread runs pending methods in posting order through CheckSynchronize, and also
 * inside WaitFor. TWorker exposes the protected calls and runs a Body callback, so each test
 * supplies its worker code as a lambda. Other tests cover self-freeing threads, exceptions kept in
 * FatalException or rethrown on the main thread, methods dropped when their thread is destroyed,
 * and the wake hook.
 */
#include "host/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "host/core/sysutils.h"

namespace {

// Pumps the main thread's queue until `done` holds (at most a few seconds).
template <class F>
void PumpUntil(F done) {
  // Each pass runs pending methods with CheckSynchronize(10). The deadline stops a condition that
  // never holds from hanging the whole run, and the final assert then reports it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) CheckSynchronize(10);
  ASSERT_TRUE(done());
}

class TWorker : public TThread {
public:
  // Execute uses Body, a member of this class: stop before it goes.
  ~TWorker() override {
    Terminate();
    // WaitFor runs only if the thread was started and does not free itself; the FreeOnTerminate
    // test shows that WaitFor throws EThread on such a thread.
    if (Started() && !FreeOnTerminate()) WaitFor();
  }
  // Called on the worker thread with the worker itself, so the lambda can call Synchronize, Queue
  // and SetReturnValue.
  std::function<void(TWorker*)> Body;
  using TThread::Queue;
  using TThread::SetReturnValue;
  using TThread::Synchronize;

protected:
  void Execute() override {
    if (Body) Body(this);
  }
};

TEST(Thread, MainThreadIdentity) {
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(MainThreadID(), std::this_thread::get_id());
  bool onMain = true;
  // A std::thread is not the main thread. join() comes before the read of onMain, so the write is
  // finished by then.
  std::thread other([&] { onMain = IsMainThread(); });
  other.join();
  EXPECT_FALSE(onMain);
}

TEST(Thread, SynchronizeBlocksUntilTheMainThreadRanIt) {
  std::vector<std::string> log;  // touched only on the main thread
  std::atomic<int> returnedAfter{-1};
  TWorker worker;
  worker.Body = [&](TWorker* self) {
    for (int i = 0; i < 3; ++i) {
      self->Synchronize([&, i] {
        EXPECT_TRUE(IsMainThread());
        log.push_back("sync " + std::to_string(i));
      });
      // The method has run by the time Synchronize returns.
      returnedAfter = i;
    }
    // WaitFor later returns this value, which gives the 7 checked below.
    self->SetReturnValue(7);
  };
  worker.Start();
  // Without this pumping, the worker's first Synchronize would block forever.
  PumpUntil([&] { return worker.Finished(); });
  EXPECT_EQ(worker.WaitFor(), 7);
  EXPECT_EQ(returnedAfter.load(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"sync 0", "sync 1", "sync 2"}));
}

TEST(Thread, QueueDoesNotWaitAndKeepsOrder) {
  std::vector<int> seen;
  std::atomic<bool> queuedAll{false};
  TWorker worker;
  worker.Body = [&](TWorker* self) {
    for (int i = 0; i < 5; ++i) self->Queue([&, i] { seen.push_back(i); });
    queuedAll = true;  // nobody has pumped yet
  };
  worker.Start();
  while (!worker.Finished()) TThread::Sleep(1);  // not pumping: Queue returned anyway
  EXPECT_TRUE(queuedAll.load());
  EXPECT_TRUE(seen.empty());
  // Returns true because it ran methods, all five in posting order; the second call finds the
  // queue empty and returns false.
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Thread, QueueOnTheMainThreadRunsAtOnce) {
  int runs = 0;
  // With a null thread, Queue runs the method at once on the main thread. ForceQueue defers it
  // until the next CheckSynchronize.
  TThread::Queue(nullptr, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  TThread::ForceQueue(nullptr, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(runs, 2);
}

TEST(Thread, WaitForOnTheMainThreadRunsSynchronizedMethods) {
  // Without pumping in WaitFor this would deadlock.
  bool ran = false;
  TWorker worker;
  worker.Body = [&](TWorker* self) { self->Synchronize([&] { ran = true; }); };
  worker.Start();
  worker.WaitFor();
  EXPECT_TRUE(ran);
}

TEST(Thread, ExceptionsAreCapturedOrPassedBack) {
  TWorker worker;
  std::atomic<bool> caughtInWorker{false};
  worker.Body = [&](TWorker* self) {
    try {
      self->Synchronize([] { throw EConvertError("on main"); });
    } catch (const EConvertError&) {
      caughtInWorker = true;
    }
    throw EAbort("from execute");
  };
  worker.Start();
  worker.WaitFor();
  EXPECT_TRUE(caughtInWorker.load());
  ASSERT_TRUE(worker.FatalException());
  try {
    std::rethrow_exception(worker.FatalException());
  } catch (const EAbort& e) {
    EXPECT_STREQ(e.what(), "from execute");
  }
}

TEST(Thread, FreeOnTerminateDeletesItselfAfterOnTerminate) {
  static std::atomic<int> destroyed{0};
  class TSelfFreeing : public TThread {
  public:
    ~TSelfFreeing() override { ++destroyed; }

  protected:
    void Execute() override { TThread::Sleep(1); }
  };
  destroyed = 0;
  bool terminatedOnMain = false;
  auto* t = new TSelfFreeing;
  t->SetFreeOnTerminate(true);
  // WaitFor is refused with EThread on a thread that frees itself.
  EXPECT_THROW(t->WaitFor(), EThread);
  t->OnTerminate = [&](TObject*) { terminatedOnMain = IsMainThread(); };
  t->Start();
  // OnTerminate is expected on the main thread, so the pumping here is what lets it run and the
  // thread delete itself.
  PumpUntil([&] { return destroyed.load() == 1; });
  EXPECT_TRUE(terminatedOnMain);
}

TEST(Thread, AnonymousThreadFreesItself) {
  std::atomic<bool> ran{false};
  // The anonymous thread is created with FreeOnTerminate already set; the static Synchronize
  // accepts a null thread.
  TThread* t = TThread::CreateAnonymousThread([&] {
    TThread::Synchronize(nullptr, [&] { ran = true; });
  });
  EXPECT_TRUE(t->FreeOnTerminate());
  t->Start();
  PumpUntil([&] { return ran.load(); });
}

TEST(Thread, TerminateAndDestructionStopARunningThread) {
  // Execute touches nothing of the derived class, so ~TThread may stop it.
  static std::atomic<int> loops{0};
  class TSpinner : public TThread {
  protected:
    void Execute() override {
      while (!Terminated()) {
        ++loops;
        TThread::Sleep(1);
      }
    }
  };
  loops = 0;
  {
    TSpinner spinner;
    spinner.Start();
    while (loops.load() == 0) TThread::Sleep(1);
    // Starting twice throws EThread and does not terminate the running thread.
    EXPECT_THROW(spinner.Start(), EThread);
    EXPECT_FALSE(spinner.Terminated());
    // The destructor terminates and waits.
  }
  const int after = loops.load();
  EXPECT_GT(after, 0);
  // The counter stays still after the block ends, which shows the destructor stopped the loop.
  TThread::Sleep(5);
  EXPECT_EQ(loops.load(), after);
}

TEST(Thread, QueuedMethodsOfADestroyedThreadAreDropped) {
  int runs = 0;
  auto* worker = new TWorker;
  // Only the entry tied to worker is removed when it is deleted; the null-thread entry still runs,
  // so runs becomes 10.
  TThread::ForceQueue(worker, [&] { ++runs; });
  TThread::ForceQueue(nullptr, [&] { runs += 10; });
  delete worker;
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(runs, 10);
}

TEST(Thread, WakeHookAndCheckSynchronizeOffTheMainThread) {
  std::atomic<int> wakes{0};
  SetWakeMainThread([&] { ++wakes; });
  std::atomic<bool> raised{false};
  TWorker worker;
  worker.Body = [&](TWorker* self) {
    self->Queue([] {});
    try {
      CheckSynchronize();
    } catch (const EThread&) {
      raised = true;
    }
  };
  worker.Start();
  worker.WaitFor();
  SetWakeMainThread(nullptr);
  EXPECT_GE(wakes.load(), 1);
  EXPECT_TRUE(raised.load());
  // Runs the empty method the worker queued, so it does not carry over into later tests.
  CheckSynchronize();
}

TEST(Thread, QueuedExceptionPropagatesAndKeepsTheRest) {
  std::vector<int> seen;
  TThread::ForceQueue(nullptr, [&] { seen.push_back(1); });
  TThread::ForceQueue(nullptr, [] { throw EAbort("queued"); });
  TThread::ForceQueue(nullptr, [&] { seen.push_back(3); });
  // The exception escapes after the first method has run. The third method stays queued and runs
  // on the next call.
  EXPECT_THROW(CheckSynchronize(), EAbort);
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}

}  // namespace
