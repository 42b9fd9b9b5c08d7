#pragma once

// A routine wrapper that steps nested routines itself (within one host step) and gives the
// routine catch, finally and condition blocks.
//
// Lifetime: owned by the host coroutine that runs it (shared_ptr); the blocks it holds live as
// long as the wrapper.

#include "platform/core/Coroutine.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace fw {

class InterceptableEnumerator : public host::IEnumerator {
 public:
  explicit InterceptableEnumerator(std::shared_ptr<host::IEnumerator> routine);

  bool MoveNext() override;
  host::YieldValue Current() const override { return current_; }
  // Raises NotSupportedError.
  void Reset() override;

  // Replaces the condition: while it answers false the routine ends at its next step.
  virtual void RegisterConditionBlock(std::function<bool()> hasNext);
  virtual void RegisterCatchBlock(std::function<void(std::exception_ptr)> onException);
  virtual void RegisterFinallyBlock(std::function<void()> onFinally);

 private:
  void RunExceptionHandlers(const std::exception_ptr& error);
  void RunFinallyBlocks();

  host::YieldValue current_;
  std::vector<std::shared_ptr<host::IEnumerator>> stack_;
  std::vector<std::function<void(std::exception_ptr)>> onException_;
  std::vector<std::function<void()>> onFinally_;
  std::function<bool()> hasNext_;
};

}  // namespace fw
