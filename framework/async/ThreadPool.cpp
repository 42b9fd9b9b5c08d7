/*
 * Runs queued functions on a fixed set of threads. QueueUserWorkItem appends under the mutex and
 * wakes one worker; each worker loops in Run, taking the oldest item and running it unlocked.
 */
#include "framework/async/ThreadPool.h"

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"

#include <algorithm>

namespace fw {

namespace {
// Set by Run on each worker, so IsWorkerThread can tell one pool's threads from another's.
thread_local const ThreadPool* currentPool = nullptr;
}

ThreadPool::ThreadPool(std::size_t threads) {
  threads = std::max<std::size_t>(threads, 1);
  workers_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) {
    workers_.emplace_back([this] { Run(); });
  }
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) {
    worker.join();
  }
}

ThreadPool& ThreadPool::Default() {
  // hardware_concurrency may return 0 when the count is unknown; the minimum of 2 covers that.
  static ThreadPool pool(std::max(2u, std::thread::hardware_concurrency()));
  return pool;
}

void ThreadPool::QueueUserWorkItem(std::function<void()> work) {
  if (!work) {
    return;
  }
  {
    std::lock_guard guard(mutex_);
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

bool ThreadPool::IsWorkerThread() const { return currentPool == this; }

void ThreadPool::Run() {
  currentPool = this;
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock guard(mutex_);
      wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
      // Empty here implies stopping, so queued items still run before the worker exits.
      if (queue_.empty()) {
        return;
      }
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      work();
    } catch (...) {
      Log::Error("thread pool work item failed: ", FullErrorText(std::current_exception()));
    }
  }
}

}  // namespace fw
