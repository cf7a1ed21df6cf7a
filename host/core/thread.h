// Worker threads and the main thread's side of their hand-over.
//
// TThread runs Execute on its own thread once Start is called. A worker
// reaches the main (UI) thread through Synchronize, which blocks until the
// main thread has run the method, and Queue, which returns at once. The main
// thread runs these methods in CheckSynchronize; the window manager calls
// it from its message loop and installs a wake-up hook
// (SetWakeMainThread) so that a waiting loop notices new work.
//
// C++ destroys the derived part of an object before ~TThread runs, so a
// descendant whose Execute uses its own members stops the thread in its own
// destructor (Terminate(); WaitFor();) unless FreeOnTerminate is set.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/core/object.h"

using TThreadMethod = std::function<void()>;

// The thread that ran the program's static initialisation.
std::thread::id MainThreadID();
bool IsMainThread();

// Runs the methods worker threads have synchronized or queued, in the order
// they arrived. When there are none, waits up to TimeoutMs for one (or for a
// thread to finish). Returns true when at least one method ran. An exception
// from a synchronized method goes back to the thread that synchronized it;
// one from a queued method propagates from here (the methods after it stay
// queued). Raises EThread on any thread but the main thread.
bool CheckSynchronize(int TimeoutMs = 0);

// Called from worker threads whenever a method is synchronized or queued;
// the hook must be safe to call from any thread. Pass nullptr to remove it.
void SetWakeMainThread(std::function<void()> Hook);

class TThread : public TObject {
public:
  // Threads are created suspended; Start runs Execute.
  TThread();
  // A running thread is terminated and waited for (the main thread keeps
  // running synchronized methods meanwhile); its queued methods are dropped.
  ~TThread() override;
  std::string ClassName() const override { return "TThread"; }

  // Raises EThread "Cannot call Start on a running or suspended thread"
  // when called twice.
  void Start();
  // Asks Execute to stop: sets Terminated, which Execute polls.
  void Terminate();
  bool Terminated() const { return FTerminated.load(); }
  // Waits until the thread has finished and returns ReturnValue. On the main
  // thread, synchronized and queued methods keep running while it waits.
  // Raises EThread for a FreeOnTerminate thread and from the thread itself.
  int WaitFor();

  bool Started() const { return FStarted; }
  bool Finished() const { return FFinished.load(); }
  // The thread deletes itself after Execute and OnTerminate.
  bool FreeOnTerminate() const { return FFreeOnTerminate.load(); }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate.store(Value); }
  int ReturnValue() const { return FReturnValue; }
  // The exception that ended Execute, if any.
  std::exception_ptr FatalException() const { return FFatalException; }
  std::thread::id ThreadID() const { return FThreadID; }

  // Runs on the main thread after Execute has returned (through Synchronize).
  TNotifyEvent OnTerminate;

  // Synchronize runs Method on the main thread and returns once it has run
  // (directly when called on the main thread); its exception is raised
  // here. Queue hands Method to the main thread and returns at once (runs
  // it directly on the main thread; ForceQueue always queues). AThread may
  // be null; queued methods of a thread are dropped when it is destroyed.
  static void Synchronize(TThread* AThread, TThreadMethod Method);
  static void Queue(TThread* AThread, TThreadMethod Method);
  static void ForceQueue(TThread* AThread, TThreadMethod Method);
  static void RemoveQueuedEvents(TThread* AThread);

  static void Sleep(int Milliseconds);
  // A suspended thread that runs Proc and frees itself.
  static TThread* CreateAnonymousThread(std::function<void()> Proc);

protected:
  virtual void Execute() = 0;
  // Runs OnTerminate on the main thread.
  virtual void DoTerminate();
  // Called by Terminate.
  virtual void TerminatedSet() {}
  void SetReturnValue(int Value) { FReturnValue = Value; }
  void Synchronize(TThreadMethod Method) { Synchronize(this, std::move(Method)); }
  void Queue(TThreadMethod Method) { Queue(this, std::move(Method)); }

private:
  void Run();

  std::thread FThread;
  std::thread::id FThreadID;
  std::mutex FStartMutex;  // held by Start until FThread is set
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FFreeOnTerminate{false};
  bool FStarted = false;
  int FReturnValue = 0;
  std::exception_ptr FFatalException;
};
