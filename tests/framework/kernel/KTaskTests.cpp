/*
 * Checks the life of a task: creation, completion, awaiting, pooling and failure. Coroutines here
 * start on the caller's stack and run up to the first await that is still pending; completing that
 * awaited task through its completer resumes them inside the completing call. Taking the result of
 * a pooled task gives its state back, so the handle turns empty and older completers no longer
 * match. Each pool test uses a tag type of its own to get a pool count that other tests do not
 * disturb. Failures without an awaiter go to a static handler list, which the fixture records.
 */
#include "framework/kernel/KTask.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/Counted.h"

#include "tests/framework/kernel/UnhandledTaskFixture.h"

namespace {

using fw::AwaiterStatus;
using fw::KTask;
using fw::KTaskCompleter;
using fw::KVoid;

using KTaskTest = testing_support::UnhandledTaskFixture;

// Returns the text of a thrown std::exception, or a marker that differs from the expected messages
// if nothing was thrown. Other exception types pass through.
template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no exception>";
}

// Both parameters are references kept in the frame across the suspension, so the caller's source
// and trace must outlive the task.
KTask<int> AddOneAfter(KTask<int>& source, std::vector<std::string>& trace) {
  trace.push_back("start");
  int v = co_await source;
  trace.push_back("resumed");
  co_return v + 1;
}

TEST_F(KTaskTest, CompletingResumesTheAwaiterInsideTheCall) {
  std::vector<std::string> trace;
  auto source = KTask<int>::Create(true);
  auto completer = source.Completer();
  auto task = AddOneAfter(source, trace);
  EXPECT_EQ(trace, std::vector<std::string>{"start"});  // started on the caller's stack
  EXPECT_FALSE(task.IsCompleted());

  completer.SetResult(41);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "resumed"}));
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 42);
  EXPECT_FALSE(task.Valid());  // pooled: the state went back with the result
}

TEST_F(KTaskTest, ContinuationRegistration) {
  auto pending = KTask<>::Create();
  std::vector<int> ran;
  pending.OnCompleted([&] { ran.push_back(1); });
  // A task has one continuation slot, so only the later registration runs.
  pending.UnsafeOnCompleted([&] { ran.push_back(2); });  // replaces the first
  pending.SetResult();
  EXPECT_EQ(ran, std::vector<int>{2});

  pending.OnCompleted([&] { ran.push_back(3); });  // finished: runs at once, stores nothing
  EXPECT_EQ(ran, (std::vector<int>{2, 3}));
}

