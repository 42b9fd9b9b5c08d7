#pragma once

// What every scripted fake shares: an ordered record of calls, and the choice of when and on
// which thread its callbacks arrive.

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

// Thread-safe ordered record of calls, one text per call ("Load interstitial unit-1").
class CallLog {
 public:
  void Add(std::string call);
  std::vector<std::string> Calls() const;
  // Calls whose text starts with `prefix`.
  std::vector<std::string> Starting(const std::string& prefix) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

enum class CallbackThread {
  Caller,      // at once, on the thread that caused it
  Worker,      // on a new worker thread, joined before the causing call returns
  Held,        // kept until RunHeld, then on the thread that calls it
  Concurrent,  // on a new worker thread that runs beside the caller's frames, as SDK threads do
};

// Lifetime: joins its concurrent workers in Settle and at the latest in its destructor, so a
// fake outlives every callback it started.
class FakeDelivery {
 public:
  FakeDelivery() = default;
  FakeDelivery(const FakeDelivery&) = delete;
  FakeDelivery& operator=(const FakeDelivery&) = delete;
  ~FakeDelivery();

  CallbackThread thread = CallbackThread::Caller;

  void Deliver(std::function<void()> callback);
  // Runs the held callbacks in order (and those they hold in turn); returns how many ran.
  int RunHeld();
  // The same on a worker thread, joined before returning.
  int RunHeldOnWorker();
  std::size_t HeldCount() const;
  // Waits for every concurrent callback started so far.
  void Settle();

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> held_;
  std::vector<std::thread> concurrent_;
};

}  // namespace host
