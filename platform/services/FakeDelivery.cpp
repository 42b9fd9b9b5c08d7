/*
 * Implements the call record and the four ways of running a callback. Deliver either runs it
 * before returning or stores it: held callbacks wait for RunHeld, concurrent threads wait to be
 * joined by Settle. Both of these empty their list in rounds, swapping it out under the lock and
 * working without the lock, so that a callback may call Deliver again.
 */
#include "platform/services/FakeDelivery.h"


namespace host {

void CallLog::Add(std::string call) {
  std::lock_guard guard(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> CallLog::Calls() const {
  std::lock_guard guard(mutex_);
  return calls_;
}

std::vector<std::string> CallLog::Starting(const std::string& prefix) const {
  std::lock_guard guard(mutex_);
  std::vector<std::string> out;
  for (const auto& call : calls_) {
    // Searching backwards from position 0 tests only the start of the text; an empty prefix
    // matches every call.
    if (call.rfind(prefix, 0) == 0) {
      out.push_back(call);
    }
  }
  return out;
}

void CallLog::Clear() {
  std::lock_guard guard(mutex_);
  calls_.clear();
}

void FakeDelivery::Deliver(std::function<void()> callback) {
  if (!callback) {
    return;
  }
  // Read at each delivery, so a test can switch modes between calls.
  switch (thread) {
    case CallbackThread::Caller:
      callback();
      break;
    case CallbackThread::Worker: {
      std::thread worker(std::move(callback));
      worker.join();
      break;
    }
    case CallbackThread::Held: {
      std::lock_guard guard(mutex_);
      held_.push_back(std::move(callback));
      break;
    }
    case CallbackThread::Concurrent: {
      std::lock_guard guard(mutex_);
      concurrent_.emplace_back(std::move(callback));
      break;
    }
  }
}

void FakeDelivery::Settle() {
  for (;;) {
    std::vector<std::thread> running;
    {
      std::lock_guard guard(mutex_);
      running.swap(concurrent_);
    }
    if (running.empty()) {
      return;
    }
    // A callback may deliver again: those threads are joined in the next round.
    for (auto& worker : running) {
      worker.join();
    }
  }
}

// Destroying a joinable std::thread ends the program, so the workers are joined first. Callbacks
// still held are dropped without running.
FakeDelivery::~FakeDelivery() { Settle(); }

// With A and B held, and A holding C while it runs, the order is A, B, C and the result is 3.
int FakeDelivery::RunHeld() {
  int ran = 0;
  for (;;) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard guard(mutex_);
      batch.swap(held_);
    }
    if (batch.empty()) {
      return ran;
    }
    for (auto& callback : batch) {
      callback();
      ++ran;
    }
  }
}

int FakeDelivery::RunHeldOnWorker() {
  int ran = 0;
  std::thread worker([&] { ran = RunHeld(); });
  // The join also makes the worker's write to ran visible here.
  worker.join();
  return ran;
}

std::size_t FakeDelivery::HeldCount() const {
  std::lock_guard guard(mutex_);
  return held_.size();
}

}  // namespace host
