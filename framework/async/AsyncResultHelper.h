#pragma once

// Waiting for the first of several results, or for all of them.

#include "framework/async/AsyncResult.h"
#include "framework/async/MulAsyncResult.h"

#include <memory>
#include <vector>

namespace fw {

class AsyncResultHelper {
 public:
  AsyncResultHelper() = delete;

  // A result whose value is the first input to complete (inputs already done: the first in list
  // order). With `autoStopOthers` the pending others are cancelled then.
  static std::shared_ptr<IAsyncResult<std::shared_ptr<IAsyncResult<>>>> WaitAny(
      const std::vector<std::shared_ptr<IAsyncResult<>>>& results, bool autoStopOthers);

  // Completes (one frame) after every input is done.
  static std::shared_ptr<IAsyncResult<>> WaitAll(const std::vector<std::shared_ptr<IAsyncResult<>>>& results);
};

}  // namespace fw
