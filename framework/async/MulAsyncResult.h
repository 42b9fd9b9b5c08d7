#pragma once

// Composite results: `MulAsyncResult` completes once all its inputs are done (failed and
// cancelled ones count as done); `MulProgressResult` also averages their progress and fails when
// an input failed; `SequenceProgress` runs step factories one after another. Each completes one
// frame (a timer tick) after its last input. Sections: CompositeResult · MulAsyncResult ·
// MulProgressResult · SequenceProgress.
//
// Lifetime: pooled results that own their inputs (`MulAsyncResult`, `MulProgressResult`) and
// hand them back to the pool when cleared; the sequence does not own its step results. Input
// callbacks reach the composite through a weak reference to its current use (ResultHandle).
// Built and read on the main thread; input completions from other threads are handed to it.

#include "framework/async/ProgressResult.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

namespace detail {

// Waits one timer tick (or nothing without a timer), then runs `then` on the main thread.
void AfterOneFrame(std::function<void()> then);

}  // namespace detail

// Inputs held by the two composites below, and how they are added, read and cleared; each
// composite says how it watches an input, what counts as finished and how it finishes.
template <typename Input>
class CompositeResult : public ProgressResult<float> {
 public:
  void AddAsyncResult(const std::vector<std::shared_ptr<Input>>& inputs);
  void AddAsyncResult(std::shared_ptr<Input> input);

  bool IsDone() const override;
  void Clear() override;

 protected:
  // Subscribes to an input that is not done yet.
  virtual void Watch(Input& input) = 0;
  virtual bool FinishTest() = 0;
  virtual void StartFinishing() const = 0;

  std::vector<bool> progressFinishState_;
  std::vector<std::shared_ptr<Input>> allProgress_;
  bool isAllDone_ = false;
  mutable bool finishing_ = false;
};

// --------------------------------------------------------------------------- MulAsyncResult
class MulAsyncResult : public CompositeResult<IAsyncResult<>> {
 public:
  // Note the order of the flags, which differs from AsyncResult::Create.
  static std::shared_ptr<MulAsyncResult> Create(std::string name, bool cancelable, bool isFromPool,
                                                const std::vector<std::shared_ptr<IAsyncResult<>>>& allProgress);

  // IsDone is true once every input is done (or there are none), even before the composite has
  // stored its outcome; reading it then also starts the finishing wait.

 protected:
  void RaiseOnProgressCallback(float progress) override;

 private:
  void Watch(IAsyncResult<>& input) override;
  bool FinishTest() override;
  void StartFinishing() const override;
};

// ------------------------------------------------------------------------ MulProgressResult
class MulProgressResult : public CompositeResult<IProgressResult<float>> {
 public:
  static std::shared_ptr<MulProgressResult> Create(std::string name, bool cancelable, bool isFromPool,
                                                   const std::vector<std::shared_ptr<IProgressResult<float>>>& allProgress);

 protected:
  // Recomputes the average and tells the listeners.
  void RaiseOnProgressCallback(float progress) override;

 private:
  void Watch(IProgressResult<float>& input) override;
  bool FinishTest() override;
  void StartFinishing() const override;
};

// ------------------------------------------------------------------------- SequenceProgress
class SequenceProgress : public ProgressResult<float> {
 public:
  using Step = std::function<std::shared_ptr<IProgressResult<float>>()>;

  static std::shared_ptr<SequenceProgress> Create(std::string name, bool cancelable, bool isFromPool,
                                                  const std::vector<Step>& allProgress);

  // All factories are queued before the first step starts, so a step that is done at once
  // cannot end the sequence before the later ones are known.
  void AddAsyncResult(const std::vector<Step>& steps);
  void AddAsyncResult(Step step);

  bool IsDone() const override;
  void Clear() override;

 protected:
  void RaiseOnProgressCallback(float progress) override;

 private:
  void StartNext();

  std::vector<Step> progressQueue_;
  int index_ = 0;
  std::shared_ptr<IProgressResult<float>> currentProgress_;
};

}  // namespace fw
