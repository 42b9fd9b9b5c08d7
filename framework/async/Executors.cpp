#include "framework/async/Executors.h"

#include "framework/kernel/Log.h"
#include "platform/core/Application.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace fw {

namespace {

std::mutex syncLock;
std::atomic<bool> disposed{false};
// Guarded by syncLock for writes; read by the queueing paths under the same lock.
std::weak_ptr<Executors::MainThreadExecutor> executorRef;
std::atomic<std::thread::id> mainThreadId{std::thread::id()};
// Promises of work queued for the main thread, failed at quit so that nobody waits for ever.
// Guarded by syncLock.
std::vector<std::weak_ptr<IPromise<>>> queuedPromises;
// The list is swept of finished promises only when it has doubled since the last sweep, so
// queueing stays cheap however many promises wait. Guarded by syncLock.
constexpr std::size_t kFirstSweep = 64;
std::size_t sweepAt = kFirstSweep;

constexpr int kHiddenAndNeverSaved = 61;

}  // namespace

namespace detail {
void StopHostCoroutine(const host::Coroutine& handle) { Executors::StopCoroutine(handle); }

bool MayUsePool() {
  const auto id = mainThreadId.load();
  return id == std::thread::id() || id == std::this_thread::get_id();
}
}  // namespace detail

// ------------------------------------------------------------------------------- creation
void Executors::Create(bool dontDestroy, bool useFixedUpdate) {
  std::lock_guard guard(syncLock);
  if (auto existing = executorRef.lock(); existing && host::IsAlive(existing.get())) {
    return;
  }
  try {
    mainThreadId = std::this_thread::get_id();
    auto node = host::Node::Create("MainThreadExecutor");
    auto* component = node->AddComponent<MainThreadExecutor>();
    node->SetHideFlags(kHiddenAndNeverSaved);
    if (dontDestroy) {
      host::DontDestroyOnLoad(node.get());
    }
    component->useFixedUpdate = useFixedUpdate;
    executorRef = std::static_pointer_cast<MainThreadExecutor>(component->shared_from_this());
  } catch (...) {
    executorRef.reset();
    Log::Error(fmt::format("Start Executors failure.Exception:{0}", FullErrorText(std::current_exception())));
  }
}

void Executors::OnRuntimeCreate() { Create(true, true); }

void Executors::InstallStartupHook() { host::Application::RegisterStartupHook(&Executors::OnRuntimeCreate); }

void Executors::Reset() {
  std::lock_guard guard(syncLock);
  executorRef.reset();
  disposed = false;
  mainThreadId = std::thread::id();
  queuedPromises.clear();
  sweepAt = kFirstSweep;
}

void Executors::Destroy() {
  std::vector<std::weak_ptr<IPromise<>>> pending;
  {
    std::lock_guard guard(syncLock);
    disposed = true;
    pending.swap(queuedPromises);
  }
  for (const auto& weak : pending) {
    if (auto promise = weak.lock(); promise && !promise->IsDone()) {
      promise->SetException(std::make_exception_ptr(ObjectDisposedError("Executors")));
    }
  }
}

void Executors::TrackQueued(const std::shared_ptr<IPromise<>>& promise) {
  std::lock_guard guard(syncLock);
  // Checked under the lock Destroy takes: a promise is either failed by it or refused here.
  if (disposed) {
    throw ObjectDisposedError("Executors");
  }
  if (queuedPromises.size() >= sweepAt) {
    std::erase_if(queuedPromises, [](const std::weak_ptr<IPromise<>>& weak) {
      auto queued = weak.lock();
      return !queued || queued->IsDone();
    });
    sweepAt = std::max(kFirstSweep, queuedPromises.size() * 2);
  }
  queuedPromises.push_back(promise);
}

bool Executors::IsMainThread() {
  const auto id = mainThreadId.load();
  return id != std::thread::id() && id == std::this_thread::get_id();
}

bool Executors::IsDisposed() { return disposed.load(); }

std::shared_ptr<Executors::MainThreadExecutor> Executors::Executor() {
  std::lock_guard guard(syncLock);
  auto executor = executorRef.lock();
  // A component whose node was destroyed counts as absent; reading the node is only safe on
  // the main thread, elsewhere the queue itself stays valid through the shared owner.
  if (executor && IsMainThread() && !host::IsAlive(executor.get())) {
    return nullptr;
  }
  return executor;
}

