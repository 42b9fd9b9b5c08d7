#pragma once

// A queue of work that any thread may post to and that its owning thread drains. A drain runs the
// actions one at a time in posting order and goes on until it finds the queue empty, so an action
// posted during the drain (by a running action or by another thread) runs in the same drain. An
// action that throws is logged at error level and the drain goes on.
//
// Lifetime: shared by its owner and by the threads that post to it (hold a shared_ptr from
// another thread; the context outlives its service's Destroy, and work posted after that is never
// run).

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace fw {

class ThreadSynchronizationContext {
 public:
  using Action = std::function<void()>;

  // Any thread, never blocks on the drain.
  void Post(Action action);
  void Post(std::function<void(void*)> callback, void* state);
  // Runs the callback at once on the calling thread.
  void Send(const std::function<void(void*)>& callback, void* state) { callback(state); }

  // Owning thread only.
  void Update();

  std::size_t PendingCount() const;

  // The current context of the calling thread (set by the main-thread service), or nullptr.
  static std::shared_ptr<ThreadSynchronizationContext> Current();
  static void SetCurrent(std::shared_ptr<ThreadSynchronizationContext> context);

 private:
  mutable std::mutex mutex_;
  std::deque<Action> queue_;
};

}  // namespace fw
