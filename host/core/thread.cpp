/*
 * Carries methods from worker threads to the main thread and runs the life cycle of TThread. A
 * worker wraps each method in a TSyncEntry and pushes it onto one shared queue guarded by a single
 * mutex. The main thread drains that queue in CheckSynchronize; for a synchronous entry it records
 * completion and any exception, then wakes the blocked worker through the Done condition variable.
 * Start launches Run on a std::thread, and Run calls Execute, then DoTerminate, then marks the
 * thread finished, wakes the main thread and deletes the object when FreeOnTerminate was set.
 * WaitFor and the destructor keep draining the queue while they wait on the main thread.
 */
#include "host/core/thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "host/core/sysutils.h"

namespace {

// Set during static initialisation, so whichever thread runs that becomes the main thread for
// IsMainThread.
const std::thread::id GMainThreadID = std::this_thread::get_id();

// Held by shared_ptr so that a synchronizing worker can still read Done and Error after the main
// thread has popped the entry; Done is written under the state's Mutex.
struct TSyncEntry {
  TThreadMethod Method;
  TThread* Thread = nullptr;
  bool Synchronous = false;
  bool Done = false;
  std::exception_ptr Error;
};

struct TSyncState {
  std::mutex Mutex;
  std::condition_variable MainWake;  // the main thread waits here for work
  std::condition_variable Done;      // workers wait here for their method
  std::deque<std::shared_ptr<TSyncEntry>> Queue;
  // Lets SignalFinished end the main thread's wait in CheckSynchronize even when nothing was
  // queued.
  bool Signaled = false;  // a thread finished
  std::function<void()> Wake;
};

// Never destroyed: detached threads may still use it while the program ends.
TSyncState& Sync() {
  static TSyncState* state = new TSyncState;
  return *state;
}

// The hook is copied under the lock but called after it is released, so a hook that takes Mutex
// does not deadlock.
void Enqueue(std::shared_ptr<TSyncEntry> entry) {
  TSyncState& s = Sync();
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(s.Mutex);
    s.Queue.push_back(std::move(entry));
    wake = s.Wake;
  }
  s.MainWake.notify_all();
  if (wake) wake();
}

void SignalFinished() {
  TSyncState& s = Sync();
  {
    std::lock_guard<std::mutex> lock(s.Mutex);
    s.Signaled = true;
  }
  s.MainWake.notify_all();
}

class TAnonymousThread : public TThread {
public:
  explicit TAnonymousThread(std::function<void()> Proc) : FProc(std::move(Proc)) {}
  std::string ClassName() const override { return "TAnonymousThread"; }

protected:
  void Execute() override { FProc(); }

private:
  std::function<void()> FProc;
};

}  // namespace

std::thread::id MainThreadID() { return GMainThreadID; }
bool IsMainThread() { return std::this_thread::get_id() == GMainThreadID; }

void SetWakeMainThread(std::function<void()> Hook) {
  TSyncState& s = Sync();
  std::lock_guard<std::mutex> lock(s.Mutex);
  s.Wake = std::move(Hook);
}

bool CheckSynchronize(int TimeoutMs) {
  if (!IsMainThread())
    throw EThread("CheckSynchronize called from a thread that is not the main thread");
  TSyncState& s = Sync();
  size_t pending;
  {
    std::unique_lock<std::mutex> lock(s.Mutex);
    // Waits only when the queue is empty and a timeout was given; Signaled is cleared whether or
    // not it ended the wait.
    if (s.Queue.empty() && TimeoutMs > 0)
      s.MainWake.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                          [&] { return !s.Queue.empty() || s.Signaled; });
    s.Signaled = false;
    // Snapshot of the count: entries queued while this loop runs wait for the next call, and the
    // break below covers entries that RemoveQueuedEvents took out meanwhile.
    pending = s.Queue.size();
  }
  // Entries are taken one at a time so that a method which destroys a
  // thread also drops that thread's later entries (RemoveQueuedEvents).
  // Methods queued meanwhile wait for the next call.
  bool ran = false;
  for (; pending > 0; --pending) {
    std::shared_ptr<TSyncEntry> entry;
    {
      std::lock_guard<std::mutex> lock(s.Mutex);
      if (s.Queue.empty()) break;
      entry = std::move(s.Queue.front());
      s.Queue.pop_front();
    }
    ran = true;
    // A synchronous method's exception goes to its worker; Done is set under the lock so the
    // worker's wait predicate sees it. A queued method's exception leaves this function and the
    // rest stay queued.
    if (entry->Synchronous) {
      try {
        entry->Method();
      } catch (...) {
        entry->Error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(s.Mutex);
        entry->Done = true;
      }
      s.Done.notify_all();
    } else {
      entry->Method();
    }
  }
  return ran;
}