bool Executors::HasExecutor() { return Executor() != nullptr; }

bool Executors::UseFixedUpdate() {
  auto executor = Executor();
  return executor ? executor->useFixedUpdate : false;
}

void Executors::SetUseFixedUpdate(bool value) {
  if (auto executor = Executor()) {
    executor->useFixedUpdate = value;
  }
}

void Executors::CheckDisposed() {
  if (disposed) {
    throw ObjectDisposedError("Executors");
  }
}

void Executors::Execute(std::function<void()> action) {
  auto executor = Executor();
  if (!executor) {
    throw ArgumentNullError("executor");
  }
  executor->Execute(std::move(action));
}

// ---------------------------------------------------------------------------- main thread
void Executors::RunOnMainThread(std::function<void()> action, bool waitForExecution) {
  if (disposed || !action) {
    return;
  }
  if (waitForExecution) {
    auto result = AsyncResult<>::Create("RunOnMainThread", true, true);
    RunOnMainThread(std::move(action), std::shared_ptr<IPromise<>>(result));
    result->Synchronized()->WaitForResult(0);
    return;
  }
  if (IsMainThread()) {
    action();
    return;
  }
  if (auto executor = Executor()) {
    executor->Execute(std::move(action));
  } else {
    Log::Error("RunOnMainThread: no main-thread executor; the action is dropped");
  }
}

void Executors::RunOnMainThread(std::function<void()> action, std::shared_ptr<IPromise<>> promise) {
  if (!promise) {
    throw ArgumentNullError("promise");
  }
  try {
    CheckDisposed();
    if (IsMainThread()) {
      action();
      promise->SetResult(std::any());
      return;
    }
    TrackQueued(promise);
    Execute([action = std::move(action), promise] {
      try {
        action();
        promise->SetResult(std::any());
      } catch (...) {
        promise->SetException(std::current_exception());
      }
    });
  } catch (...) {
    promise->SetException(std::current_exception());
  }
}

std::shared_ptr<host::YieldInstruction> Executors::WaitWhile(std::function<bool()> predicate) {
  if (!IsMainThread() || !HasExecutor()) {
    throw NotSupportedError("The function must execute on main thread.");
  }
  return std::make_shared<host::WaitWhile>(std::move(predicate));
}

// -------------------------------------------------------------------------- host coroutines
void Executors::RunOnCoroutineNoReturn(Routine routine) {
  if (disposed || !routine) {
    return;
  }
  auto executor = Executor();
  if (!executor) {
    return;
  }
  if (IsMainThread()) {
    executor->StartCoroutine(std::move(routine));
  } else {
    executor->Execute(std::move(routine));
  }
}

host::Coroutine Executors::RunOnCoroutineReturn(Routine routine) {
  if (disposed || !routine) {
    return {};
  }
  auto executor = Executor();
  if (!executor) {
    return {};
  }
  if (IsMainThread()) {
    return executor->StartCoroutine(std::move(routine));
  }
  auto result = AsyncResult<host::Coroutine>::Create("RunOnCoroutineReturn", true, true);
  TrackQueued(result);
  executor->Execute([result, routine = std::move(routine)] {
    try {
      auto running = Executor();
      if (!running) {
        throw ArgumentNullError("executor");
      }
      result->SetResult(running->StartCoroutine(routine));
    } catch (...) {
      result->SetException(std::current_exception());
    }
  });
  return result->Synchronized()->WaitForResult(0);
}

void Executors::StopCoroutine(const host::Coroutine& handle) {
  if (disposed || !handle) {
    return;
  }
  auto executor = Executor();
  if (!executor) {
    return;
  }
  if (IsMainThread()) {
    executor->StopCoroutine(handle);
  } else {
    executor->Stop(handle);
  }
}

void Executors::StopCoroutine(const Routine& routine) {
  if (disposed || !routine) {
    return;
  }
  if (auto executor = Executor()) {
    executor->Stop(routine);
  }
}

