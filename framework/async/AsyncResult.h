#pragma once

// `AsyncResult<>`: a result that completes exactly once (value, error or cancellation) and
// runs its completion callbacks once, after the outcome is visible; `AsyncResult<T>` adds typed
// access. Both faces (reader `IAsyncResult`, writer `IPromise`) are implemented here.
//
// Lifetime: made with `Create` (from the reference pool or new) and owned by std::shared_ptr;
// the last user may give it back with `FreeFromPool(ptr)`. The shared completed results
// (`Void()`) live for the process and are never recycled.

#include "framework/async/Callbackable.h"
#include "framework/async/IAsyncResult.h"

#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace fw {

template <typename TResult = void>
class AsyncResult;

namespace detail {

// Reads an untyped value as T: an absent value is T's default.
template <typename T>
T FromAny(const std::any& value) {
  if (!value.has_value()) {
    return T{};
  }
  return std::any_cast<T>(value);
}

}  // namespace detail

template <>
class AsyncResult<void> : public virtual IAsyncResult<void>,
                          public virtual IPromise<void>,
                          public std::enable_shared_from_this<AsyncResult<void>> {
 public:
  AsyncResult();
  ~AsyncResult() override;
  AsyncResult(const AsyncResult&) = delete;
  AsyncResult& operator=(const AsyncResult&) = delete;

  static std::shared_ptr<AsyncResult> Create(std::string debugName = {}, bool isFromPool = false,
                                             bool cancelable = false);
  // The shared completed result (no value).
  static std::shared_ptr<IAsyncResult<>> Void();

  std::any Result() const { return ResultObject(); }
  std::any ResultObject() const override;
  std::exception_ptr Exception() const override;
  bool IsDone() const override;
  bool IsCancelled() const override;
  bool IsCancellationRequested() const override;

  void SetException(const std::string& error) override;
  void SetException(std::exception_ptr exception) override;
  void SetResult(std::any result) override;
  void SetCancelled() override;
  bool Cancel() override;

  std::shared_ptr<ICallbackable<>> Callbackable() { return UntypedCallbackable(); }
  std::shared_ptr<ICallbackable<>> UntypedCallbackable() override;
  std::shared_ptr<ISynchronizable<>> Synchronized() { return UntypedSynchronized(); }
  std::shared_ptr<ISynchronizable<>> UntypedSynchronized() override;
  std::shared_ptr<host::YieldInstruction> WaitForDone() override;

  void Clear() override;

  const std::string& DebugName() const { return debugName; }
  // Changes each time the result is cleared for reuse: a callback that kept a weak reference
  // compares it to tell its own use from a later one.
  std::uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

  // Cancel and SetCancelled act only when set; set by OnCreate.
  bool Cancelable = false;
  std::atomic<bool> CancellationRequested{false};
  // Made by the constructor and kept through reuse.
  const std::shared_ptr<ResultMonitor> Lock;

 protected:
  virtual void OnCreate(std::string name, bool cancelable);
  // Runs the completion callbacks, outside Lock, on the completing thread.
  virtual void RaiseOnCallback();

  template <typename Self>
  static std::shared_ptr<Self> Make(bool isFromPool) {
    return isFromPool ? detail::PoolAllocate<Self>() : std::make_shared<Self>();
  }

  // Stores the outcome under Lock when still pending; true when this call completed it.
  template <typename Store>
  bool Complete(Store&& store) {
    {
      std::lock_guard guard(Lock->mutex);
      if (done_.load(std::memory_order_relaxed)) {
        return false;
      }
      store();
      done_.store(true, std::memory_order_release);
      Lock->signal.notify_all();
    }
    // A callback may drop the last owner of this result; the raise finishes on a live object.
    const auto keepAlive = weak_from_this().lock();
    RaiseOnCallback();
    return true;
  }

  std::string debugName;

 private:
  std::atomic<bool> done_{false};
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<bool> cancelled_{false};
  std::any result_;
  std::exception_ptr exception_;
  std::shared_ptr<fw::Callbackable<>> callbackable_;
  std::shared_ptr<fw::Synchronizable<>> synchronizable_;
};

