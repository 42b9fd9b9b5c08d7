#include "framework/kernel/ThreadSynchronizationContext.h"

#include <exception>

#include "framework/kernel/Log.h"

namespace fw {

namespace {

thread_local std::shared_ptr<ThreadSynchronizationContext> currentContext;

}  // namespace

void ThreadSynchronizationContext::Post(Action action) {
  if (!action) {
    return;
  }
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
}

void ThreadSynchronizationContext::Post(std::function<void(void*)> callback, void* state) {
  if (!callback) {
    return;
  }
  Post([callback = std::move(callback), state] { callback(state); });
}

void ThreadSynchronizationContext::Update() {
  while (true) {
    Action a;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) {
        return;
      }
      a = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      a();
    } catch (...) {
      Log::Error(std::current_exception());
    }
  }
}

std::size_t ThreadSynchronizationContext::PendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::shared_ptr<ThreadSynchronizationContext> ThreadSynchronizationContext::Current() {
  return currentContext;
}

void ThreadSynchronizationContext::SetCurrent(std::shared_ptr<ThreadSynchronizationContext> context) {
  currentContext = std::move(context);
}

}  // namespace fw
