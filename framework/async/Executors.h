#pragma once

// Work on the host's main thread, routines as host coroutines, and work on the thread pool.
// Sections: Executors · MainThreadExecutor · templates.
//
// The main-thread executor is a hidden component on a node of its own that survives scene
// loads; it drains its queues in the host's fixed step (or per frame). Entries queued before a
// drain run in it, in order; entries queued while it runs wait for the next drain.
// Lifetime: process-wide static state. `Create` must be called on the main thread (the start-up
// hook does it); the application's quit disposes the executors for good and fails the promises
// of work still queued for the main thread (ObjectDisposedError), so a blocking call made on a
// worker returns with that error; `Reset` (tests, restart) forgets everything.

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResult.h"
#include "framework/async/CoroutineResult.h"
#include "framework/async/InterceptableEnumerator.h"
#include "framework/async/ProgressResult.h"
#include "framework/async/ThreadPool.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Node.h"

#include <functional>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

namespace fw {

class Executors {
 public:
  class MainThreadExecutor;
  using Routine = std::shared_ptr<host::IEnumerator>;
  template <typename TPromise>
  using RoutineFactory = std::function<Routine(std::shared_ptr<TPromise>)>;

  Executors() = delete;

  // Makes the executor once (again after its node was destroyed). Main thread only.
  static void Create(bool dontDestroy = true, bool useFixedUpdate = true);
  // The start-up hook: Create(true, true).
  static void OnRuntimeCreate();
  // Registers OnRuntimeCreate as a host start-up hook.
  static void InstallStartupHook();
  // Forgets the executor and the disposed state (tests, restart).
  static void Reset();

  static bool IsMainThread();
  static bool IsDisposed();
  static bool HasExecutor();
  static bool UseFixedUpdate();
  static void SetUseFixedUpdate(bool value);

  // ---- main thread
  static void RunOnMainThread(std::function<void()> action, bool waitForExecution = false);
  static void RunOnMainThread(std::function<void()> action, std::shared_ptr<IPromise<>> promise);
  template <typename TResult>
  static TResult RunOnMainThread(std::function<TResult()> func);
  template <typename TResult>
  static void RunOnMainThread(std::function<TResult()> func, std::shared_ptr<IPromise<TResult>> promise);

  // The host's wait-while instruction; NotSupportedError "The function must execute on main
  // thread." off the main thread or without the executor.
  static std::shared_ptr<host::YieldInstruction> WaitWhile(std::function<bool()> predicate);

  // ---- host coroutines
  static void RunOnCoroutineNoReturn(Routine routine);
  static host::Coroutine RunOnCoroutineReturn(Routine routine);
  static void StopCoroutine(const host::Coroutine& handle);
  // Stops a routine that is queued or running (removed from the queue when still waiting).
  static void StopCoroutine(const Routine& routine);

  static std::shared_ptr<IAsyncResult<>> RunOnCoroutine(Routine routine);
  static std::shared_ptr<IAsyncResult<>> RunOnCoroutine(RoutineFactory<IPromise<>> func);
  template <typename TResult>
  static std::shared_ptr<IAsyncResult<TResult>> RunOnCoroutineTyped(RoutineFactory<IPromise<TResult>> func);
  template <typename TProgress>
  static std::shared_ptr<IProgressResult<TProgress>> RunOnCoroutineProgress(
      RoutineFactory<IProgressPromise<TProgress>> func);
  template <typename TProgress, typename TResult>
  static std::shared_ptr<IProgressResult<TProgress, TResult>> RunOnCoroutineProgress(
      RoutineFactory<IProgressPromise<TProgress, TResult>> func);
  static void RunOnCoroutine(Routine routine, std::shared_ptr<IPromise<>> promise);

  // ---- thread pool
  // Before `Create` these fail their result at once with AsyncError and run nothing: no
  // completion on a worker could be brought back to the main thread.
  static std::shared_ptr<IAsyncResult<>> RunAsync(std::function<void()> action);
  template <typename TResult>
  static std::shared_ptr<IAsyncResult<TResult>> RunAsync(std::function<TResult()> func);
  static std::shared_ptr<IAsyncResult<>> RunAsyncWithPromise(std::function<void(std::shared_ptr<IPromise<>>)> action);
  template <typename TResult>
  static std::shared_ptr<IAsyncResult<TResult>> RunAsyncWithPromise(
      std::function<void(std::shared_ptr<IPromise<TResult>>)> action);
  template <typename TProgress>
  static std::shared_ptr<IProgressResult<TProgress>> RunAsyncProgress(
      std::function<void(std::shared_ptr<IProgressPromise<TProgress>>)> action);
  template <typename TProgress, typename TResult>
  static std::shared_ptr<IProgressResult<TProgress, TResult>> RunAsyncProgress(
      std::function<void(std::shared_ptr<IProgressPromise<TProgress, TResult>>)> action);

  // Wraps `routine` for `promise`: the routine ends once cancellation is requested, an error
  // fails the promise (and is logged), and an end without outcome completes an untyped promise
  // with no value and fails a typed one with "No value given the Result".
  static std::shared_ptr<InterceptableEnumerator> WrapEnumerator(Routine routine, std::shared_ptr<IPromise<>> promise);

