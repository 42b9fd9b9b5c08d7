/*
 * Holds the untyped core of a result that moves from pending to done. Each setter passes a small
 * store step to Complete, which runs it under Lock, publishes done_ and then raises the callbacks
 * outside the lock; the first setter wins and later ones change nothing. Readers check done_
 * before they touch the stored value or error. The callback and wait holders are made on first
 * request, and Clear cuts them off and returns the object to pending for another use.
 */
#include "framework/async/AsyncResult.h"

#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"

#include <fmt/format.h>

namespace fw {

namespace detail {

void LogCallbackError(const std::string& holderName, const std::exception_ptr& error) {
  Log::Error(fmt::format("Class[{0}] callback exception.Error:{1}", holderName, FullErrorText(error)));
}

}  // namespace detail

AsyncResult<void>::AsyncResult() : Lock(std::make_shared<ResultMonitor>()) {}

// Kept holders may outlive this object, so the synchronizable is detached and the callbacks are
// cleared before the members go. The signal wakes threads still waiting on the monitor.
AsyncResult<void>::~AsyncResult() {
  std::lock_guard guard(Lock->mutex);
  if (synchronizable_) {
    synchronizable_->DetachLocked();
  }
  if (callbackable_) {
    callbackable_->Clear();
  }
  Lock->signal.notify_all();
}

std::shared_ptr<AsyncResult<void>> AsyncResult<void>::Create(std::string name, bool isFromPool, bool cancelable) {
  auto result = Make<AsyncResult>(isFromPool);
  result->OnCreate(std::move(name), cancelable);
  return result;
}

// The static is initialised once, even with several threads calling. It is created cancelable but
// is already done, so Cancel on it returns false and changes nothing for the other users.
std::shared_ptr<IAsyncResult<>> AsyncResult<void>::Void() {
  static const std::shared_ptr<AsyncResult> shared = [] {
    auto result = Create("Void", false, true);
    result->SetResult(std::any());
    return result;
  }();
  return shared;
}

void AsyncResult<void>::OnCreate(std::string name, bool cancelable) {
  debugName = std::move(name);
  Cancelable = cancelable;
}

std::any AsyncResult<void>::ResultObject() const {
  if (!IsDone()) {
    throw NotSupportedError("name:" + debugName +
                            "  does not allow call GetResult directly when task not completed. Please use 'await'.");
  }
  if (!done_.load(std::memory_order_acquire)) {
    // A composite may answer done before it has stored an outcome: there is no value yet.
    return {};
  }
  // Read without the lock: the acquire load of done_ pairs with the release store in Complete, so
  // the outcome written before it is visible here.
  if (exception_) {
    std::rethrow_exception(exception_);
  }
  return result_;
}

std::exception_ptr AsyncResult<void>::Exception() const {
  return done_.load(std::memory_order_acquire) ? exception_ : nullptr;
}

bool AsyncResult<void>::IsDone() const { return done_.load(std::memory_order_acquire); }
bool AsyncResult<void>::IsCancelled() const { return cancelled_.load(std::memory_order_acquire); }
bool AsyncResult<void>::IsCancellationRequested() const { return CancellationRequested.load(); }

void AsyncResult<void>::SetException(const std::string& error) {
  // Only spares building an exception for a finished result; a race between two setters is still
  // decided under the lock in Complete.
  if (done_.load(std::memory_order_acquire)) {
    return;
  }
  SetException(std::make_exception_ptr(AsyncError(error.empty() ? "unknown error!" : error)));
}

void AsyncResult<void>::SetException(std::exception_ptr exception) {
  Complete([&] { exception_ = std::move(exception); });
}

void AsyncResult<void>::SetResult(std::any result) {
  Complete([&] { result_ = std::move(result); });
}

void AsyncResult<void>::SetCancelled() {
  if (!Cancelable) {
    return;
  }
  // The flag and the error are both stored before done_, so whoever sees the result done also sees
  // the cancellation, and ResultObject raises OperationCanceledError.
  Complete([&] {
    cancelled_.store(true, std::memory_order_release);
    exception_ = std::make_exception_ptr(OperationCanceledError());
  });
}

bool AsyncResult<void>::Cancel() {
  if (!Cancelable || IsDone()) {
    return false;
  }
  // The request is visible before completion callbacks run. If another thread completes the result
  // first, Complete drops the cancellation and that outcome stays.
  CancellationRequested = true;
  SetCancelled();
  return true;
}

void AsyncResult<void>::RaiseOnCallback() {
  std::shared_ptr<fw::Callbackable<>> holder;
  {
    // The copy keeps the holder alive if Clear runs meanwhile, and callbacks run without the lock
    // so that they can use this result.
    std::lock_guard guard(Lock->mutex);
    holder = callbackable_;
  }
  if (holder) {
    holder->RaiseOnCallback();
  }
}

std::shared_ptr<ICallbackable<>> AsyncResult<void>::UntypedCallbackable() {
  std::lock_guard guard(Lock->mutex);
  if (!callbackable_) {
    // The holder is given a raw pointer to this result, which is why the destructor and Clear must
    // cut the link.
    callbackable_ = fw::Callbackable<>::Create(this);
  }
  return callbackable_;
}

std::shared_ptr<ISynchronizable<>> AsyncResult<void>::UntypedSynchronized() {
  std::lock_guard guard(Lock->mutex);
  if (!synchronizable_) {
    synchronizable_ = fw::Synchronizable<>::Create(this, Lock);
  }
  return synchronizable_;
}

std::shared_ptr<host::YieldInstruction> AsyncResult<void>::WaitForDone() {
  // The wait may outlive the result: a result that is gone no longer holds anybody up.
  return Executors::WaitWhile([weak = weak_from_this()] {
    auto self = weak.lock();
    return self != nullptr && !self->IsDone();
  });
}

void AsyncResult<void>::Clear() {
  std::shared_ptr<fw::Synchronizable<>> sync;
  std::shared_ptr<fw::Callbackable<>> callbacks;
  {
    std::lock_guard guard(Lock->mutex);
    // Makes handles from the earlier use stale: one taken at generation 0 finds 1 after this and
    // yields an empty pointer.
    generation_.fetch_add(1, std::memory_order_acq_rel);
    done_ = false;
    result_.reset();
    exception_ = nullptr;
    cancelled_ = false;
    // A reused result cannot be cancelled until OnCreate sets this again.
    Cancelable = false;
    CancellationRequested = false;
    // Holders somebody kept must not reach the reused result.
    if (synchronizable_) {
      synchronizable_->DetachLocked();
    }
    // Moved out under the lock, so the callbacks are cleared and both holders go back to the pool
    // after it is released.
    sync = std::move(synchronizable_);
    callbacks = std::move(callbackable_);
    Lock->signal.notify_all();
  }
  if (callbacks) {
    callbacks->Clear();
  }
  detail::PoolFree(std::move(sync));
  detail::PoolFree(std::move(callbacks));
}

}  // namespace fw
