#pragma once

// Awaiting results from kernel tasks: the task bridge (`AsyncResultAwaiterExtensions::GetAwaiter`
// and `co_await` on a result pointer) and the value awaiters over results and host loads.
// Sections: bridge · co_await · value awaiters.
//
// A result completed off the main thread resumes its awaiting task on the main thread, through
// the main-thread executor, because kernel tasks are single-threaded. A typed await of a result
// that failed or was cancelled raises that error at the await.
// Lifetime: the bridge never frees the awaited result; a task dropped while it waits is simply
// not resumed.

#include "framework/async/AsyncErrors.h"
#include "framework/async/IAsyncResult.h"
#include "framework/kernel/KTask.h"
#include "platform/core/Scene.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace fw {

namespace detail {

// Runs `completion` now on the main thread (or when no main thread is known), else queues it
// on the main-thread executor.
void CompleteOnMainThread(std::function<void()> completion);

}  // namespace detail

// ------------------------------------------------------------------------------------ bridge
class AsyncResultAwaiterExtensions {
 public:
  AsyncResultAwaiterExtensions() = delete;

  // Completes once `target` has completed in whatever way; never raises.
  static KTask<> GetAwaiter(std::shared_ptr<IAsyncResult<>> target);

  // Completes with `target`'s value, or faults with its error (a cancellation included).
  template <typename TResult>
  static KTask<TResult> GetAwaiter(std::shared_ptr<IAsyncResult<TResult>> target) {
    if (!target) {
      throw ArgumentNullError("target");
    }
    KTask<TResult> inner = KTask<TResult>::Create(true);
    auto completer = inner.Completer();
    target->Callbackable()->OnCallback([completer](IAsyncResult<TResult>& done) {
      std::exception_ptr error = done.Exception();
      std::optional<TResult> value;
      if (!error) {
        try {
          value.emplace(done.Result());
        } catch (...) {
          error = std::current_exception();
        }
      }
      detail::CompleteOnMainThread([completer, error, value = std::move(value)]() mutable {
        if (error) {
          completer.TrySetException(error);
        } else {
          completer.TrySetResult(std::move(*value));
        }
      });
    });
    co_return co_await inner;
  }
};

// --------------------------------------------------------------------------------- co_await
namespace detail {

// Keeps the bridge task alive for the duration of one co_await.
template <typename T>
class BridgeAwaiter {
 public:
  explicit BridgeAwaiter(KTask<T> task) : task_(std::move(task)), inner_(task_) {}
  bool await_ready() { return inner_.await_ready(); }
  void await_suspend(std::coroutine_handle<> waiter) { inner_.await_suspend(waiter); }
  T await_resume() { return inner_.await_resume(); }

 private:
  KTask<T> task_;
  typename KTask<T>::Awaiter inner_;
};

template <typename R>
concept TypedResultPtr = requires(R& r) { r.TypedResult(); };

}  // namespace detail

// `co_await result;` inside a kernel task, for any result pointer: typed results give their value.
template <typename R>
  requires std::is_convertible_v<R*, IAsyncResult<>*>
auto operator co_await(std::shared_ptr<R> result) {
  if constexpr (detail::TypedResultPtr<R>) {
    using T = std::remove_cvref_t<decltype(result->TypedResult())>;
    return detail::BridgeAwaiter<T>(
        AsyncResultAwaiterExtensions::GetAwaiter<T>(std::shared_ptr<IAsyncResult<T>>(std::move(result))));
  } else {
    return detail::BridgeAwaiter<void>(
        AsyncResultAwaiterExtensions::GetAwaiter(std::shared_ptr<IAsyncResult<>>(std::move(result))));
  }
}

// ---------------------------------------------------------------------------- value awaiters
// Over a result: IsCompleted is its IsDone; GetResult raises its error again.
template <typename T, typename TResult = void>
class AsyncResultAwaiter {
 public:
  explicit AsyncResultAwaiter(std::shared_ptr<T> asyncResult) : asyncResult_(std::move(asyncResult)) {
    if (!asyncResult_) {
      throw ArgumentNullError("asyncResult");
    }
  }

  bool IsCompleted() const { return asyncResult_->IsDone(); }

  auto GetResult() const {
    if (!IsCompleted()) {
      throw AsyncError("The task is not finished yet");
    }
    if (auto error = asyncResult_->Exception()) {
      std::rethrow_exception(error);
    }
    if constexpr (std::is_void_v<TResult>) {
      static_cast<void>(static_cast<IAsyncResult<>&>(*asyncResult_).Result());
    } else {
      return static_cast<IAsyncResult<TResult>&>(*asyncResult_).Result();
    }
  }

  void UnsafeOnCompleted(std::function<void()> continuation) {
    if (!continuation) {
      throw ArgumentNullError("continuation");
    }
    if constexpr (std::is_void_v<TResult>) {
      static_cast<IAsyncResult<>&>(*asyncResult_).Callbackable()->OnCallback(
          [continuation](IAsyncResult<>&) { continuation(); });
    } else {
      static_cast<IAsyncResult<TResult>&>(*asyncResult_).Callbackable()->OnCallback(
          [continuation](IAsyncResult<TResult>&) { continuation(); });
    }
  }
  void OnCompleted(std::function<void()> continuation) { UnsafeOnCompleted(std::move(continuation)); }

 private:
  std::shared_ptr<T> asyncResult_;
};

// Over a host load; `getter` reads its value (omit it for no value).
template <typename T = host::AsyncOperation, typename TResult = void>
class AsyncOperationAwaiter {
 public:
  using Getter = std::function<TResult(T&)>;

  explicit AsyncOperationAwaiter(std::shared_ptr<T> asyncOperation)
    requires std::is_void_v<TResult>
      : asyncOperation_(std::move(asyncOperation)) {}
  AsyncOperationAwaiter(std::shared_ptr<T> asyncOperation, Getter getter)
      : asyncOperation_(std::move(asyncOperation)), getter_(std::move(getter)) {
    if (!asyncOperation_) {
      throw ArgumentNullError("asyncOperation");
    }
    if (!getter_) {
      throw ArgumentNullError("getter");
    }
  }

  bool IsCompleted() const { return asyncOperation_ != nullptr && asyncOperation_->isDone(); }

  TResult GetResult() {
    if (!IsCompleted()) {
      throw AsyncError("The task is not finished yet");
    }
    // The host's event has no removal: a registered handler is switched off instead.
    if (continuationAction_) {
      *continuationAction_ = false;
      continuationAction_.reset();
    }
    if constexpr (!std::is_void_v<TResult>) {
      return getter_(*asyncOperation_);
    }
  }

  void UnsafeOnCompleted(std::function<void()> continuation) {
    if (!continuation) {
      throw ArgumentNullError("continuation");
    }
    if (IsCompleted()) {
      continuation();
      return;
    }
    continuationAction_ = std::make_shared<bool>(true);
    asyncOperation_->OnCompleted([armed = continuationAction_, continuation](T&) {
      if (*armed) {
        continuation();
      }
    });
  }
  void OnCompleted(std::function<void()> continuation) { UnsafeOnCompleted(std::move(continuation)); }

 private:
  std::shared_ptr<T> asyncOperation_;
  Getter getter_;
  std::shared_ptr<bool> continuationAction_;
};

}  // namespace fw