std::shared_ptr<IAsyncResult<>> Executors::RunOnCoroutine(Routine routine) {
  auto result = CoroutineResult<>::Create(true);
  DoRunOnCoroutine(std::move(routine), result);
  return result;
}

std::shared_ptr<IAsyncResult<>> Executors::RunOnCoroutine(RoutineFactory<IPromise<>> func) {
  auto result = CoroutineResult<>::Create(true);
  auto routine = func(result);
  DoRunOnCoroutine(std::move(routine), result);
  return result;
}

std::shared_ptr<Executors::MainThreadExecutor> Executors::ExecutorOrFail(IPromise<>* promise) {
  if (disposed) {
    promise->SetException(std::make_exception_ptr(ObjectDisposedError("Executors")));
    return nullptr;
  }
  auto executor = Executor();
  if (!executor) {
    promise->SetException(std::make_exception_ptr(ArgumentNullError("executor")));
  }
  return executor;
}

void Executors::DoRunOnCoroutine(Routine routine, std::shared_ptr<ICoroutinePromise> promise) {
  auto executor = ExecutorOrFail(promise.get());
  if (!executor) {
    return;
  }
  auto start = [routine = std::move(routine), promise] {
    auto running = Executor();
    if (!running) {
      throw ArgumentNullError("executor");
    }
    promise->AddCoroutine(running->StartCoroutine(WrapEnumerator(routine, promise)));
  };
  if (IsMainThread()) {
    start();
    return;
  }
  TrackQueued(promise);
  executor->Execute([start = std::move(start), promise] {
    try {
      start();
    } catch (...) {
      promise->SetException(std::current_exception());
    }
  });
}

void Executors::RunOnCoroutine(Routine routine, std::shared_ptr<IPromise<>> promise) {
  if (!promise) {
    throw ArgumentNullError("promise");
  }
  auto executor = ExecutorOrFail(promise.get());
  if (!executor) {
    return;
  }
  auto wrapper = WrapEnumerator(std::move(routine), promise);
  if (IsMainThread()) {
    executor->StartCoroutine(std::move(wrapper));
  } else {
    TrackQueued(promise);
    executor->Execute(Routine(std::move(wrapper)));
  }
}

std::shared_ptr<InterceptableEnumerator> Executors::WrapEnumerator(Routine routine, std::shared_ptr<IPromise<>> promise) {
  auto wrapper = std::dynamic_pointer_cast<InterceptableEnumerator>(routine);
  if (!wrapper) {
    wrapper = std::make_shared<InterceptableEnumerator>(std::move(routine));
  }
  if (promise) {
    wrapper->RegisterConditionBlock([promise] { return !promise->IsCancellationRequested(); });
    wrapper->RegisterCatchBlock([promise](std::exception_ptr error) {
      promise->SetException(error);
      Log::Error(FullErrorText(error));
    });
    wrapper->RegisterFinallyBlock([promise] {
      if (promise->IsDone()) {
        return;
      }
      if (promise->IsTypedPromise()) {
        promise->SetException(std::make_exception_ptr(AsyncError("No value given the Result")));
      } else {
        promise->SetResult(std::any());
      }
    });
  }
  return wrapper;
}

// ----------------------------------------------------------------------------- thread pool
bool Executors::RefusedBeforeCreate(IPromise<>& promise) {
  if (disposed || HasExecutor()) {
    return false;  // after quit the work item fails with ObjectDisposedError
  }
  promise.SetException(std::make_exception_ptr(AsyncError(
      "Executors::RunAsync was called before Executors::Create: nothing could hand its completion back to the main thread")));
  return true;
}

std::shared_ptr<IAsyncResult<>> Executors::RunAsync(std::function<void()> action) {
  auto result = AsyncResult<>::Create("RunAsync", true, true);
  if (RefusedBeforeCreate(*result)) {
    return result;
  }
  ThreadPool::Default().QueueUserWorkItem([result, action = std::move(action)] {
    try {
      CheckDisposed();
      if (action) {
        action();
      }
      result->SetResult(std::any());
    } catch (...) {
      result->SetException(std::current_exception());
    }
  });
  return result;
}

std::shared_ptr<IAsyncResult<>> Executors::RunAsyncWithPromise(std::function<void(std::shared_ptr<IPromise<>>)> action) {
  auto result = AsyncResult<>::Create("RunAsync", true, true);
  QueuePromiseWork<IPromise<>>(result, std::move(action));
  return result;
}

