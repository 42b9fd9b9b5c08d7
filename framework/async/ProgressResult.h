/*
 * Keeps a progress value beside a result and forwards progress and completion to callback holders.
 * UpdateProgress stores the value under a mutex of its own, then raises the callbacks; completion
 * comes in through RaiseOnCallback, where the typed class runs its base before its own holders.
 * The holders are made on first request under the result's lock and dropped by Clear or by the
 * destructors. Raising copies the holder pointer under the lock and calls it after unlocking.
 */
#pragma once

// Results that also report progress: `ProgressResult<P>` (no typed value) and
// `ProgressResult<P, R>` (typed value). A producer reports with `UpdateProgress` and completes
// through the promise operations.
//
// Completion order of `ProgressResult<P, R>`: untyped callbacks, the `IProgressResult<P>`
// holder's, the `IAsyncResult<R>` holder's, then the `IProgressResult<P, R>` holder's; each
// progress holder drops its progress chain at completion. Progress order: the `<P>` holder's,
// then the `<P, R>` holder's.
// Lifetime: as AsyncResult; `Progress` returns to the default when the result is cleared.

#include "framework/async/AsyncResult.h"

#include <mutex>

namespace fw {

// Declared ahead of both definitions because the general template derives from its own void
// specialization. The default argument makes ProgressResult<float> mean ProgressResult<float,
// void>, which selects that specialization.
template <typename TProgress, typename TResult = void>
class ProgressResult;

template <typename TProgress>
class ProgressResult<TProgress, void> : public AsyncResult<void>,
                                        public virtual IProgressResult<TProgress>,
                                        public virtual IProgressPromise<TProgress> {
 public:
  ProgressResult() = default;
  // The holder was created with a raw pointer to this result, so it is cleared before the result
  // goes. The typed class's destructor body runs first, then this one.
  ~ProgressResult() override { DetachProgress(); }

  static std::shared_ptr<ProgressResult> Create(std::string name = {}, bool isFromPool = false, bool cancelable = false) {
    auto result = Make<ProgressResult>(isFromPool);
    result->OnCreate(std::move(name), cancelable);
    return result;
  }
  // One result per instantiation, completed inside the initializer of the static and then shared
  // by all callers. It is made outside the pool and cancelable, since Create takes the pool flag
  // before the cancel flag.
  static std::shared_ptr<IProgressResult<TProgress>> Void() {
    static const std::shared_ptr<ProgressResult> shared = [] {
      auto result = Create("Void", false, true);
      result->AsyncResult<void>::SetResult(std::any());
      return result;
    }();
    return shared;
  }

  using AsyncResult<void>::Result;
  using AsyncResult<void>::Synchronized;
  using AsyncResult<void>::SetResult;
  using AsyncResult<void>::SetException;

  TProgress Progress() const override {
    std::lock_guard guard(progressMutex_);
    return progress_;
  }

  // Stores the value and tells the progress holders; no lock of the result, no test of done.
  void UpdateProgress(TProgress progress) override {
    // Stored before the callbacks run, so a listener that reads Progress sees at least this report
    // and not the one before.
    SetProgress(progress);
    // A progress callback may drop the last owner of this result.
    const auto keepAlive = this->weak_from_this().lock();
    RaiseOnProgressCallback(progress);
  }

  std::shared_ptr<IProgressCallbackable<TProgress>> Callbackable() { return ProgressCallbackable(); }
  std::shared_ptr<IProgressCallbackable<TProgress>> ProgressCallbackable() override {
    // The lock covers both the test and the creation, so two threads asking at once get the same
    // holder.
    std::lock_guard guard(Lock->mutex);
    if (!progressCallbackable_) {
      progressCallbackable_ = fw::ProgressCallbackable<TProgress>::Create(this);
    }
    return progressCallbackable_;
  }

  // Listeners are detached before the value is reset, and SetProgress itself raises nothing, so
  // the return to the default is not reported as progress.
  void Clear() override {
    AsyncResult<void>::Clear();
    DetachProgress();
    SetProgress(TProgress{});
  }

 protected:
  virtual void SetProgress(TProgress progress) {
    std::lock_guard guard(progressMutex_);
    progress_ = std::move(progress);
  }

  virtual void RaiseOnProgressCallback(TProgress progress) {
    if (auto holder = ProgressHolder()) {
      holder->RaiseOnProgressCallback(progress);
    }
  }

  // The holder is fetched after the base callbacks have run. If one of those clears the result,
  // the fetch gives null and the progress holder is skipped.
  void RaiseOnCallback() override {
    AsyncResult<void>::RaiseOnCallback();
    if (auto holder = ProgressHolder()) {
      holder->RaiseOnCallback();
    }
  }

  // Returns a shared copy, so the holder outlives the call made on it even if a callback detaches
  // it from the result meanwhile.
  std::shared_ptr<fw::ProgressCallbackable<TProgress>> ProgressHolder() {
    std::lock_guard guard(Lock->mutex);
    return progressCallbackable_;
  }

 private:
  // Moves the holder out under the lock but clears it after unlocking, so code run by the clearing
  // can take the result's lock. A second call finds no holder to clear, which lets both Clear and
  // the destructor come here.
  void DetachProgress() {
    std::shared_ptr<fw::ProgressCallbackable<TProgress>> holder;
    {
      std::lock_guard guard(Lock->mutex);
      holder = std::move(progressCallbackable_);
    }
    if (holder) {
      holder->Clear();
    }
    detail::PoolFree(std::move(holder));
  }

  // Separate from the result's lock, so reading or storing progress does not wait for work done
  // under that lock. Mutable because Progress is const.
  mutable std::mutex progressMutex_;
  TProgress progress_{};
  std::shared_ptr<fw::ProgressCallbackable<TProgress>> progressCallbackable_;
};

// Not derived from AsyncResult<R>: it keeps a typed holder pair of its own.
template <typename TProgress, typename TResult>
class ProgressResult : public ProgressResult<TProgress, void>,
                       public virtual IProgressResult<TProgress, TResult>,
                       public virtual IProgressPromise<TProgress, TResult> {
  using Base = ProgressResult<TProgress, void>;

 public:
  ProgressResult() = default;
  ~ProgressResult() override { DetachTyped(); }

  static std::shared_ptr<ProgressResult> Create(std::string name = {}, bool isFromPool = false, bool cancelable = false) {
    auto result = AsyncResult<void>::Make<ProgressResult>(isFromPool);
    result->OnCreate(std::move(name), cancelable);
    return result;
  }
  static std::shared_ptr<IProgressResult<TProgress, TResult>> Void() {
    static const std::shared_ptr<ProgressResult> shared = [] {
      auto result = Create("Void", false, true);
      result->AsyncResult<void>::SetResult(std::any());
      return result;
    }();
    return shared;
  }

  using Base::SetException;

  // Unlike AsyncResult<R>, the not-done message names the result.
  TResult Result() const { return TypedResult(); }
  TResult TypedResult() const override { return detail::FromAny<TResult>(AsyncResult<void>::ResultObject()); }
  // The value goes into the base's untyped slot, and TypedResult converts it back, so typed and
  // untyped readers share one stored value. std::any requires TResult to be copy constructible.
  void SetResult(TResult result) override { AsyncResult<void>::SetResult(std::any(std::move(result))); }

  std::shared_ptr<IProgressCallbackable<TProgress, TResult>> Callbackable() { return TypedProgressCallbackable(); }
  std::shared_ptr<IProgressCallbackable<TProgress, TResult>> TypedProgressCallbackable() override {
    std::lock_guard guard(this->Lock->mutex);
    if (!typedProgress_) {
      typedProgress_ = fw::ProgressCallbackable<TProgress, TResult>::Create(this);
    }
    return typedProgress_;
  }
  std::shared_ptr<ICallbackable<TResult>> TypedCallbackable() final {
    std::lock_guard guard(this->Lock->mutex);
    if (!typedCallbackable_) {
      typedCallbackable_ = fw::Callbackable<TResult>::Create(this);
    }
    return typedCallbackable_;
  }
  std::shared_ptr<ISynchronizable<TResult>> Synchronized() { return TypedSynchronized(); }
  std::shared_ptr<ISynchronizable<TResult>> TypedSynchronized() override {
    std::lock_guard guard(this->Lock->mutex);
    if (!typedSynchronizable_) {
      // The synchronizer is given the result's own Lock, which is why DetachTyped can detach it
      // and signal under that same mutex.
      typedSynchronizable_ = fw::Synchronizable<TResult>::Create(this, this->Lock);
    }
    return typedSynchronizable_;
  }

  // The base is cleared first, then the typed holders. An override further down has to call this
  // one, or the typed listeners would survive into the next use of a pooled result.
  void Clear() override {
    Base::Clear();
    DetachTyped();
  }

 protected:
  void RaiseOnCallback() override {
    Base::RaiseOnCallback();
    std::shared_ptr<fw::Callbackable<TResult>> typed;
    std::shared_ptr<fw::ProgressCallbackable<TProgress, TResult>> progress;
    {
      // Both pointers are taken in one locked step after the base callbacks, so a clear done by an
      // untyped callback leaves both null and neither typed holder is called.
      std::lock_guard guard(this->Lock->mutex);
      typed = typedCallbackable_;
      progress = typedProgress_;
    }
    if (typed) {
      typed->RaiseOnCallback();
    }
    if (progress) {
      progress->RaiseOnCallback();
    }
  }

  void RaiseOnProgressCallback(TProgress progress) override {
    // The base call tells the holder without a result type first. The typed holder is looked up
    // only afterwards, so one created during that call still receives this report.
    Base::RaiseOnProgressCallback(progress);
    std::shared_ptr<fw::ProgressCallbackable<TProgress, TResult>> holder;
    {
      std::lock_guard guard(this->Lock->mutex);
      holder = typedProgress_;
    }
    if (holder) {
      holder->RaiseOnProgressCallback(progress);
    }
  }

 private:
  // Works in two phases: the fields are emptied under the lock, then the callback holders are
  // cleared and all three objects handed to PoolFree without it.
  void DetachTyped() {
    std::shared_ptr<fw::Callbackable<TResult>> typed;
    std::shared_ptr<fw::Synchronizable<TResult>> sync;
    std::shared_ptr<fw::ProgressCallbackable<TProgress, TResult>> progress;
    {
      std::lock_guard guard(this->Lock->mutex);
      // Detached while the lock is held and before the notify below, so a thread woken by the
      // signal can regain the mutex only once the fields are empty.
      if (typedSynchronizable_) {
        typedSynchronizable_->DetachLocked();
      }
      typed = std::move(typedCallbackable_);
      sync = std::move(typedSynchronizable_);
      progress = std::move(typedProgress_);
      this->Lock->signal.notify_all();
    }
    if (typed) {
      typed->Clear();
    }
    if (progress) {
      progress->Clear();
    }
    detail::PoolFree(std::move(typed));
    detail::PoolFree(std::move(sync));
    detail::PoolFree(std::move(progress));
  }

  std::shared_ptr<fw::Callbackable<TResult>> typedCallbackable_;
  std::shared_ptr<fw::ProgressCallbackable<TProgress, TResult>> typedProgress_;
  std::shared_ptr<fw::Synchronizable<TResult>> typedSynchronizable_;
};

}  // namespace fw
