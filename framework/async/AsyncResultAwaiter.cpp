#include "framework/async/AsyncResultAwaiter.h"

#include "framework/async/Executors.h"
#include "framework/async/ThreadPool.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/MainThreadSynchronizationContext.h"

namespace fw {

namespace detail {

// Kernel code runs on the main thread only: a completion from elsewhere is handed to it, and
// refused (logged) when no way to reach it is left, rather than resumed on the calling worker.
void CompleteOnMainThread(std::function<void()> completion) {
  if (Executors::IsMainThread()) {
    completion();
    return;
  }
  if (!Executors::IsDisposed() && Executors::HasExecutor()) {
    Executors::RunOnMainThread(std::move(completion), false);
    return;
  }
  if (auto context = MainThreadSynchronizationContext::MainContext()) {
    if (ThreadSynchronizationContext::Current() == context) {
      completion();
    } else {
      context->Post(std::move(completion));
    }
    return;
  }
  if (Executors::IsDisposed()) {
    Log::Error("A result completed off the main thread after the main thread stopped taking work; the code awaiting it is not resumed");
    return;
  }
  if (ThreadPool::Default().IsWorkerThread()) {
    Log::Error("A result completed on a pool worker with no executors and no main-thread context; the code awaiting it is not resumed");
    return;
  }
  // Neither executors nor a main context (single-threaded use): the caller is the main thread.
  completion();
}

}  // namespace detail

KTask<> AsyncResultAwaiterExtensions::GetAwaiter(std::shared_ptr<IAsyncResult<>> target) {
  if (!target) {
    throw ArgumentNullError("target");
  }
  KTask<> inner = KTask<>::Create(true);
  auto completer = inner.Completer();
  target->Callbackable()->OnCallback([completer](IAsyncResult<>&) {
    detail::CompleteOnMainThread([completer] { completer.TrySetResult(); });
  });
  co_await inner;
}

}  // namespace fw
