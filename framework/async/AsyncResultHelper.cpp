#include "framework/async/AsyncResultHelper.h"

namespace fw {

std::shared_ptr<IAsyncResult<std::shared_ptr<IAsyncResult<>>>> AsyncResultHelper::WaitAny(
    const std::vector<std::shared_ptr<IAsyncResult<>>>& results, bool autoStopOthers) {
  auto result = AsyncResult<std::shared_ptr<IAsyncResult<>>>::Create("WaitAny", true, true);
  // Weak references: an input that never completes must not keep the others alive.
  std::vector<std::weak_ptr<IAsyncResult<>>> inputs(results.begin(), results.end());
  ResultHandle<AsyncResult<std::shared_ptr<IAsyncResult<>>>> target(result);
  auto callback = [inputs, target, autoStopOthers](IAsyncResult<>& done) {
    auto winner = target.Lock();
    if (!winner || winner->IsDone()) {
      return;
    }
    std::vector<std::shared_ptr<IAsyncResult<>>> others;
    std::shared_ptr<IAsyncResult<>> completed;
    for (const auto& weak : inputs) {
      if (auto input = weak.lock()) {
        if (input.get() == &done) {
          completed = input;
        } else {
          others.push_back(std::move(input));
        }
      }
    }
    // The winner is stored before the others are cancelled: their cancellation runs this same
    // callback, which must not replace the input that really completed first.
    winner->SetResult(std::move(completed));
    if (autoStopOthers) {
      for (const auto& input : others) {
        if (!input->IsDone()) {
          input->Cancel();
        }
      }
    }
  };
  for (const auto& input : results) {
    if (input) {
      input->Callbackable()->OnCallback(callback);
    }
  }
  return result;
}

std::shared_ptr<IAsyncResult<>> AsyncResultHelper::WaitAll(const std::vector<std::shared_ptr<IAsyncResult<>>>& results) {
  return MulAsyncResult::Create("WaitAll", true, true, results);
}

}  // namespace fw
