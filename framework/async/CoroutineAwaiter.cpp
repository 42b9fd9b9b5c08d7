/*
 * Turns host routines, yield instructions and thread changes into awaiters that complete once.
 * Routines go through Start, which attaches an error and an end callback before handing them to
 * Executors; a single instruction first becomes a routine in OneStep. The thread markers need no
 * routine: they post a small job that completes the awaiter. The start checks store their errors
 * in the awaiter, so GetResult raises them.
 */
#include "framework/async/CoroutineAwaiter.h"

#include "framework/async/Executors.h"
#include "framework/async/ThreadPool.h"

namespace fw {

const WaitForMainThread WaitForMainThread::Default{};
const WaitForBackgroundThread WaitForBackgroundThread::Default{};

void CoroutineAwaiterExtensions::Start(Routine routine, std::function<void(std::exception_ptr)> onError,
                                       std::function<void()> onEnd) {
  // Never leave an awaiter pending for ever: a routine that cannot start fails it.
  if (Executors::IsDisposed()) {
    // Runs before Start returns, so the caller receives an awaiter that has already failed and
    // co_await rethrows without suspending.
    onError(std::make_exception_ptr(ObjectDisposedError("Executors")));
    return;
  }
  if (!Executors::HasExecutor()) {
    onError(std::make_exception_ptr(ArgumentNullError("executor")));
    return;
  }
  auto wrapper = std::dynamic_pointer_cast<InterceptableEnumerator>(routine);
  if (!wrapper) {
    wrapper = std::make_shared<InterceptableEnumerator>(std::move(routine));
  }
  wrapper->RegisterCatchBlock(std::move(onError));
  wrapper->RegisterFinallyBlock(std::move(onEnd));
  Executors::RunOnCoroutineNoReturn(std::move(wrapper));
}

std::shared_ptr<CoroutineAwaiter<>> CoroutineAwaiterExtensions::RunOnCoroutine(Routine routine) {
  auto awaiter = std::make_shared<CoroutineAwaiter<>>();
  Start(
      std::move(routine), [awaiter](std::exception_ptr error) { awaiter->SetResult(error); },
      [awaiter] {
        // An error stored earlier stays the outcome; only a routine that ended without one
        // completes normally here.
        if (!awaiter->IsCompleted()) {
          awaiter->SetResult();
        }
      });
  return awaiter;
}

CoroutineAwaiterExtensions::Routine CoroutineAwaiterExtensions::OneStep(std::shared_ptr<host::YieldInstruction> instruction) {
  // Shared, so copies of the lambda advance one counter: the first call sets it from 0 to 1 and
  // yields, the next returns false.
  auto step = std::make_shared<int>(0);
  return std::make_shared<host::FunctionEnumerator>([instruction, step](host::YieldValue& out) {
    if (*step == 0) {
      *step = 1;
      out = instruction;
      return true;
    }
    return false;
  });
}

std::shared_ptr<CoroutineAwaiter<>> CoroutineAwaiterExtensions::GetAwaiter(std::shared_ptr<host::YieldInstruction> instruction) {
  return RunOnCoroutine(OneStep(std::move(instruction)));
}

std::shared_ptr<CoroutineAwaiter<>> CoroutineAwaiterExtensions::GetAwaiter(const WaitForMainThread&) {
  auto awaiter = std::make_shared<CoroutineAwaiter<>>();
  if (Executors::IsDisposed()) {
    awaiter->SetResult(std::make_exception_ptr(ObjectDisposedError("Executors")));
  } else if (!Executors::IsMainThread() && !Executors::HasExecutor()) {
    awaiter->SetResult(std::make_exception_ptr(ArgumentNullError("executor")));
  } else {
    // Continuations already added run inside SetResult, hence on the thread that executes this
    // job.
    Executors::RunOnMainThread([awaiter] { awaiter->SetResult(); }, false);
  }
  return awaiter;
}

std::shared_ptr<CoroutineAwaiter<>> CoroutineAwaiterExtensions::GetAwaiter(const WaitForBackgroundThread&) {
  auto awaiter = std::make_shared<CoroutineAwaiter<>>();
  Executors::RunAsync([awaiter] { awaiter->SetResult(); });
  return awaiter;
}

}  // namespace fw
