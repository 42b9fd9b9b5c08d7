#pragma once

// Awaiting routines, host wait instructions and changes of thread: `CoroutineAwaiter<>` and
// `CoroutineAwaiter<T>` complete once, and `co_await` on them resumes the awaiting task there.
// Sections: CoroutineAwaiter · thread markers · CoroutineAwaiterExtensions · co_await.
//
// Lifetime: awaiters are shared; the routine they run holds them until it ends. A task frame
// destroyed while it waits is not resumed.

#include "framework/async/AsyncErrors.h"
#include "platform/core/Coroutine.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace fw {

// ------------------------------------------------------------------------- CoroutineAwaiter
template <typename T = void>
class CoroutineAwaiter;

template <>
class CoroutineAwaiter<void> {
 public:
  CoroutineAwaiter() = default;
  virtual ~CoroutineAwaiter() = default;
  CoroutineAwaiter(const CoroutineAwaiter&) = delete;
  CoroutineAwaiter& operator=(const CoroutineAwaiter&) = delete;

  virtual bool IsCompleted() const { return Done.load(std::memory_order_acquire); }

  // Raises "The task is not finished yet" while pending, else the stored error.
  void GetResult() {
    std::exception_ptr error;
    {
      std::lock_guard guard(Lock);
      if (!Done) {
        throw AsyncError("The task is not finished yet");
      }
      error = Exception;
    }
    if (error) {
      std::rethrow_exception(error);
    }
  }

  // Runs now when completed, else after completion; never under the lock.
  virtual void UnsafeOnCompleted(std::function<void()> continuation) {
    if (!TryAddContinuation(continuation)) {
      continuation();
    }
  }
  // Stores the continuation while pending; false (nothing stored) once completed.
  bool TryAddContinuation(std::function<void()>& continuation) {
    if (!continuation) {
      throw ArgumentNullError("continuation");
    }
    std::lock_guard guard(Lock);
    if (Done) {
      return false;
    }
    Continuation.push_back(std::move(continuation));
    return true;
  }
  virtual void OnCompleted(std::function<void()> continuation) { UnsafeOnCompleted(std::move(continuation)); }

  // The first call completes; the continuations run after the lock is released (one may drop
  // the last owner of this awaiter) and their errors are dropped.
  void SetResult(std::exception_ptr exception = nullptr) {
    Finish([&] { Exception = std::move(exception); });
  }

 protected:
  template <typename Store>
  void Finish(Store&& store) {
    std::vector<std::function<void()>> continuations;
    {
      std::lock_guard guard(Lock);
      if (Done) {
        return;
      }
      store();
      Done.store(true, std::memory_order_release);
      continuations = std::move(Continuation);
      Continuation.clear();
    }
    for (auto& continuation : continuations) {
      try {
        continuation();
      } catch (...) {
      }
    }
  }

 public:
  std::recursive_mutex Lock;
  std::atomic<bool> Done{false};
  std::exception_ptr Exception;
  std::vector<std::function<void()>> Continuation;
};

template <typename T>
class CoroutineAwaiter : public CoroutineAwaiter<void> {
 public:
  T GetResult() {
    CoroutineAwaiter<void>::GetResult();
    std::lock_guard guard(Lock);
    return Result;
  }

  void SetResult(T result, std::exception_ptr exception) {
    Finish([&] {
      Result = std::move(result);
      Exception = std::move(exception);
    });
  }

  T Result{};
};

// ---------------------------------------------------------------------------- thread markers
// Awaiting it moves the rest of a method to the main thread (at the executor's next drain when
// awaited elsewhere; at once on the main thread).
class WaitForMainThread : public host::CustomYieldInstruction {
 public:
  bool keepWaiting() override { return false; }
  static const WaitForMainThread Default;
};

// Awaiting it moves the rest of a method to a worker of the thread pool. Code resumed there
// must not touch kernel tasks or the host: hand work back with Executors::RunOnMainThread.
class WaitForBackgroundThread {
 public:
  static const WaitForBackgroundThread Default;
};