 private:
  static void CheckDisposed();
  // True after failing `promise` because the executors were never created.
  static bool RefusedBeforeCreate(IPromise<>& promise);
  static std::shared_ptr<MainThreadExecutor> Executor();
  // The executor, or null after failing `promise` because the executors are disposed or absent.
  static std::shared_ptr<MainThreadExecutor> ExecutorOrFail(IPromise<>* promise);
  static void DoRunOnCoroutine(Routine routine, std::shared_ptr<ICoroutinePromise> promise);
  static void Execute(std::function<void()> action);
  // Records a promise whose work is about to be queued for the main thread; ObjectDisposedError
  // after quit.
  static void TrackQueued(const std::shared_ptr<IPromise<>>& promise);
  template <typename TPromise, typename Action>
  static void QueuePromiseWork(std::shared_ptr<TPromise> result, Action action);
  static void Destroy();
  friend class MainThreadExecutor;
};

// ------------------------------------------------------------------------ MainThreadExecutor
class Executors::MainThreadExecutor final : public host::Component {
 public:
  using Entry = std::variant<std::function<void()>, Routine>;
  using StopEntry = std::variant<Routine, host::Coroutine>;

  void Execute(std::function<void()> action);
  void Execute(Routine routine);
  void Stop(const host::Coroutine& handle);
  void Stop(const Routine& routine);

  void Update() override;
  void FixedUpdate() override;
  void OnApplicationQuit() override;

  bool useFixedUpdate = true;

 private:
  void Drain();
  void DoStop();
  void DoRun();

  std::mutex pendingLock_;
  std::vector<Entry> pendingQueue_;
  std::mutex stopingLock_;
  std::vector<StopEntry> stopingQueue_;
  std::vector<Entry> runningQueue_;
  std::vector<StopEntry> stopingTempQueue_;
};

// -------------------------------------------------------------------------------- templates
template <typename TResult>
TResult Executors::RunOnMainThread(std::function<TResult()> func) {
  if (IsDisposed()) {
    return TResult{};
  }
  auto result = AsyncResult<TResult>::Create("RunOnMainThread", true, true);
  RunOnMainThread<TResult>(std::move(func), std::shared_ptr<IPromise<TResult>>(result));
  return result->Synchronized()->WaitForResult(0);
}

template <typename TResult>
void Executors::RunOnMainThread(std::function<TResult()> func, std::shared_ptr<IPromise<TResult>> promise) {
  try {
    CheckDisposed();
    if (IsMainThread()) {
      promise->SetResult(func());
      return;
    }
    TrackQueued(promise);
    Execute([func = std::move(func), promise] {
      try {
        promise->SetResult(func());
      } catch (...) {
        promise->SetException(std::current_exception());
      }
    });
  } catch (...) {
    promise->SetException(std::current_exception());
  }
}

template <typename TResult>
std::shared_ptr<IAsyncResult<TResult>> Executors::RunOnCoroutineTyped(RoutineFactory<IPromise<TResult>> func) {
  auto result = CoroutineResult<TResult>::Create(true);
  auto routine = func(result);
  DoRunOnCoroutine(std::move(routine), result);
  return result;
}

template <typename TProgress>
std::shared_ptr<IProgressResult<TProgress>> Executors::RunOnCoroutineProgress(
    RoutineFactory<IProgressPromise<TProgress>> func) {
  auto result = CoroutineProgressResult<TProgress>::Create(true);
  auto routine = func(result);
  DoRunOnCoroutine(std::move(routine), result);
  return result;
}

template <typename TProgress, typename TResult>
std::shared_ptr<IProgressResult<TProgress, TResult>> Executors::RunOnCoroutineProgress(
    RoutineFactory<IProgressPromise<TProgress, TResult>> func) {
  auto result = CoroutineProgressResult<TProgress, TResult>::Create(true);
  auto routine = func(result);
  DoRunOnCoroutine(std::move(routine), result);
  return result;
}

template <typename TResult>
std::shared_ptr<IAsyncResult<TResult>> Executors::RunAsync(std::function<TResult()> func) {
  auto result = AsyncResult<TResult>::Create("RunAsync", true, true);
  if (RefusedBeforeCreate(*result)) {
    return result;
  }
  ThreadPool::Default().QueueUserWorkItem([result, func = std::move(func)] {
    try {
      CheckDisposed();
      result->SetResult(func());
    } catch (...) {
      result->SetException(std::current_exception());
    }
  });
  return result;
}

template <typename TPromise, typename Action>
void Executors::QueuePromiseWork(std::shared_ptr<TPromise> result, Action action) {
  if (RefusedBeforeCreate(*result)) {
    return;
  }
  ThreadPool::Default().QueueUserWorkItem([result, action = std::move(action)] {
    try {
      CheckDisposed();
      action(result);
      if (!result->IsDone()) {
        static_cast<IPromise<>&>(*result).SetResult(std::any());
      }
    } catch (...) {
      if (!result->IsDone()) {
        result->SetException(std::current_exception());
      }
    }
  });
}

template <typename TResult>
std::shared_ptr<IAsyncResult<TResult>> Executors::RunAsyncWithPromise(
    std::function<void(std::shared_ptr<IPromise<TResult>>)> action) {
  auto result = AsyncResult<TResult>::Create("RunAsync", true, true);
  QueuePromiseWork<IPromise<TResult>>(result, std::move(action));
  return result;
}

template <typename TProgress>
std::shared_ptr<IProgressResult<TProgress>> Executors::RunAsyncProgress(
    std::function<void(std::shared_ptr<IProgressPromise<TProgress>>)> action) {
  auto result = ProgressResult<TProgress>::Create("RunAsync", true, true);
  QueuePromiseWork<IProgressPromise<TProgress>>(result, std::move(action));
  return result;
}

template <typename TProgress, typename TResult>
std::shared_ptr<IProgressResult<TProgress, TResult>> Executors::RunAsyncProgress(
    std::function<void(std::shared_ptr<IProgressPromise<TProgress, TResult>>)> action) {
  auto result = ProgressResult<TProgress, TResult>::Create("RunAsync", true, true);
  QueuePromiseWork<IProgressPromise<TProgress, TResult>>(result, std::move(action));
  return result;
}

}  // namespace fw
