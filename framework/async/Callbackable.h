#pragma once

// The holders a result makes on first request: completion callbacks (`Callbackable<>`,
// `Callbackable<T>`), completion and progress callbacks (`ProgressCallbackable<P>`,
// `ProgressCallbackable<P, R>`) and blocking waits (`Synchronizable<>`, `Synchronizable<T>`).
// Sections: callback chains · Callbackable · ProgressCallbackable · Synchronizable.
//
// Lifetime: pooled through the reference pool and owned by their result. A holder keeps a plain
// pointer back to the result, which the result clears (under the holder's lock) when it is
// cleared or destroyed; a holder somebody kept beyond that ignores new callbacks and its waits
// raise ObjectDisposedError instead of touching a dead result.

#include "framework/async/AsyncErrors.h"
#include "framework/async/IAsyncResult.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

namespace detail {

// Logs "Class[{0}] callback exception.Error:{1}".
void LogCallbackError(const std::string& holderName, const std::exception_ptr& error);

// Calls `fn`, logging an escaping error on behalf of `holderName`.
template <typename Fn, typename... Args>
void GuardedCall(const std::string& holderName, Fn& fn, Args&... args) {
  try {
    fn(args...);
  } catch (...) {
    LogCallbackError(holderName, std::current_exception());
  }
}

// A completion chain over a result interface R: registration runs a callback at once when the
// result is done, raising empties the chain first so every callback runs at most once.
template <typename R>
class CompletionChain {
 public:
  using Callback = std::function<void(R&)>;

  void Register(std::recursive_mutex& lock, R* result, Callback callback, const std::string& name) {
    std::lock_guard guard(lock);
    if (!callback || result == nullptr) {
      return;
    }
    if (result->IsDone()) {
      GuardedCall(name, callback, *result);
      return;
    }
    chain_.push_back(std::move(callback));
  }

  // Caller holds the lock.
  void RaiseLocked(R* result, const std::string& name) {
    if (chain_.empty()) {
      return;
    }
    std::vector<Callback> list;
    list.swap(chain_);
    if (result == nullptr) {
      return;
    }
    for (auto& callback : list) {
      GuardedCall(name, callback, *result);
    }
  }

  void ClearLocked() { chain_.clear(); }
  std::size_t Count() const { return chain_.size(); }

 private:
  std::vector<Callback> chain_;
};

}  // namespace detail

// ------------------------------------------------------------------------------ Callbackable
template <typename TResult = void>
class Callbackable final : public ICallbackable<TResult> {
 public:
  using Callback = typename ICallbackable<TResult>::Callback;

  static std::shared_ptr<Callbackable> Create(IAsyncResult<TResult>* result) {
    auto holder = detail::PoolAllocate<Callbackable>();
    // Nobody else holds it yet, and its result publishes it under the result's own lock: taking
    // the holder's lock here, under that one, would order the two locks against the callbacks.
    holder->result_ = result;
    return holder;
  }

  void OnCallback(Callback callback) override { chain_.Register(lock_, result_, std::move(callback), Name()); }

  void RaiseOnCallback() {
    std::lock_guard guard(lock_);
    chain_.RaiseLocked(result_, Name());
  }

  void Clear() override {
    std::lock_guard guard(lock_);
    result_ = nullptr;
    chain_.ClearLocked();
  }

  static std::string Name() { return std::is_void_v<TResult> ? "Callbackable" : "Callbackable`1"; }

 private:
  std::recursive_mutex lock_;
  IAsyncResult<TResult>* result_ = nullptr;
  detail::CompletionChain<IAsyncResult<TResult>> chain_;
};

// ---------------------------------------------------------------------- ProgressCallbackable
template <typename TProgress, typename TResult = void>
class ProgressCallbackable final : public IProgressCallbackable<TProgress, TResult> {
 public:
  using Result = IProgressResult<TProgress, TResult>;
  using Callback = typename IProgressCallbackable<TProgress, TResult>::Callback;
  using ProgressCallback = typename IProgressCallbackable<TProgress, TResult>::ProgressCallback;

  static std::shared_ptr<ProgressCallbackable> Create(Result* result) {
    auto holder = detail::PoolAllocate<ProgressCallbackable>();
    holder->result_ = result;  // as in Callbackable::Create
    return holder;
  }

  void OnCallback(Callback callback) override { chain_.Register(lock_, result_, std::move(callback), Name()); }

  void OnProgressCallback(ProgressCallback callback) override {
    std::lock_guard guard(lock_);
    if (!callback || result_ == nullptr) {
      return;
    }
    if (result_->IsDone()) {
      TProgress progress = result_->Progress();
      detail::GuardedCall(Name(), callback, progress);
      return;
    }
    progress_.push_back(std::move(callback));
  }

