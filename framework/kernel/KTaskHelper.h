#pragma once

// Waits on several tasks at once. The combinators become the awaiters of the tasks they are given
// (pooled tasks return to their pool there; nobody else may await them). The token never ends a
// wait early; it only decides the result.
// Lifetime: stateless; the shared countdown of one wait lives until its last task has arrived,
// even if the combinator's own task is dropped first.

#include "framework/kernel/KCancellationToken.h"
#include "framework/kernel/KTask.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace fw {

class KTaskHelper {
 public:
  static bool IsCancel(const KCancellationToken* token) { return token != nullptr && token->IsDispose(); }
  static bool IsCancel(const KCancellationTokenPtr& token) { return IsCancel(token.get()); }

  // Finishes when every task has finished: true unless the token is cancelled by then, false for
  // no tasks. If a task failed, the first failure is raised (later ones go to the handlers).
  template <typename T>
  static KTask<bool> WaitAll(std::vector<KTask<T>> tasks, KCancellationTokenPtr cancellationToken = nullptr) {
    return Wait(std::move(tasks), std::move(cancellationToken), false);
  }

  // Finishes when the first task has finished, raising its failure if it failed; later tasks are
  // still awaited and their failures go to the handlers.
  template <typename T>
  static KTask<bool> WaitAny(std::vector<KTask<T>> tasks, KCancellationTokenPtr cancellationToken = nullptr) {
    return Wait(std::move(tasks), std::move(cancellationToken), true);
  }

 private:
  // A countdown that releases the combinator once enough arrivals were counted.
  struct CoroutineBlocker {
    int count = 0;
    int deciding = 0;  // task arrivals still able to decide the outcome (the first one for WaitAny)
    KTaskCompleter<> waiter;
    std::exception_ptr failure;

    void Arrive(std::exception_ptr error) {
      --count;
      const bool decides = deciding-- > 0;
      if (error) {
        // Only an arrival that counts towards the release can end the combinator with its error;
        // tasks already finished all arrive before the combinator's own arrival.
        if (decides && !failure) {
          failure = std::move(error);
        } else {
          KTaskBase::ExceptionHandler.Invoke(std::move(error));
        }
      }
      if (count == 0) {
        waiter.TrySetResult();
      }
    }
  };

  template <typename T>
  static KVoid AwaitAndArrive(KTask<T> task, std::shared_ptr<CoroutineBlocker> blocker) {
    std::exception_ptr error;
    try {
      co_await task;
    } catch (...) {
      error = std::current_exception();
    }
    blocker->Arrive(std::move(error));
  }

  template <typename T>
  static KTask<bool> Wait(std::vector<KTask<T>> tasks, KCancellationTokenPtr token, bool any) {
    if (tasks.empty()) {
      co_return false;
    }
    auto blocker = std::make_shared<CoroutineBlocker>();
    blocker->count = any ? 2 : static_cast<int>(tasks.size()) + 1;
    blocker->deciding = any ? 1 : static_cast<int>(tasks.size());
    for (auto& task : tasks) {
      AwaitAndArrive(std::move(task), blocker);
    }
    // The combinator's own arrival.
    if (--blocker->count > 0) {
      auto release = KTask<>::Create(true);
      blocker->waiter = release.Completer();
      co_await release;
    }
    if (blocker->failure) {
      std::rethrow_exception(std::exchange(blocker->failure, nullptr));
    }
    co_return !IsCancel(token);
  }
};

}  // namespace fw