// -------------------------------------------------------------------- TThread

TThread::TThread() = default;

TThread::~TThread() {
  if (FThread.joinable()) {
    // Reached from Run's delete this; a thread cannot join itself, so it is detached.
    if (FThread.get_id() == std::this_thread::get_id()) {
      FThread.detach();  // freeing itself at the end of Run
    } else {
      Terminate();
      // Without draining, a worker blocked in Synchronize (for example running OnTerminate) would
      // never finish and the join would hang.
      if (IsMainThread())
        while (!FFinished.load()) CheckSynchronize(100);
      FThread.join();
    }
  }
  RemoveQueuedEvents(this);
}

void TThread::Start() {
  // FStarted is set before the thread exists, so a second Start raises even while the first is
  // still under way.
  if (FStarted) throw EThread("Cannot call Start on a running or suspended thread");
  FStarted = true;
  // Run waits for this lock, so a thread that frees itself cannot go before
  // FThread is assigned.
  std::lock_guard<std::mutex> lock(FStartMutex);
  FThread = std::thread([this] { Run(); });
  FThreadID = FThread.get_id();
}

void TThread::Terminate() {
  FTerminated.store(true);
  TerminatedSet();
}

int TThread::WaitFor() {
  if (FFreeOnTerminate.load()) throw EThread("Cannot call WaitFor on a FreeOnTerminate thread");
  if (!FStarted) return FReturnValue;
  if (std::this_thread::get_id() == FThreadID) throw EThread("A thread cannot wait for itself");
  if (IsMainThread())
    while (!FFinished.load()) CheckSynchronize(100);
  if (FThread.joinable()) FThread.join();
  return FReturnValue;
}

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize(this, [this] { OnTerminate(this); });
}

void TThread::Run() {
  { std::lock_guard<std::mutex> lock(FStartMutex); }
  try {
    // A thread terminated before it ran skips Execute but still runs DoTerminate.
    if (!Terminated()) Execute();
  } catch (...) {
    FFatalException = std::current_exception();
  }
  try {
    DoTerminate();
  } catch (...) {
    // The exception from Execute takes precedence over one from OnTerminate.
    if (!FFatalException) FFatalException = std::current_exception();
  }
  // Read before FFinished is set, because once it is set WaitFor or the destructor on another
  // thread may proceed.
  const bool freeIt = FFreeOnTerminate.load();
  FFinished.store(true);
  SignalFinished();
  if (freeIt) delete this;
}

void TThread::Synchronize(TThread* AThread, TThreadMethod Method) {
  // Running directly on the main thread avoids waiting for a queue that only this thread drains.
  if (IsMainThread()) {
    Method();
    return;
  }
  auto entry = std::make_shared<TSyncEntry>();
  entry->Method = std::move(Method);
  entry->Thread = AThread;
  entry->Synchronous = true;
  Enqueue(entry);
  TSyncState& s = Sync();
  {
    std::unique_lock<std::mutex> lock(s.Mutex);
    s.Done.wait(lock, [&] { return entry->Done; });
  }
  if (entry->Error) std::rethrow_exception(entry->Error);
}

void TThread::Queue(TThread* AThread, TThreadMethod Method) {
  if (IsMainThread()) {
    Method();
    return;
  }
  ForceQueue(AThread, std::move(Method));
}

void TThread::ForceQueue(TThread* AThread, TThreadMethod Method) {
  // Queues even on the main thread, so the method runs in a later CheckSynchronize call.
  auto entry = std::make_shared<TSyncEntry>();
  entry->Method = std::move(Method);
  entry->Thread = AThread;
  Enqueue(std::move(entry));
}

void TThread::RemoveQueuedEvents(TThread* AThread) {
  // Entries queued with a null thread are never removed here.
  if (AThread == nullptr) return;
  TSyncState& s = Sync();
  std::lock_guard<std::mutex> lock(s.Mutex);
  // Synchronous entries stay: their thread is blocked waiting for them.
  for (auto it = s.Queue.begin(); it != s.Queue.end();)
    if ((*it)->Thread == AThread && !(*it)->Synchronous)
      it = s.Queue.erase(it);
    else
      ++it;
}

void TThread::Sleep(int Milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

TThread* TThread::CreateAnonymousThread(std::function<void()> Proc) {
  // Returned unstarted; since it frees itself, WaitFor raises for it.
  auto* t = new TAnonymousThread(std::move(Proc));
  t->SetFreeOnTerminate(true);
  return t;
}