  // Completion: the completion chain runs once; the progress chain is dropped in every case.
  void RaiseOnCallback() {
    std::lock_guard guard(lock_);
    chain_.RaiseLocked(result_, Name());
    progress_.clear();
  }

  // The progress chain is kept: reports repeat until completion drops it.
  // The callbacks run outside the lock: one that reports to a composite's own holder would
  // otherwise take locks in an order another thread may take the other way round.
  void RaiseOnProgressCallback(const TProgress& progress) {
    std::vector<ProgressCallback> list;
    {
      std::lock_guard guard(lock_);
      if (progress_.empty()) {
        return;
      }
      list = progress_;
    }
    TProgress value = progress;
    for (auto& callback : list) {
      detail::GuardedCall(Name(), callback, value);
    }
  }

  void Clear() override {
    std::lock_guard guard(lock_);
    result_ = nullptr;
    chain_.ClearLocked();
    progress_.clear();
  }

  static std::string Name() { return std::is_void_v<TResult> ? "ProgressCallbackable`1" : "ProgressCallbackable`2"; }

 private:
  std::recursive_mutex lock_;
  Result* result_ = nullptr;
  detail::CompletionChain<Result> chain_;
  std::vector<ProgressCallback> progress_;
};

// ---------------------------------------------------------------------------- Synchronizable
namespace detail {

// Waits on the result's monitor until it is done, detached, or the deadline passes. Returns
// the result while it is still attached (nullptr once detached).
template <typename R>
R* WaitOn(ResultMonitor& monitor, R* const& result, std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::unique_lock guard(monitor.mutex);
  auto ready = [&] { return result == nullptr || result->IsDone(); };
  if (!deadline) {
    monitor.signal.wait(guard, ready);
  } else {
    monitor.signal.wait_until(guard, *deadline, ready);
  }
  return result;
}

inline std::optional<std::chrono::steady_clock::time_point> DeadlineFromMs(std::int32_t ms) {
  if (ms <= 0) {
    return std::nullopt;
  }
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

inline std::optional<std::chrono::steady_clock::time_point> DeadlineFrom(std::chrono::milliseconds timeout) {
  if (timeout == std::chrono::milliseconds::max()) {
    return std::nullopt;
  }
  const auto now = std::chrono::steady_clock::now();
  if (timeout <= std::chrono::milliseconds::zero()) {
    return now;
  }
  return now + timeout;
}

}  // namespace detail

template <typename TResult = void>
class Synchronizable final : public ISynchronizable<TResult> {
  using Value = std::conditional_t<std::is_void_v<TResult>, std::any, TResult>;

 public:
  static std::shared_ptr<Synchronizable> Create(IAsyncResult<TResult>* result, std::shared_ptr<ResultMonitor> lock) {
    auto holder = detail::PoolAllocate<Synchronizable>();
    std::lock_guard guard(lock->mutex);
    holder->result_ = result;
    holder->lock_ = std::move(lock);
    return holder;
  }

  bool WaitForDone() override {
    auto lock = lock_;
    if (!lock) {
      return false;
    }
    auto* result = detail::WaitOn(*lock, result_, std::nullopt);
    return result != nullptr && result->IsDone();
  }

  Value WaitForResult(std::int32_t millisecondsTimeout) override { return Wait(detail::DeadlineFromMs(millisecondsTimeout)); }
  Value WaitForResult(std::chrono::milliseconds timeout) override { return Wait(detail::DeadlineFrom(timeout)); }

  // Caller holds the result's monitor.
  void DetachLocked() { result_ = nullptr; }

  void Clear() override {
    if (auto lock = lock_) {
      std::lock_guard guard(lock->mutex);
      result_ = nullptr;
    }
    lock_.reset();
  }

 private:
  Value Wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
    auto lock = lock_;
    if (!lock) {
      throw ObjectDisposedError("AsyncResult");
    }
    std::unique_lock guard(lock->mutex);
    auto ready = [&] { return result_ == nullptr || result_->IsDone(); };
    if (!deadline) {
      lock->signal.wait(guard, ready);
    } else {
      lock->signal.wait_until(guard, *deadline, ready);
    }
    // Read the outcome while holding the monitor, so a concurrent Clear cannot detach it midway.
    auto* result = result_;
    if (result == nullptr) {
      throw ObjectDisposedError("AsyncResult");
    }
    if (!result->IsDone()) {
      throw TimeoutError();
    }
    if (auto error = result->Exception()) {
      std::rethrow_exception(error);
    }
    if constexpr (std::is_void_v<TResult>) {
      return result->ResultObject();
    } else {
      return result->TypedResult();
    }
  }

  IAsyncResult<TResult>* result_ = nullptr;
  std::shared_ptr<ResultMonitor> lock_;
};

}  // namespace fw