// ---------------------------------------------------------------------- MainThreadExecutor
void Executors::MainThreadExecutor::Execute(std::function<void()> action) {
  if (!action) {
    return;
  }
  std::lock_guard guard(pendingLock_);
  pendingQueue_.emplace_back(std::move(action));
}

void Executors::MainThreadExecutor::Execute(Routine routine) {
  if (!routine) {
    return;
  }
  std::lock_guard guard(pendingLock_);
  pendingQueue_.emplace_back(std::move(routine));
}

void Executors::MainThreadExecutor::Stop(const host::Coroutine& handle) {
  if (!handle) {
    return;
  }
  std::lock_guard guard(stopingLock_);
  stopingQueue_.emplace_back(handle);
}

void Executors::MainThreadExecutor::Stop(const Routine& routine) {
  if (!routine) {
    return;
  }
  {
    std::lock_guard guard(pendingLock_);
    auto it = std::find_if(pendingQueue_.begin(), pendingQueue_.end(), [&](const Entry& entry) {
      const auto* queued = std::get_if<Routine>(&entry);
      return queued != nullptr && *queued == routine;
    });
    if (it != pendingQueue_.end()) {
      pendingQueue_.erase(it);
      return;
    }
  }
  std::lock_guard guard(stopingLock_);
  stopingQueue_.emplace_back(routine);
}

void Executors::MainThreadExecutor::Update() {
  if (!useFixedUpdate) {
    Drain();
  }
}

void Executors::MainThreadExecutor::FixedUpdate() {
  if (useFixedUpdate) {
    Drain();
  }
}

void Executors::MainThreadExecutor::Drain() {
  bool any;
  {
    std::scoped_lock guard(pendingLock_, stopingLock_);
    any = !pendingQueue_.empty() || !stopingQueue_.empty();
  }
  if (!any) {
    return;
  }
  DoStop();
  DoRun();
}

void Executors::MainThreadExecutor::DoStop() {
  {
    std::lock_guard guard(stopingLock_);
    if (stopingQueue_.empty()) {
      return;
    }
    stopingTempQueue_.clear();
    stopingTempQueue_.swap(stopingQueue_);
  }
  for (const auto& entry : stopingTempQueue_) {
    try {
      if (const auto* routine = std::get_if<Routine>(&entry)) {
        StopCoroutine(*routine);
      } else {
        StopCoroutine(std::get<host::Coroutine>(entry));
      }
    } catch (...) {
      Log::Warning(fmt::format("Task stop exception! error:{0}", FullErrorText(std::current_exception())));
    }
  }
  stopingTempQueue_.clear();
}

void Executors::MainThreadExecutor::DoRun() {
  {
    std::lock_guard guard(pendingLock_);
    if (pendingQueue_.empty()) {
      return;
    }
    runningQueue_.clear();
    runningQueue_.swap(pendingQueue_);
  }
  const double start = host::Time::realtimeSinceStartupAsDouble();
  // Entries may queue more work or stop this component: run from a batch of our own.
  std::vector<Entry> batch;
  batch.swap(runningQueue_);
  for (auto& entry : batch) {
    try {
      if (auto* action = std::get_if<std::function<void()>>(&entry)) {
        (*action)();
      } else {
        StartCoroutine(std::get<Routine>(entry));
      }
    } catch (...) {
      Log::Warning(fmt::format("Task execution exception! error:{0}", FullErrorText(std::current_exception())));
    }
  }
  batch.clear();
  const double elapsed = host::Time::realtimeSinceStartupAsDouble() - start;
  if (elapsed > 0.15) {
    Log::Msg(fmt::format(
        "The running time of tasks in the main thread executor is too long.these tasks take {0} milliseconds.",
        static_cast<long long>(elapsed * 1000.0)));
  }
}

void Executors::MainThreadExecutor::OnApplicationQuit() {
  StopAllCoroutines();
  Executors::Destroy();
  if (auto* owner = node(); owner != nullptr && !owner->IsDestroyed()) {
    host::Destroy(owner);
  }
}

}  // namespace fw
