#pragma once

// The process's pool of worker threads for `Executors::RunAsync` and other background work.
//
// Lifetime: `Default()` lives until static destruction, which finishes the queued work and joins
// the workers. Work items must own what they touch.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

class ThreadPool {
 public:
  explicit ThreadPool(std::size_t threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  static ThreadPool& Default();

  // Queues `work`; an error escaping it is logged and the worker goes on.
  void QueueUserWorkItem(std::function<void()> work);

  // True on one of this pool's workers.
  bool IsWorkerThread() const;
  std::size_t ThreadCount() const { return workers_.size(); }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

}  // namespace fw
