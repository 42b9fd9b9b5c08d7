#pragma once

// Awaiting the host's asynchronous operations as tasks, and a one-call HTTP text GET.

#include <chrono>
#include <memory>
#include <string>

#include "framework/kernel/KTask.h"
#include "platform/core/Scene.h"

namespace fw {

// Stateless; both helpers report failures only through their tasks.
struct CoroutineHelper {
  // Completes when the operation reports completion (at once when it is already done).
  static KTask<> GetAwaiter(std::shared_ptr<host::AsyncOperation> asyncOperation);

  // The body of a GET of `link`. The request runs on a worker thread and the task completes on the
  // main thread, through its synchronisation context. A transport failure or an HTTP error status
  // fails the task with "http request fail: {0}\n{1}" ({0}: the link before any '?').
  static KTask<std::string> HttpGet(std::string link,
                                    std::chrono::milliseconds timeout = std::chrono::milliseconds{15000});
};

}  // namespace fw