// ---------------------------------------------------------------- CoroutineAwaiterExtensions
class CoroutineAwaiterExtensions {
 public:
  using Routine = std::shared_ptr<host::IEnumerator>;
  CoroutineAwaiterExtensions() = delete;

  // Runs `routine` as a host coroutine (at once on the main thread, else at the executor's next
  // drain); completes when it ends or fails.
  static std::shared_ptr<CoroutineAwaiter<>> RunOnCoroutine(Routine routine);
  // The value is `getter()`, read when the routine ends normally.
  template <typename TResult>
  static std::shared_ptr<CoroutineAwaiter<TResult>> RunOnCoroutine(Routine routine, std::function<TResult()> getter);

  static std::shared_ptr<CoroutineAwaiter<>> GetAwaiter(Routine routine) { return RunOnCoroutine(std::move(routine)); }
  static std::shared_ptr<CoroutineAwaiter<>> GetAwaiter(std::shared_ptr<host::YieldInstruction> instruction);
  template <typename TInstruction>
    requires std::is_base_of_v<host::CustomYieldInstruction, TInstruction>
  static std::shared_ptr<CoroutineAwaiter<std::shared_ptr<TInstruction>>> GetAwaiter(std::shared_ptr<TInstruction> target) {
    return RunOnCoroutine<std::shared_ptr<TInstruction>>(OneStep(target), [target] { return target; });
  }
  static std::shared_ptr<CoroutineAwaiter<>> GetAwaiter(const WaitForMainThread& marker);
  static std::shared_ptr<CoroutineAwaiter<>> GetAwaiter(const WaitForBackgroundThread& marker);

  // A routine that yields `instruction` once and ends.
  static Routine OneStep(std::shared_ptr<host::YieldInstruction> instruction);

 private:
  static void Start(Routine routine, std::function<void(std::exception_ptr)> onError, std::function<void()> onEnd);
};

template <typename TResult>
std::shared_ptr<CoroutineAwaiter<TResult>> CoroutineAwaiterExtensions::RunOnCoroutine(Routine routine,
                                                                                      std::function<TResult()> getter) {
  if (!getter) {
    throw ArgumentNullError("getter");
  }
  auto awaiter = std::make_shared<CoroutineAwaiter<TResult>>();
  Start(
      std::move(routine), [awaiter](std::exception_ptr error) { awaiter->SetResult(TResult{}, error); },
      [awaiter, getter] {
        if (!awaiter->IsCompleted()) {
          awaiter->SetResult(getter(), nullptr);
        }
      });
  return awaiter;
}

// --------------------------------------------------------------------------------- co_await
namespace detail {

template <typename T>
class CoroutineAwaitable {
 public:
  explicit CoroutineAwaitable(std::shared_ptr<CoroutineAwaiter<T>> awaiter)
      : awaiter_(std::move(awaiter)), armed_(std::make_shared<std::atomic<bool>>(true)) {
    if (!awaiter_) {
      throw ArgumentNullError("awaiter");
    }
  }
  ~CoroutineAwaitable() { *armed_ = false; }
  CoroutineAwaitable(const CoroutineAwaitable&) = delete;
  CoroutineAwaitable& operator=(const CoroutineAwaitable&) = delete;

  bool await_ready() const { return awaiter_->IsCompleted(); }
  // False when the awaiter completed meanwhile: the caller resumes, the stack does not grow.
  bool await_suspend(std::coroutine_handle<> waiter) {
    std::function<void()> resume = [waiter, armed = armed_] {
      if (*armed) {
        waiter.resume();
      }
    };
    return awaiter_->TryAddContinuation(resume);
  }
  T await_resume() { return awaiter_->GetResult(); }

 private:
  std::shared_ptr<CoroutineAwaiter<T>> awaiter_;
  std::shared_ptr<std::atomic<bool>> armed_;
};

}  // namespace detail

template <typename T>
detail::CoroutineAwaitable<T> operator co_await(std::shared_ptr<CoroutineAwaiter<T>> awaiter) {
  return detail::CoroutineAwaitable<T>(std::move(awaiter));
}

}  // namespace fw