TEST_F(KTaskTest, SecondCompletionIsRefusedAndRunsNothing) {
  auto task = KTask<int>::Create();
  task.SetResult(1);
  int runs = 0;
  task.OnCompleted([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  // A refused completion must change neither the result nor run the continuation again.
  EXPECT_EQ(MessageOf([&] { task.SetResult(2); }), "TaskT_TransitionToFinal_AlreadyCompleted");
  EXPECT_EQ(MessageOf([&] { task.SetException(std::make_exception_ptr(std::runtime_error("x"))); }),
            "TaskT_TransitionToFinal_AlreadyCompleted");
  EXPECT_EQ(task.GetResult(), 1);  // keeps its first outcome
  EXPECT_EQ(task.GetResult(), 1);  // not pooled: keeps it after the result was taken
}

TEST_F(KTaskTest, GetResultOfPendingTaskIsRefused) {
  auto plain = KTask<>::Create(true);
  auto typed = KTask<int>::Create(true);
  EXPECT_EQ(MessageOf([&] { plain.GetResult(); }),
            "KTask does not allow call GetResult directly when task not completed. Please use 'await'.");
  EXPECT_EQ(MessageOf([&] { typed.GetResult(); }),
            "Task does not allow call GetResult directly when task not completed. Please use 'await'.");
  // The refused calls above left the task as it was.
  EXPECT_EQ(plain.Status(), AwaiterStatus::Pending);
  EXPECT_THROW(plain.GetResult(), fw::KTaskNotSupported);
}

struct FaultTag {};

TEST_F(KTaskTest, FaultedPooledTaskRaisesAgainAfterReturningToPool) {
  auto task = KTask<FaultTag>::Create(true);
  // Read after Create, because Create may itself take a state out of the pool.
  const auto before = KTask<FaultTag>::PoolCount();
  task.SetException(std::make_exception_ptr(std::out_of_range("boom")));
  EXPECT_EQ(task.Status(), AwaiterStatus::Faulted);
  try {
    task.GetResult();
    FAIL() << "expected the stored exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "boom");
    // The count has already gone up when the handler runs: the state is returned before the
    // exception is raised, and the exception outlives it.
    EXPECT_EQ(KTask<FaultTag>::PoolCount(), before + 1);
  }
}

struct CapTag {};

TEST_F(KTaskTest, PoolKeepsAtMost1001) {
  std::vector<KTask<CapTag>> tasks;
  // All 1002 tasks are alive together, so none can reuse the state of another and the pool is
  // still empty afterwards.
  for (int i = 0; i < 1002; ++i) {
    tasks.push_back(KTask<CapTag>::Create(true));
  }
  ASSERT_EQ(KTask<CapTag>::PoolCount(), 0u);
  for (auto& t : tasks) {
    t.SetResult(CapTag{});
    t.GetResult();
  }
  // 1002 states come back and one is dropped, as the pool is full at 1001. The next Create takes
  // one out, which leaves 1000.
  EXPECT_EQ(KTask<CapTag>::PoolCount(), 1001u);
  auto again = KTask<CapTag>::Create(true);
  EXPECT_EQ(again.Status(), AwaiterStatus::Pending);
  EXPECT_EQ(KTask<CapTag>::PoolCount(), 1000u);
}

KTask<int> NoAwait(int v) { co_return v * 2; }
// The co_return after the throw is not reached, but it makes this a coroutine. Without it the
// exception would leave the call itself and not be stored in the task.
KTask<> Throws() {
  throw std::invalid_argument("bad input");
  co_return;
}
KTask<int> Rethrows() {
  co_await Throws();
  co_return 1;
}

TEST_F(KTaskTest, CoroutineWithoutSuspensionFinishesInsideTheCall) {
  auto task = NoAwait(21);
  ASSERT_EQ(task.Status(), AwaiterStatus::Succeeded);
  EXPECT_EQ(task.GetResult(), 42);

  auto failed = Rethrows();
  ASSERT_EQ(failed.Status(), AwaiterStatus::Faulted);
  EXPECT_THROW(failed.GetResult(), std::invalid_argument);  // the original type travels up
}

// Both awaited tasks are already finished, so the whole body runs inside the call and steps is 2
// when it returns.
KTask<int> AwaitsCompleted(int& steps) {
  co_await KTask<>::CompletedTask();
  ++steps;
  co_await KTask<int>::FromResult(5);
  ++steps;
  co_return steps;
}

TEST_F(KTaskTest, FinishedAwaitablesNeverSuspend) {
  int steps = 0;
  auto task = AwaitsCompleted(steps);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(task.GetResult(), 2);
}

KTask<long long> SumSynchronously(int count) {
  long long sum = 0;
  for (int i = 0; i < count; ++i) {
    sum += co_await NoAwait(i);
  }
  co_return sum;
}

// The completer is published before the await. Completing it resumes this loop, which writes the
// completer of the following round into next before the completing call returns.
KTask<long long> SumThroughCompleter(int count, KTaskCompleter<int>& next) {
  long long sum = 0;
  for (int i = 0; i < count; ++i) {
    auto t = KTask<int>::Create(true);
    next = t.Completer();
    sum += co_await t;
  }
  co_return sum;
}

TEST_F(KTaskTest, MillionAwaitsDoNotGrowTheStack) {
  constexpr int kCount = 1'000'000;
  // One factor is widened first, since the product does not fit an int. The sum of 2 * i for i
  // below 1,000,000 is 999,999,000,000.
  const long long expected = 2LL * (static_cast<long long>(kCount) * (kCount - 1) / 2);
  EXPECT_EQ(SumSynchronously(kCount).GetResult(), expected);

  KTaskCompleter<int> next;
  auto task = SumThroughCompleter(kCount, next);
  for (int i = 0; i < kCount; ++i) {
    // Each call overwrites next while it runs, so the following round already finds a fresh
    // completer.
    next.SetResult(i * 2);
  }
  EXPECT_EQ(task.GetResult(), expected);
}

TEST_F(KTaskTest, StaleCompleterNeverReachesAReusedState) {
  // A local type gives this test its own pool, which makes reuse of the first state likely.
  struct Tag {};
  auto first = KTask<Tag>::Create(true);
  auto stale = first.Completer();
  stale.SetResult(Tag{});
  first.GetResult();  // state back in the pool
  auto second = KTask<Tag>::Create(true);  // very likely the same state, new generation
  EXPECT_FALSE(stale.IsPending());
  // The two ways to complete differ on a stale completer: TrySetResult answers false, SetResult
  // throws.
  EXPECT_FALSE(stale.TrySetResult(Tag{}));
  EXPECT_EQ(MessageOf([&] { stale.SetResult(Tag{}); }), "TaskT_TransitionToFinal_AlreadyCompleted");
  EXPECT_EQ(second.Status(), AwaiterStatus::Pending);
  EXPECT_TRUE(second.Completer().IsPending());
}

using CountedValue = testing_support::Counted<struct KTaskCountedTag>;

// The local lives in the coroutine frame, so the live count shows whether a suspended frame still
// exists. The gate is held by reference and must stay where it is.
KTask<CountedValue> HoldsLocal(KTask<>& gate) {
  CountedValue local(7);
  co_await gate;
  co_return local;
}

TEST_F(KTaskTest, DestroyingAPendingCoroutineFreesItsFrameAndDetachesIt) {
  CountedValue::Reset();
  auto gate = KTask<>::Create(true);
  auto completer = gate.Completer();
  {
    auto task = HoldsLocal(gate);
    EXPECT_EQ(CountedValue::stats.Live(), 1);
  }
  EXPECT_EQ(CountedValue::stats.Live(), 0);
  completer.SetResult();  // must not resume the destroyed frame
  EXPECT_EQ(gate.Status(), AwaiterStatus::Succeeded);
}

// Frames are kept per thread for reuse: one made on a thread that has ended, or freed on another
// thread than its own, is still made and freed once, with what it holds.
TEST_F(KTaskTest, ReusedFramesCrossThreadsAndOutliveTheirThread) {
  CountedValue::Reset();
  constexpr int kTasks = 40;
  std::vector<KTask<>> gates;
  std::vector<KTask<CountedValue>> made;
  auto make = [&] {
    // make runs on several threads but touches the same vectors; each thread is joined before the
    // next use, so no lock is needed.
    gates.clear();
    made.clear();
    gates.reserve(kTasks);  // the tasks await the gates in place
    for (int i = 0; i < kTasks; ++i) made.push_back(HoldsLocal(gates.emplace_back(KTask<>::Create(true))));
  };
  std::thread(make).join();
  // The thread that made the frames has ended, yet the suspended coroutines and their locals must
  // still be there.
  EXPECT_EQ(CountedValue::stats.Live(), kTasks);
  made.clear();  // freed here, kept by this thread
  EXPECT_EQ(CountedValue::stats.Live(), 0);
  std::thread([&] {
    // Rounds two and three free the frames of the round before on the same thread, which gives it
    // frames to reuse.
    for (int round = 0; round < 3; ++round) make();
    made.clear();
  }).join();
  // Runs on the main thread, which freed 40 frames above. The value 7 read below shows that the
  // frames hold fresh contents.
  make();
  for (auto& gate : gates) gate.SetResult();
  for (auto& task : made) EXPECT_EQ(task.GetResult().value, 7);
  made.clear();
  EXPECT_EQ(CountedValue::stats.Live(), 0);
}

TEST_F(KTaskTest, ResultsAreReleasedExactlyOnce) {
  CountedValue::Reset();
  {
    auto gate = KTask<>::Create(true);
    auto task = HoldsLocal(gate);
    gate.Completer().SetResult();
    // The value passes from the frame's local through the task into v; after the block each of
    // these copies must be gone.
    CountedValue v = task.GetResult();
    EXPECT_EQ(v.value, 7);
  }
  EXPECT_EQ(CountedValue::stats.Live(), 0);
}

TEST_F(KTaskTest, FireAndForgetReportsFailures) {
  Throws().Coroutine();  // already failed: reported inside the call
  EXPECT_EQ(unhandled, std::vector<std::string>{"bad input"});

  auto pending = KTask<int>::Create(true);
  auto completer = pending.Completer();
  pending.Coroutine();
  // Coroutine() lets go of the task, so the handle is empty at once although the work is pending.
  // The completer still reaches the state.
  EXPECT_FALSE(pending.Valid());
  completer.SetException(std::make_exception_ptr(std::runtime_error("later")));
  EXPECT_EQ(unhandled, (std::vector<std::string>{"bad input", "later"}));

  auto ok = KTask<int>::Create(true);
  auto okCompleter = ok.Completer();
  ok.Coroutine();
  okCompleter.SetResult(3);
  // Success is not reported, so the list keeps its two entries.
  EXPECT_EQ(unhandled.size(), 2u);
}

// A KVoid has no result to ask for, so its exception can go nowhere but to the handlers.
KVoid FailsLater(KTask<>& gate) {
  co_await gate;
  throw std::runtime_error("void failure");
}

TEST_F(KTaskTest, KVoidFailureGoesToHandlersInOrder) {
  std::vector<std::string> order;
  KTask<>::ExceptionHandler.Add([&](std::exception_ptr) {
    order.push_back("second");
    // This exception is swallowed by the handler loop: the third handler still runs, and "handler
    // failed" does not show up in the unhandled list.
    throw std::runtime_error("handler failed");
  });
  KTask<>::ExceptionHandler.Add([&](std::exception_ptr) { order.push_back("third"); });
  auto gate = KTask<>::Create(true);
  FailsLater(gate);
  gate.SetResult();
  EXPECT_EQ(unhandled, std::vector<std::string>{"void failure"});
  EXPECT_EQ(order, (std::vector<std::string>{"second", "third"}));  // a throwing handler stops none
}

TEST_F(KTaskTest, EmptyTaskIsAClearError) {
  auto task = KTask<int>::FromResult(1);
  auto moved = std::move(task);
  EXPECT_EQ(MessageOf([&] { (void)task.IsCompleted(); }),
            "KTask is empty: moved from, or its result was already taken");
  EXPECT_EQ(moved.GetResult(), 1);
  // Taking the result empties the handle just as a move does, so a second GetResult is refused.
  EXPECT_THROW(moved.GetResult(), fw::KTaskInvalidOperation);
}

}  // namespace
