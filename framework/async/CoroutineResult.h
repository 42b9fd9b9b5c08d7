#pragma once

// Results of routines run as host coroutines (`Executors::RunOnCoroutine`): they record the
// coroutines working for them, and cancelling one stops those coroutines.
// `CoroutineResult<>`, `CoroutineResult<T>`, `CoroutineProgressResult<P>`,
// `CoroutineProgressResult<P, R>`.
//
// Lifetime: pooled like every result. The handles are forgotten once the result completes, so
// a finished routine and its result do not keep each other alive.

#include "framework/async/AsyncResult.h"
#include "framework/async/ProgressResult.h"
#include "platform/core/Coroutine.h"

#include <mutex>
#include <vector>

namespace fw {

// The writer side that also records host coroutines (typed and progress forms add nothing).
class ICoroutinePromise : public virtual IPromise<void> {
 public:
  virtual void AddCoroutine(host::Coroutine handle) = 0;
};

namespace detail {

// Executors::StopCoroutine; declared here so that the results need not include Executors.h.
void StopHostCoroutine(const host::Coroutine& handle);

template <typename Base>
class CoroutineBound : public Base, public virtual ICoroutinePromise {
 public:
  void AddCoroutine(host::Coroutine handle) override {
    std::lock_guard guard(coroutinesMutex_);
    coroutines_.push_back(std::move(handle));
  }

  std::vector<host::Coroutine> Coroutines() const {
    std::lock_guard guard(coroutinesMutex_);
    return coroutines_;
  }

  // Unlike the base Cancel this does not test Cancelable before stopping the coroutines.
  bool Cancel() override {
    if (this->IsDone()) {
      return false;
    }
    this->CancellationRequested = true;
    for (const auto& handle : Coroutines()) {
      StopHostCoroutine(handle);
    }
    this->SetCancelled();
    return true;
  }

  void Clear() override {
    Base::Clear();
    std::lock_guard guard(coroutinesMutex_);
    coroutines_.clear();
  }

 protected:
  void RaiseOnCallback() override {
    {
      std::lock_guard guard(coroutinesMutex_);
      coroutines_.clear();
    }
    Base::RaiseOnCallback();
  }

  template <typename Self>
  static std::shared_ptr<Self> CreateBound(bool cancelable) {
    auto result = detail::PoolAllocate<Self>();
    result->Cancelable = cancelable;
    return result;
  }

 private:
  mutable std::mutex coroutinesMutex_;
  std::vector<host::Coroutine> coroutines_;
};

}  // namespace detail

template <typename TResult = void>
class CoroutineResult : public detail::CoroutineBound<AsyncResult<TResult>> {
 public:
  static std::shared_ptr<CoroutineResult> Create(bool cancelable) {
    return detail::CoroutineBound<AsyncResult<TResult>>::template CreateBound<CoroutineResult>(cancelable);
  }
};

template <typename TProgress, typename TResult = void>
class CoroutineProgressResult : public detail::CoroutineBound<ProgressResult<TProgress, TResult>> {
 public:
  static std::shared_ptr<CoroutineProgressResult> Create(bool cancelable) {
    return detail::CoroutineBound<ProgressResult<TProgress, TResult>>::template CreateBound<CoroutineProgressResult>(
        cancelable);
  }
};

}  // namespace fw
