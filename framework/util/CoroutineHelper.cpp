/*
 * Bridges callback-style operations to awaitable tasks. Both coroutines create a task, give its
 * completer to a callback and await the task; HttpGet also routes completion through the
 * main-thread context.
 */
#include "framework/util/CoroutineHelper.h"

#include <stdexcept>

#include <fmt/format.h>

#include "framework/kernel/MainThreadSynchronizationContext.h"
#include "framework/kernel/ThreadSynchronizationContext.h"
#include "platform/net/Http.h"

namespace fw {
namespace {

// Cuts the link at the first '?' to keep query values out of the message: "a?b=1" is reported as
// "a". Without a '?', find gives npos and the whole link is kept.
std::runtime_error HttpFailure(const std::string& link, const std::string& why) {
  return std::runtime_error(fmt::format("http request fail: {0}\n{1}", link.substr(0, link.find('?')), why));
}

}  // namespace

KTask<> CoroutineHelper::GetAwaiter(std::shared_ptr<host::AsyncOperation> asyncOperation) {
  if (!asyncOperation) {
    throw std::invalid_argument("GetAwaiter: asyncOperation is empty");
  }
  KTask<> done = KTask<>::Create(true);
  auto completer = done.Completer();
  // Generation-checked: a completion after this task was dropped is ignored.
  asyncOperation->OnCompleted([completer](host::AsyncOperation&) { completer.TrySetResult(); });
  co_await done;
}

KTask<std::string> CoroutineHelper::HttpGet(std::string link, std::chrono::milliseconds timeout) {
  // Fetched before the request starts, so a missing context fails at once instead of leaving a
  // response with nowhere to complete.
  auto context = MainThreadSynchronizationContext::CurrentOrMain();
  if (!context) {
    throw HttpFailure(link, "no main-thread synchronisation context to complete on");
  }
  KTask<host::HttpResult> response = KTask<host::HttpResult>::Create(true);
  auto completer = response.Completer();
  host::HttpOptions options;
  options.timeout = timeout;
  host::HttpGetTextAsync(link, options, [context, completer](host::HttpResult result) mutable {
    // Posts the result instead of completing here, so the awaiting code resumes from the context,
    // not inside the HTTP callback.
    context->Post([completer, result = std::move(result)]() mutable { completer.TrySetResult(std::move(result)); });
  });
  host::HttpResult result = co_await response;
  if (!result.Ok()) {
    throw HttpFailure(link, result.error);
  }
  co_return std::move(result.body);
}

}  // namespace fw
