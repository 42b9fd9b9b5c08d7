/*
 * Checks the keyed lock that coroutines wait for: who gets it, when it is handed on, and what
 * becomes of waiters that time out or are dropped. Acquire starts a coroutine that waits for a
 * type and key and leaves the lock, or the error text, in a Holder, so a test can look at the
 * state between steps. A release does not resume the next waiter itself; locks->Update does, so a
 * test that expects a hand-over calls it after the release. Time-outs run on the fixture's timers
 * and advance with Frame.
 */
#include "framework/kernel/CoroutineLockComponent.h"
#include "framework/kernel/KernelTypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/framework/kernel/TimerTestHandlers.h"

namespace {

using fw::CoroutineLock;
using fw::CoroutineLockComponent;
using fw::KTask;

class CoroutineLockTest : public testing_support::TimerFixture {
 protected:
  void SetUp() override {
    fw::TypeList kernel;
    fw::AddKernelTypes(kernel);
    StartKernel(kernel);
    locks = &fw::Game::AddSingleton<CoroutineLockComponent>();
  }

  CoroutineLockComponent* locks = nullptr;
};

// Holds the lock until told to release it, recording what it got.
struct Holder {
  // Empty until the wait succeeds. Resetting it destroys the lock, which releases the key.
  std::optional<CoroutineLock> lock;
  std::string error;
  bool done = false;
};

// On a free key this finishes before it returns; otherwise Update or a time-out resumes it later.
// Keep both the returned task and the holder: the coroutine writes to the holder by reference, and
// dropping the task abandons the wait.
KTask<> Acquire(CoroutineLockComponent& locks, int type, std::int64_t key, int time, Holder& holder) {
  try {
    holder.lock = co_await locks.Wait(type, key, time);
  } catch (const std::exception& e) {
    holder.error = e.what();
  }
  // Set after success and failure alike, so done alone does not say that the lock was obtained.
  holder.done = true;
}

TEST_F(CoroutineLockTest, HandOverHappensAtTheNextUpdateInOrder) {
  Holder first, second, third;
  auto a = Acquire(*locks, fw::CoroutineLockType::Resources, 7, 0, first);
  auto b = Acquire(*locks, fw::CoroutineLockType::Resources, 7, 0, second);
  auto c = Acquire(*locks, fw::CoroutineLockType::Resources, 7, 0, third);
  ASSERT_TRUE(first.done);
  EXPECT_EQ(first.lock->Level(), 1);
  EXPECT_FALSE(second.done);

  first.lock->Dispose();
  EXPECT_FALSE(second.done);  // never inside the release
  locks->Update(0);
  ASSERT_TRUE(second.done);
  // The level grows by one with each hand-over, here 1, 2, 3, and starts again at 1 once the key
  // has been freed.
  EXPECT_EQ(second.lock->Level(), 2);
  EXPECT_FALSE(third.done);

  second.lock.reset();  // the destructor releases too
  locks->Update(0);
  ASSERT_TRUE(third.done);
  EXPECT_EQ(third.lock->Level(), 3);

  third.lock.reset();
  EXPECT_TRUE(locks->IsLocked(fw::CoroutineLockType::Resources, 7));
  locks->Update(0);  // nobody waits: the key is free again
  EXPECT_FALSE(locks->IsLocked(fw::CoroutineLockType::Resources, 7));
  Holder later;
  auto d = Acquire(*locks, fw::CoroutineLockType::Resources, 7, 0, later);
  EXPECT_EQ(later.lock->Level(), 1);
}

TEST_F(CoroutineLockTest, DifferentPairsNeverWaitForEachOther) {
  Holder held;
  auto h = Acquire(*locks, 1, 10, 0, held);
  struct Case {
    int type;
    std::int64_t key;
  };
  // Each pair differs from the held (1, 10) in its key or its type. Type 99 is still accepted,
  // while 100 and -1 are out of range.
  for (const Case& c : {Case{1, 11}, Case{2, 10}, Case{99, 10}}) {
    Holder other;
    auto t = Acquire(*locks, c.type, c.key, 0, other);
    EXPECT_TRUE(other.done) << "type " << c.type << " key " << c.key;
    EXPECT_EQ(other.lock->Level(), 1);
  }
  // The exception leaves the call to Wait itself, with no co_await involved.
  EXPECT_THROW((void)locks->Wait(100, 1), std::out_of_range);
  EXPECT_THROW((void)locks->Wait(-1, 1), std::out_of_range);
}

TEST_F(CoroutineLockTest, TimedOutRequestFailsAndIsSkipped) {
  Holder holder, timesOut, behind;
  auto a = Acquire(*locks, 3, 1, 0, holder);
  auto b = Acquire(*locks, 3, 1, 500, timesOut);
  auto c = Acquire(*locks, 3, 1, 0, behind);  // no time-out
  // A time of 0 makes no timer, so only the request with 500 is counted.
  EXPECT_EQ(timers->Count(), 1u);
  Frame(499);
  EXPECT_FALSE(timesOut.done);
  Frame(1);
  ASSERT_TRUE(timesOut.done);
  EXPECT_EQ(timesOut.error, "coroutine is timeout!");

  holder.lock.reset();
  locks->Update(0);
  ASSERT_TRUE(behind.done);
  // Level 2, not 3: the request that timed out used up no level.
  EXPECT_EQ(behind.lock->Level(), 2);
}

TEST_F(CoroutineLockTest, KeyWhoseWaitersAllTimedOutIsFreed) {
  Holder holder, w1, w2;
  auto a = Acquire(*locks, 3, 2, 0, holder);
  auto b = Acquire(*locks, 3, 2, 100, w1);
  auto c = Acquire(*locks, 3, 2, 100, w2);
  Frame(100);
  EXPECT_EQ(w1.error, "coroutine is timeout!");
  EXPECT_EQ(w2.error, "coroutine is timeout!");
  holder.lock.reset();
  locks->Update(0);
  EXPECT_FALSE(locks->IsLocked(3, 2));
  Holder next;
  auto d = Acquire(*locks, 3, 2, 100, next);
  ASSERT_TRUE(next.done);  // served at once, not left to its own time-out
  EXPECT_EQ(next.lock->Level(), 1);
}

TEST_F(CoroutineLockTest, AbandonedWaiterIsSkipped) {
  Holder holder, behind;
  auto a = Acquire(*locks, 4, 1, 0, holder);
  {
    // Locals die in reverse order, so the task goes before the holder it refers to.
    Holder gone;
    auto dropped = Acquire(*locks, 4, 1, 0, gone);
  }
  auto c = Acquire(*locks, 4, 1, 0, behind);
  holder.lock.reset();
  locks->Update(0);
  ASSERT_TRUE(behind.done);
  EXPECT_EQ(behind.lock->Level(), 2);
}

TEST_F(CoroutineLockTest, LevelHundredIsReportedOnce) {
  // Locks built by hand reach these levels without a hundred waiters; 98 and 99 stay silent.
  for (int level : {98, 99, 100}) {
    CoroutineLock lock(5, 42, level);
    lock.Dispose();
    lock.Dispose();  // a second release does nothing
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("too much coroutine level: 5 42"), std::string::npos) << warnings[0];
}

}  // namespace
