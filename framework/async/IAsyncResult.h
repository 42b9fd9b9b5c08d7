#pragma once

// The reader and writer faces of results that complete later, and of their callback and
// blocking-wait holders. `X<>` is the untyped form, `X<T>` the typed one (as with KTask<>).
// Sections: monitor · holders · results · promises · progress.
//
// C++ cannot overload on the return type, so each interface reaches its own holder or value
// through a distinct virtual (`UntypedCallbackable`, `TypedCallbackable`, ...) and offers the
// plain name (`Callbackable()`, `Result()`) as a non-virtual front: through `IAsyncResult<>&`
// `Callbackable()` gives the untyped holder, through `IAsyncResult<T>&` the typed one.
// Lifetime: results are owned by std::shared_ptr; callbacks receive the result by reference,
// valid for the duration of the call.

#include "framework/kernel/ReferencePool.h"

#include <any>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace host {
class YieldInstruction;
}

namespace fw {

// ---------------------------------------------------------------------------------- monitor
// A result's lock: re-entrant, and the object blocking waits sleep on.
struct ResultMonitor {
  std::recursive_mutex mutex;
  std::condition_variable_any signal;
};

template <typename TResult = void>
class IAsyncResult;
template <typename TResult = void>
class IPromise;
template <typename TProgress, typename TResult = void>
class IProgressResult;
template <typename TProgress, typename TResult = void>
class IProgressPromise;

// ---------------------------------------------------------------------------------- holders
template <typename TResult = void>
class ICallbackable : public virtual IReference {
 public:
  using Callback = std::function<void(IAsyncResult<TResult>&)>;
  virtual void OnCallback(Callback callback) = 0;
};

template <typename TProgress, typename TResult = void>
class IProgressCallbackable : public virtual IReference {
 public:
  using Callback = std::function<void(IProgressResult<TProgress, TResult>&)>;
  using ProgressCallback = std::function<void(const TProgress&)>;
  virtual void OnCallback(Callback callback) = 0;
  virtual void OnProgressCallback(ProgressCallback callback) = 0;
};

// Blocking waits, for a thread other than the one that completes the result. The typed holder
// does not derive from the untyped one: its WaitForResult differs only in the return type.
template <typename TResult = void>
class ISynchronizable : public virtual IReference {
 public:
  virtual bool WaitForDone() = 0;
  // 0 or less waits without limit.
  virtual TResult WaitForResult(std::int32_t millisecondsTimeout) = 0;
  // `std::chrono::milliseconds::max()` waits without limit; zero does not wait.
  virtual TResult WaitForResult(std::chrono::milliseconds timeout) = 0;
};
template <>
class ISynchronizable<void> : public virtual IReference {
 public:
  virtual bool WaitForDone() = 0;
  virtual std::any WaitForResult(std::int32_t millisecondsTimeout) = 0;
  virtual std::any WaitForResult(std::chrono::milliseconds timeout) = 0;
};

// ---------------------------------------------------------------------------------- results
// What the reader and the writer of a result both see: its value and how it ended. Virtual
// bases, so an object that is both reader and writer has one of each.
class IResultState : public virtual IReference {
 public:
  // The value; raises the stored error when failed or cancelled; NotSupportedError while pending.
  std::any Result() const { return ResultObject(); }
  virtual std::any ResultObject() const = 0;
  virtual std::exception_ptr Exception() const = 0;
  virtual bool IsDone() const = 0;
  virtual bool IsCancelled() const = 0;
};

template <typename TResult>
class ITypedResultState : public virtual IResultState {
 public:
  TResult Result() const { return TypedResult(); }
  virtual TResult TypedResult() const = 0;
};

template <>
class IAsyncResult<void> : public virtual IResultState {
 public:
  virtual bool Cancel() = 0;
  std::shared_ptr<ICallbackable<>> Callbackable() { return UntypedCallbackable(); }
  virtual std::shared_ptr<ICallbackable<>> UntypedCallbackable() = 0;
  std::shared_ptr<ISynchronizable<>> Synchronized() { return UntypedSynchronized(); }
  virtual std::shared_ptr<ISynchronizable<>> UntypedSynchronized() = 0;
  // A wait instruction for a host coroutine: waits while the result is not done. Main thread only.
  virtual std::shared_ptr<host::YieldInstruction> WaitForDone() = 0;
  void Dispose() {}
};

template <typename TResult>
class IAsyncResult : public virtual IAsyncResult<void>, public virtual ITypedResultState<TResult> {
 public:
  using ITypedResultState<TResult>::Result;
  std::shared_ptr<ICallbackable<TResult>> Callbackable() { return TypedCallbackable(); }
  virtual std::shared_ptr<ICallbackable<TResult>> TypedCallbackable() = 0;
  std::shared_ptr<ISynchronizable<TResult>> Synchronized() { return TypedSynchronized(); }
  virtual std::shared_ptr<ISynchronizable<TResult>> TypedSynchronized() = 0;
};

// --------------------------------------------------------------------------------- promises
template <>
class IPromise<void> : public virtual IResultState {
 public:
  virtual bool IsCancellationRequested() const = 0;
  virtual void SetCancelled() = 0;
  // An absent or empty text stores AsyncError("unknown error!").
  virtual void SetException(const std::string& error) = 0;
  virtual void SetException(std::exception_ptr exception) = 0;
  virtual void SetResult(std::any result) = 0;
  // Whether this promise expects a typed value (a routine that ends without one fails it).
  virtual bool IsTypedPromise() const { return false; }
  void Dispose() {}
};

// Through IPromise<T>& only the typed SetResult is visible: an untyped overload beside it would
// make `SetResult(nullptr)` ambiguous. Use IPromise<>& for the untyped one.
template <typename TResult>
class IPromise : public virtual IPromise<void>, public virtual ITypedResultState<TResult> {
 public:
  using ITypedResultState<TResult>::Result;
  virtual void SetResult(TResult result) = 0;
  bool IsTypedPromise() const override { return true; }
};

// --------------------------------------------------------------------------------- progress
template <typename TProgress>
class IProgressResult<TProgress, void> : public virtual IAsyncResult<void> {
 public:
  virtual TProgress Progress() const = 0;
  std::shared_ptr<IProgressCallbackable<TProgress>> Callbackable() { return ProgressCallbackable(); }
  virtual std::shared_ptr<IProgressCallbackable<TProgress>> ProgressCallbackable() = 0;
};

template <typename TProgress, typename TResult>
class IProgressResult : public virtual IAsyncResult<TResult>, public virtual IProgressResult<TProgress, void> {
 public:
  using IAsyncResult<TResult>::Result;
  using IAsyncResult<TResult>::Synchronized;
  std::shared_ptr<IProgressCallbackable<TProgress, TResult>> Callbackable() { return TypedProgressCallbackable(); }
  virtual std::shared_ptr<IProgressCallbackable<TProgress, TResult>> TypedProgressCallbackable() = 0;
};

template <typename TProgress>
class IProgressPromise<TProgress, void> : public virtual IPromise<void> {
 public:
  virtual TProgress Progress() const = 0;
  virtual void UpdateProgress(TProgress progress) = 0;
};

template <typename TProgress, typename TResult>
class IProgressPromise : public virtual IProgressPromise<TProgress, void>, public virtual IPromise<TResult> {
 public:
  using IPromise<TResult>::Result;
  using IPromise<TResult>::SetResult;
  bool IsTypedPromise() const override { return true; }
};

// Gives a result back to the reference pool when the caller holds its last reference, and
// empties the caller's pointer either way. Results that others still hold (the shared completed
// results included) are simply released, never recycled under their holders.
template <typename T>
void FreeFromPool(std::shared_ptr<T>& result);

namespace detail {

// The reference pool has no lock, so only the main thread uses it (any thread while no main
// thread is known); elsewhere objects are made new and released instead of recycled.
bool MayUsePool();

template <typename T>
std::shared_ptr<T> PoolAllocate() {
  return MayUsePool() ? ReferencePool::Allocate<T>() : std::make_shared<T>();
}

template <typename T>
void PoolFree(std::shared_ptr<T> obj) {
  if (obj && MayUsePool()) {
    ReferencePool::Free(std::move(obj));
  }
}

}  // namespace detail

template <typename T>
void FreeFromPool(std::shared_ptr<T>& result) {
  if (result) {
    detail::PoolFree(std::move(result));
    result.reset();
  }
}

}  // namespace fw
