#pragma once

// One-shot cancellation signal for waits on tasks. A waiting operation registers an action;
// `Cancel` runs the registered actions once, in the order they were added.
// Lifetime: shared (`std::shared_ptr`) between the code that cancels and the waits that honour
// it, so a wait can always withdraw its action; once cancelled it stays cancelled.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fw {

class KCancellationToken {
 public:
  using ActionId = std::uint64_t;

  KCancellationToken() = default;
  KCancellationToken(const KCancellationToken&) = delete;
  KCancellationToken& operator=(const KCancellationToken&) = delete;

  // Registers an action and returns its id for `Remove`. A cancelled token keeps nothing and
  // returns 0: the caller is expected to check `IsDispose` first.
  ActionId Add(std::function<void()> action);
  // Unregisters; nothing if the token is cancelled or the id is unknown.
  void Remove(ActionId id);
  bool IsDispose() const { return cancelled_; }
  // Cancels and runs the actions. An action that throws is reported to `KTask<>::ExceptionHandler`
  // and the remaining actions still run. Nothing if already cancelled.
  void Cancel();

 private:
  std::vector<std::pair<ActionId, std::function<void()>>> actions_;
  ActionId nextId_ = 0;
  bool cancelled_ = false;
};

using KCancellationTokenPtr = std::shared_ptr<KCancellationToken>;

}  // namespace fw
