#include "framework/async/AsyncResultAwaiter.h"

#include "framework/async/Executors.h"

namespace fw {

namespace detail {

void CompleteOnMainThread(std::function<void()> completion) {
  if (Executors::IsMainThread() || Executors::IsDisposed() || !Executors::HasExecutor()) {
    completion();
    return;
  }
  Executors::RunOnMainThread(std::move(completion), false);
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