// A weak reference to one use of a pooled result: empty once the result is gone or cleared for
// a later use, so a late callback never reaches the reused object.
template <typename T>
class ResultHandle {
 public:
  ResultHandle() = default;
  explicit ResultHandle(const std::shared_ptr<T>& result)
      : weak_(result), generation_(result ? result->Generation() : 0) {}
  std::shared_ptr<T> Lock() const {
    auto strong = weak_.lock();
    return strong && strong->Generation() == generation_ ? strong : nullptr;
  }

 private:
  std::weak_ptr<T> weak_;
  std::uint64_t generation_ = 0;
};

template <typename TResult>
class AsyncResult : public AsyncResult<void>, public virtual IAsyncResult<TResult>, public virtual IPromise<TResult> {
 public:
  AsyncResult() = default;
  ~AsyncResult() override { Detach(); }

  static std::shared_ptr<AsyncResult> Create(std::string name = {}, bool isFromPool = false, bool cancelable = false) {
    auto result = Make<AsyncResult>(isFromPool);
    result->OnCreate(std::move(name), cancelable);
    return result;
  }
  static std::shared_ptr<IAsyncResult<TResult>> Void() {
    static const std::shared_ptr<AsyncResult> shared = [] {
      auto result = Create("Void", false, true);
      result->AsyncResult<void>::SetResult(std::any());
      return result;
    }();
    return shared;
  }

  TResult Result() const { return TypedResult(); }
  TResult TypedResult() const override {
    if (!IsDone()) {
      throw NotSupportedError("does not allow call GetResult directly when task not completed. Please use 'await'.");
    }
    return detail::FromAny<TResult>(AsyncResult<void>::ResultObject());
  }
  void SetResult(TResult result) override { AsyncResult<void>::SetResult(std::any(std::move(result))); }

  std::shared_ptr<ICallbackable<TResult>> Callbackable() { return TypedCallbackable(); }
  std::shared_ptr<ICallbackable<TResult>> TypedCallbackable() override {
    std::lock_guard guard(Lock->mutex);
    if (!typedCallbackable_) {
      typedCallbackable_ = fw::Callbackable<TResult>::Create(this);
    }
    return typedCallbackable_;
  }
  std::shared_ptr<ISynchronizable<TResult>> Synchronized() { return TypedSynchronized(); }
  std::shared_ptr<ISynchronizable<TResult>> TypedSynchronized() override {
    std::lock_guard guard(Lock->mutex);
    if (!typedSynchronizable_) {
      typedSynchronizable_ = fw::Synchronizable<TResult>::Create(this, Lock);
    }
    return typedSynchronizable_;
  }

  void Clear() override {
    AsyncResult<void>::Clear();
    Detach();
  }

 protected:
  void RaiseOnCallback() override {
    AsyncResult<void>::RaiseOnCallback();
    std::shared_ptr<fw::Callbackable<TResult>> holder;
    {
      std::lock_guard guard(Lock->mutex);
      holder = typedCallbackable_;
    }
    if (holder) {
      holder->RaiseOnCallback();
    }
  }

 private:
  void Detach() {
    std::shared_ptr<fw::Synchronizable<TResult>> sync;
    std::shared_ptr<fw::Callbackable<TResult>> callbacks;
    {
      std::lock_guard guard(Lock->mutex);
      if (typedSynchronizable_) {
        typedSynchronizable_->DetachLocked();
      }
      sync = std::move(typedSynchronizable_);
      callbacks = std::move(typedCallbackable_);
      Lock->signal.notify_all();
    }
    if (callbacks) {
      callbacks->Clear();
    }
    detail::PoolFree(std::move(sync));
    detail::PoolFree(std::move(callbacks));
  }

  std::shared_ptr<fw::Callbackable<TResult>> typedCallbackable_;
  std::shared_ptr<fw::Synchronizable<TResult>> typedSynchronizable_;
};

}  // namespace fw
