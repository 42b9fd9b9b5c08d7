// Wait instructions, the generator routine and coroutine handles.

#include "platform/core/Coroutine.h"

#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Runtime.h"

namespace host {

// Fixes the deadline at the moment of the yield, so OnYield must run before KeepWaiting. Two
// seconds yielded at 10.0 end at the first test where the time is 12.0 or more.
void WaitForSeconds::OnYield() { until_ = Time::timeAsDouble() + seconds_; }
bool WaitForSeconds::KeepWaiting() { return Time::timeAsDouble() < until_; }

void WaitForSecondsRealtime::OnYield() { until_ = Time::realtimeSinceStartupAsDouble() + seconds_; }
bool WaitForSecondsRealtime::KeepWaiting() { return Time::realtimeSinceStartupAsDouble() < until_; }

void IEnumerator::Reset() { throw std::logic_error("This routine cannot be reset"); }

bool Coroutine::IsRunning() const { return state_ != nullptr && state_->running; }

bool Routine::MoveNext() {
  if (!handle_ || handle_.done()) return false;
  handle_.resume();
  // The error is taken out of the promise before it is rethrown, so it surfaces once; the frame is
  // then finished and later calls return false.
  if (handle_.promise().error) {
    auto e = std::exchange(handle_.promise().error, nullptr);
    std::rethrow_exception(e);
  }
  return !handle_.done();
}

YieldValue Routine::Current() const {
  if (!handle_) return std::monostate{};
  return handle_.promise().current;
}

}  // namespace host
