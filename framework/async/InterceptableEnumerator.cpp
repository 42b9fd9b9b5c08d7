#include "framework/async/InterceptableEnumerator.h"

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"

namespace fw {

InterceptableEnumerator::InterceptableEnumerator(std::shared_ptr<host::IEnumerator> routine) {
  if (routine) {
    stack_.push_back(std::move(routine));
  }
}

bool InterceptableEnumerator::MoveNext() {
  try {
    for (;;) {
      if (hasNext_ && !hasNext_()) {
        RunFinallyBlocks();
        return false;
      }
      if (stack_.empty()) {
        RunFinallyBlocks();
        return false;
      }
      auto top = stack_.back();
      if (!top->MoveNext()) {
        stack_.pop_back();
        continue;
      }
      current_ = top->Current();
      if (auto* nested = std::get_if<std::shared_ptr<host::IEnumerator>>(&current_)) {
        auto routine = *nested;
        current_ = std::monostate{};
        if (routine) {
          stack_.push_back(std::move(routine));
        }
        continue;
      }
      if (std::holds_alternative<host::Coroutine>(current_)) {
        Log::Warning(
            "A routine yielded the handle of a separately started coroutine, whose errors cannot be caught here; "
            "yield the nested routine itself instead of starting it.");
      }
      return true;
    }
  } catch (...) {
    // The failed routines are done: a later step only runs the finally blocks again.
    stack_.clear();
    RunExceptionHandlers(std::current_exception());
    RunFinallyBlocks();
    return false;
  }
}

void InterceptableEnumerator::Reset() { throw NotSupportedError("InterceptableEnumerator cannot be reset"); }

void InterceptableEnumerator::RegisterConditionBlock(std::function<bool()> hasNext) { hasNext_ = std::move(hasNext); }

void InterceptableEnumerator::RegisterCatchBlock(std::function<void(std::exception_ptr)> onException) {
  if (onException) {
    onException_.push_back(std::move(onException));
  }
}

void InterceptableEnumerator::RegisterFinallyBlock(std::function<void()> onFinally) {
  if (onFinally) {
    onFinally_.push_back(std::move(onFinally));
  }
}

void InterceptableEnumerator::RunExceptionHandlers(const std::exception_ptr& error) {
  auto handlers = onException_;
  for (auto& handler : handlers) {
    try {
      handler(error);
    } catch (...) {
      Log::Warning(FullErrorText(std::current_exception()));
    }
  }
}

void InterceptableEnumerator::RunFinallyBlocks() {
  auto blocks = onFinally_;
  for (auto& block : blocks) {
    try {
      block();
    } catch (...) {
      Log::Warning(FullErrorText(std::current_exception()));
    }
  }
}

}  // namespace fw
