#pragma once

// Coroutines that return a framework result: a function declared to return
// `std::shared_ptr<IAsyncResult<>>` or `std::shared_ptr<IAsyncResult<T>>` may use co_await and
// co_return; its caller gets a pooled result named "Create" that the body completes (with the
// returned value, or with the error that escaped the body).
//
// Lifetime: the caller owns the result; the frame holds it too until the body ends, and the
// frame frees itself then. Cancelling the result does not stop the body.

#include "framework/async/AsyncResult.h"

#include <coroutine>
#include <exception>
#include <memory>

namespace fw {

namespace detail {

template <typename T>
class AsyncResultBuilderBase {
 public:
  std::shared_ptr<IAsyncResult<T>> get_return_object() { return tcs; }
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() { static_cast<IPromise<>&>(*tcs).SetException(std::current_exception()); }

  std::shared_ptr<IAsyncResult<T>> Task() const { return tcs; }

 protected:
  std::shared_ptr<AsyncResult<T>> tcs = AsyncResult<T>::Create("Create", true, true);
};

}  // namespace detail

template <typename T = void>
class AsyncResultTaskMethodBuilder : public detail::AsyncResultBuilderBase<T> {
 public:
  template <typename U>
  void return_value(U&& value) {
    this->tcs->SetResult(T(std::forward<U>(value)));
  }
};

template <>
class AsyncResultTaskMethodBuilder<void> : public detail::AsyncResultBuilderBase<void> {
 public:
  void return_void() { static_cast<IPromise<>&>(*tcs).SetResult(std::any()); }
};

}  // namespace fw

template <typename T, typename... Args>
struct std::coroutine_traits<std::shared_ptr<fw::IAsyncResult<T>>, Args...> {
  using promise_type = fw::AsyncResultTaskMethodBuilder<T>;
};
