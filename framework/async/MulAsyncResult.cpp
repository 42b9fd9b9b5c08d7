#include "framework/async/MulAsyncResult.h"

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"

namespace fw {

namespace detail {

namespace {

KVoid WaitFrameThen(std::function<void()> then) {
  if (auto* timer = TimerComponent::Instance()) {
    try {
      co_await timer->WaitFrameAsync();
    } catch (...) {
      // A broken timer must not leave the composite pending: finish without the wait.
      Log::Error(FullErrorText(std::current_exception()));
    }
  }
  then();
}

}  // namespace

void AfterOneFrame(std::function<void()> then) {
  CompleteOnMainThread([then = std::move(then)]() mutable { WaitFrameThen(std::move(then)); });
}

}  // namespace detail

namespace {

template <typename T>
std::shared_ptr<T> Self(const T* composite) {
  return std::static_pointer_cast<T>(const_cast<T*>(composite)->shared_from_this());
}

template <typename T>
ResultHandle<T> WeakSelf(T* composite) {
  return ResultHandle<T>(Self(composite));
}

}  // namespace

// -------------------------------------------------------------------------- CompositeResult
template <typename Input>
void CompositeResult<Input>::AddAsyncResult(const std::vector<std::shared_ptr<Input>>& inputs) {
  for (const auto& input : inputs) {
    AddAsyncResult(input);
  }
}

template <typename Input>
void CompositeResult<Input>::AddAsyncResult(std::shared_ptr<Input> input) {
  if (!input) {
    return;
  }
  allProgress_.push_back(input);
  const bool done = input->IsDone();
  progressFinishState_.push_back(done);
  if (!done) {
    Watch(*input);
  }
  FinishTest();
}

template <typename Input>
bool CompositeResult<Input>::IsDone() const {
  if (isAllDone_) {
    StartFinishing();
    return true;
  }
  return allProgress_.empty() || AsyncResult<void>::IsDone();
}

template <typename Input>
void CompositeResult<Input>::Clear() {
  ProgressResult<float>::Clear();
  for (auto& input : allProgress_) {
    detail::PoolFree(std::move(input));
  }
  allProgress_.clear();
  progressFinishState_.clear();
  isAllDone_ = false;
  finishing_ = false;
}

template class CompositeResult<IAsyncResult<>>;
template class CompositeResult<IProgressResult<float>>;

// --------------------------------------------------------------------------- MulAsyncResult
std::shared_ptr<MulAsyncResult> MulAsyncResult::Create(std::string name, bool cancelable, bool isFromPool,
                                                       const std::vector<std::shared_ptr<IAsyncResult<>>>& allProgress) {
  auto result = Make<MulAsyncResult>(isFromPool);
  result->OnCreate(std::move(name), cancelable);
  result->AddAsyncResult(allProgress);
  return result;
}

void MulAsyncResult::Watch(IAsyncResult<>& input) {
  input.Callbackable()->OnCallback([weak = WeakSelf(this)](IAsyncResult<>&) {
    detail::CompleteOnMainThread([weak] {
      if (auto self = weak.Lock()) {
        self->RaiseOnProgressCallback(0.0f);
      }
    });
  });
}

bool MulAsyncResult::FinishTest() {
  bool all = true;
  for (std::size_t i = 0; i < allProgress_.size(); ++i) {
    if (!progressFinishState_[i] && allProgress_[i]->IsDone()) {
      progressFinishState_[i] = true;
    }
    all = all && allProgress_[i]->IsDone();
  }
  isAllDone_ = all;
  return isAllDone_;
}

void MulAsyncResult::RaiseOnProgressCallback(float) {
  std::size_t done = 0;
  for (const auto& input : allProgress_) {
    done += input->IsDone() ? 1 : 0;
  }
  if (!allProgress_.empty()) {
    SetProgress(static_cast<float>(done) / static_cast<float>(allProgress_.size()));
  }
  if (FinishTest()) {
    StartFinishing();
  }
}

void MulAsyncResult::StartFinishing() const {
  if (finishing_ || AsyncResult<void>::IsDone()) {
    return;
  }
  finishing_ = true;
  auto self = Self(this);
  detail::AfterOneFrame([self] { static_cast<IPromise<>&>(*self).SetResult(std::any()); });
}

// ------------------------------------------------------------------------ MulProgressResult
std::shared_ptr<MulProgressResult> MulProgressResult::Create(
    std::string name, bool cancelable, bool isFromPool, const std::vector<std::shared_ptr<IProgressResult<float>>>& allProgress) {
  auto result = Make<MulProgressResult>(isFromPool);
  result->OnCreate(std::move(name), cancelable);
  result->AddAsyncResult(allProgress);
  return result;
}

void MulProgressResult::Watch(IProgressResult<float>& input) {
  auto holder = input.Callbackable();
  auto weak = WeakSelf(this);
  holder->OnProgressCallback([weak](const float&) {
    detail::CompleteOnMainThread([weak] {
      if (auto self = weak.Lock()) {
        self->RaiseOnProgressCallback(0.0f);
      }
    });
  });
  holder->OnCallback([weak](IProgressResult<float>&) {
    detail::CompleteOnMainThread([weak] {
      if (auto self = weak.Lock(); self && self->FinishTest()) {
        self->StartFinishing();
      }
    });
  });
}

bool MulProgressResult::FinishTest() {
  bool all = true;
  for (std::size_t i = 0; i < allProgress_.size(); ++i) {
    if (!progressFinishState_[i] && allProgress_[i]->IsDone()) {
      progressFinishState_[i] = true;
    }
    all = all && progressFinishState_[i];
  }
  isAllDone_ = all;
  return isAllDone_;
}

void MulProgressResult::RaiseOnProgressCallback(float) {
  if (!allProgress_.empty()) {
    float sum = 0.0f;
    for (const auto& input : allProgress_) {
      sum += input->IsDone() ? 1.0f : input->Progress();
    }
    SetProgress(sum / static_cast<float>(allProgress_.size()));
  }
  ProgressResult<float>::RaiseOnProgressCallback(Progress());
}

void MulProgressResult::StartFinishing() const {
  if (finishing_ || AsyncResult<void>::IsDone()) {
    return;
  }
  finishing_ = true;
  std::string errors;
  for (const auto& input : allProgress_) {
    if (auto error = input->Exception()) {
      errors += FullErrorText(error);
      errors += '\n';
    }
  }
  auto self = Self(this);
  detail::AfterOneFrame([self, errors] {
    if (!errors.empty()) {
      self->SetException(errors);
    } else {
      static_cast<IPromise<>&>(*self).SetResult(std::any());
    }
  });
}

// ------------------------------------------------------------------------- SequenceProgress
std::shared_ptr<SequenceProgress> SequenceProgress::Create(std::string name, bool cancelable, bool isFromPool,
                                                           const std::vector<Step>& allProgress) {
  auto result = Make<SequenceProgress>(isFromPool);
  result->OnCreate(std::move(name), cancelable);
  result->AddAsyncResult(allProgress);
  return result;
}

void SequenceProgress::AddAsyncResult(const std::vector<Step>& steps) {
  for (const auto& step : steps) {
    if (step) {
      progressQueue_.push_back(step);
    }
  }
  if (!currentProgress_ && index_ < static_cast<int>(progressQueue_.size())) {
    StartNext();
  }
}

void SequenceProgress::AddAsyncResult(Step step) { AddAsyncResult(std::vector<Step>{std::move(step)}); }

void SequenceProgress::StartNext() {
  if (index_ < static_cast<int>(progressQueue_.size())) {
    auto step = progressQueue_[static_cast<std::size_t>(index_)]();
    if (!step) {
      throw ArgumentNullError("step");
    }
    currentProgress_ = step;
    ++index_;
    auto holder = step->Callbackable();
    auto weak = WeakSelf(this);
    holder->OnProgressCallback([weak](const float&) {
      detail::CompleteOnMainThread([weak] {
        if (auto self = weak.Lock()) {
          self->RaiseOnProgressCallback(0.0f);
        }
      });
    });
    holder->OnCallback([weak, raw = step.get()](IProgressResult<float>&) {
      detail::CompleteOnMainThread([weak, raw] {
        // A late completion of an earlier step must not start a step twice.
        if (auto self = weak.Lock(); self && self->currentProgress_.get() == raw) {
          self->StartNext();
        }
      });
    });
    return;
  }
  currentProgress_.reset();
  auto self = std::static_pointer_cast<SequenceProgress>(shared_from_this());
  detail::AfterOneFrame([self] { static_cast<IPromise<>&>(*self).SetResult(std::any()); });
}

void SequenceProgress::RaiseOnProgressCallback(float) {
  if (progressQueue_.empty() || !currentProgress_) {
    return;
  }
  const float progress = (static_cast<float>(index_ - 1) + currentProgress_->Progress()) /
                         static_cast<float>(progressQueue_.size());
  SetProgress(progress);
  ProgressResult<float>::RaiseOnProgressCallback(progress);
}

bool SequenceProgress::IsDone() const { return !currentProgress_ || AsyncResult<void>::IsDone(); }

void SequenceProgress::Clear() {
  ProgressResult<float>::Clear();
  progressQueue_.clear();
  index_ = 0;
  currentProgress_.reset();
}

}  // namespace fw
