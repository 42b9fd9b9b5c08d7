/*
 * Checks how Executors carries work between threads: functions queued for the main thread, host
 * routines that advance with the frames, and functions run on workers. The tests use OnWorker to
 * call from another thread and read the outcome right after it returns, so they rely on it to have
 * finished. Frame then lets queued work run, which leaves each test in control of what has
 * happened before a check. Errors mostly end up in a result's Exception() and are read from there.
 * Several tests quit the host or reset Executors to see that later or waiting calls fail instead
 * of hanging.
 */
#include "framework/async/Executors.h"

#include "tests/common/LogCapture.h"
#include "tests/framework/async/HostFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using async_test::HostTest;
using fw::Executors;

class ExecutorsTest : public HostTest {};

// The name is copied into the routine, but `log` is a plain pointer that must outlive it. With
// `steps` 0 the loop body never runs, so nullptr can be passed. There is a yield after the last
// entry too: with 2 steps the routine logs twice and ends only when resumed a third time.
host::Routine Steps(std::vector<std::string>* log, std::string name, int steps) {
  for (int i = 0; i < steps; ++i) {
    log->push_back(name + std::to_string(i));
    co_yield nullptr;
  }
}

// The yield comes first so that the error is thrown on a later resume and not while the routine is
// being started.
host::Routine Failing(std::string message) {
  co_yield nullptr;
  throw std::runtime_error(message);
}

// "after" is logged only if the nested routine ends without an error, which lets a test see
// whether the outer one was resumed.
host::Routine WithNested(std::vector<std::string>* log, host::Routine nested) {
  log->push_back("outer");
  co_yield std::move(nested);
  log->push_back("after");
}

TEST_F(ExecutorsTest, MainThreadActionsRunAtOnceOrAtTheNextDrainInOrder) {
  std::vector<int> ran;
  // Called on the main thread, the action runs inside the call and needs no frame.
  Executors::RunOnMainThread([&] { ran.push_back(0); });
  EXPECT_EQ(ran, std::vector<int>{0});

  OnWorker([&] {
    Executors::RunOnMainThread([&] {
      ran.push_back(1);
      // Queued during a drain: waits for the next one.
      OnWorker([&] { Executors::RunOnMainThread([&] { ran.push_back(3); }); });
    });
    Executors::RunOnMainThread([&] { ran.push_back(2); });
  });
  // The two actions from the worker are queued by now, but nothing runs them before a frame.
  EXPECT_EQ(ran.size(), 1u);
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ExecutorsTest, FailingActionIsLoggedAndTheBatchGoesOn) {
  testing_support::LogCapture log;
  bool second = false;
  OnWorker([&] {
    Executors::RunOnMainThread([] { throw std::runtime_error("action broke"); });
    Executors::RunOnMainThread([&] { second = true; });
  });
  Frame();
  EXPECT_TRUE(second);
  auto warnings = log.Warnings();
  // The second action logs nothing, so the one warning belongs to the action that threw; it joins
  // a fixed prefix with the exception's own text.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Task execution exception! error:"), std::string::npos);
  EXPECT_NE(warnings[0].find("action broke"), std::string::npos);
}

TEST_F(ExecutorsTest, BlockingFormsWaitForTheMainThread) {
  std::atomic<bool> stop{false};
  std::thread pump;
  int value = 0;
  std::thread worker([&] {
    // Blocks the worker until the main thread has produced the value, 42.
    value = Executors::RunOnMainThread<int>([] { return 41 + 1; });
    // The `true` makes this call wait as well, so the value is 43 before `stop` is set.
    Executors::RunOnMainThread([&] { value += 1; }, true);
    stop = true;
  });
  // The main thread has to keep running frames here: joining the worker first would leave each
  // side waiting for the other.
  while (!stop) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  EXPECT_EQ(value, 43);

  auto promise = fw::AsyncResult<int>::Create();
  // On the main thread the function runs at once, and its error goes into the promise instead of
  // reaching the caller.
  Executors::RunOnMainThread<int>([]() -> int { throw std::runtime_error("no value"); },
                                  std::shared_ptr<fw::IPromise<int>>(promise));
  EXPECT_TRUE(promise->IsDone());
  EXPECT_NE(promise->Exception(), nullptr);
}

TEST_F(ExecutorsTest, WaitWhileOnlyOnTheMainThread) {
  // The predicate never turns false, so this would hang if the call itself waited; it only hands
  // back an object to wait on.
  EXPECT_NE(Executors::WaitWhile([] { return true; }), nullptr);
  OnWorker([] {
    try {
      Executors::WaitWhile([] { return true; });
      ADD_FAILURE();
    } catch (const fw::NotSupportedError& e) {
      EXPECT_STREQ(e.what(), "The function must execute on main thread.");
    }
  });
}

TEST_F(ExecutorsTest, RoutineResultCompletesWhenItEnds) {
  std::vector<std::string> log;
  auto result = Executors::RunOnCoroutine(Steps(&log, "a", 2).Share());
  // The first step runs inside RunOnCoroutine, before any frame.
  EXPECT_EQ(log, std::vector<std::string>{"a0"});
  EXPECT_FALSE(result->IsDone());
  ASSERT_TRUE(FramesUntil([&] { return result->IsDone(); }));
  EXPECT_EQ(result->Exception(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1"}));
}

TEST_F(ExecutorsTest, NestedRoutineErrorFailsTheResultAndIsLogged) {
  testing_support::LogCapture capture;
  std::vector<std::string> log;
  auto result = Executors::RunOnCoroutine(WithNested(&log, Failing("nested broke")).Share());
  ASSERT_TRUE(FramesUntil([&] { return result->IsDone(); }));
  ASSERT_NE(result->Exception(), nullptr);
  EXPECT_EQ(fw::ErrorMessage(result->Exception()), "nested broke");
  // "after" is missing: once the nested routine has failed, the outer one is not resumed.
  EXPECT_EQ(log, std::vector<std::string>{"outer"});
  ASSERT_FALSE(capture.Errors().empty());
  EXPECT_NE(capture.Errors()[0].find("nested broke"), std::string::npos);
}

TEST_F(ExecutorsTest, RoutineEndingWithoutValue) {
  auto typed = Executors::RunOnCoroutineTyped<int>([](std::shared_ptr<fw::IPromise<int>>) {
    // Returning false ends the routine at its first step, so the result is done when the call
    // returns.
    return std::make_shared<host::FunctionEnumerator>([](host::YieldValue&) { return false; });
  });
  ASSERT_TRUE(typed->IsDone());
  // A routine that promises an int must set one; ending without it is an error. The untyped form
  // below has no value to miss and completes normally.
  EXPECT_EQ(fw::ErrorMessage(typed->Exception()), "No value given the Result");

  auto untyped = Executors::RunOnCoroutine([](std::shared_ptr<fw::IPromise<>>) {
    return std::make_shared<host::FunctionEnumerator>([](host::YieldValue&) { return false; });
  });
  ASSERT_TRUE(untyped->IsDone());
  EXPECT_EQ(untyped->Exception(), nullptr);

  auto valued = Executors::RunOnCoroutineProgress<float, std::string>(
      [](std::shared_ptr<fw::IProgressPromise<float, std::string>> promise) {
        return std::make_shared<host::FunctionEnumerator>([promise](host::YieldValue&) {
          promise->UpdateProgress(1.0f);
          // The value is set before the routine reports its end, so the missing-value error does
          // not arise.
          promise->SetResult(std::string("done"));
          return false;
        });
      });
  EXPECT_EQ(valued->Result(), "done");
}

TEST_F(ExecutorsTest, CancelStopsTheRoutine) {
  std::vector<std::string> log;
  auto result = Executors::RunOnCoroutine(Steps(&log, "s", 10).Share());
  Frame();
  // The number of steps run so far is noted rather than assumed; two more frames after the cancel
  // must not raise it.
  const auto before = log.size();
  EXPECT_TRUE(result->Cancel());
  EXPECT_TRUE(result->IsCancelled());
  EXPECT_THROW(std::rethrow_exception(result->Exception()), fw::OperationCanceledError);
  Frame();
  Frame();
  EXPECT_EQ(log.size(), before);
  // A result that is already done cannot be cancelled again.
  EXPECT_FALSE(result->Cancel());
}

TEST_F(ExecutorsTest, CancelBeforeAQueuedRoutineStarts) {
  std::vector<std::string> log;
  std::shared_ptr<fw::IAsyncResult<>> result;
  // From a worker the routine is only queued, so the result exists before the first step has run
  // and can be cancelled in between.
  OnWorker([&] { result = Executors::RunOnCoroutine(Steps(&log, "q", 3).Share()); });
  EXPECT_TRUE(result->Cancel());
  Frame();
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(result->IsCancelled());
}

TEST_F(ExecutorsTest, StopRemovesAQueuedRoutine) {
  std::vector<std::string> log;
  // The same shared pointer is used to queue and to stop, since StopCoroutine finds the routine by
  // it.
  auto routine = Steps(&log, "x", 2).Share();
  OnWorker([&] { Executors::RunOnCoroutineNoReturn(routine); });
  Executors::StopCoroutine(routine);
  Frame();
  Frame();
  EXPECT_TRUE(log.empty());
}

TEST_F(ExecutorsTest, RunAsyncCompletesOnAWorker) {
  const auto main = std::this_thread::get_id();
  std::atomic<bool> elsewhere{false};
  auto ok = Executors::RunAsync([&] { elsewhere = std::this_thread::get_id() != main; });
  // Blocks until the worker is finished, so `elsewhere` is not read too early.
  EXPECT_TRUE(ok->Synchronized()->WaitForDone());
  EXPECT_TRUE(elsewhere);
  auto failed = Executors::RunAsync([] { throw std::runtime_error("worker broke"); });
  failed->Synchronized()->WaitForDone();
  EXPECT_EQ(fw::ErrorMessage(failed->Exception()), "worker broke");
  auto valued = Executors::RunAsync<int>(std::function<int()>([] { return 5; }));
  EXPECT_EQ(valued->Synchronized()->WaitForResult(0), 5);
  auto progress = Executors::RunAsyncProgress<float>([](std::shared_ptr<fw::IProgressPromise<float>> p) {
    p->UpdateProgress(0.5f);
  });
  progress->Synchronized()->WaitForDone();
  EXPECT_EQ(progress->Exception(), nullptr);
  // The function never sets a result, yet the result completes without error and keeps the last
  // reported progress; it is not raised to 1.
  EXPECT_FLOAT_EQ(progress->Progress(), 0.5f);
}

// Awaited, its completion on a worker would resume kernel code there.
TEST_F(ExecutorsTest, RunAsyncBeforeCreateIsRefusedAtOnce) {
  Executors::Reset();
  std::atomic<int> ran{0};
  // Typed and progress results are held through their common base, so one loop can check all four
  // forms.
  const std::vector<std::shared_ptr<fw::IAsyncResult<>>> results{
      Executors::RunAsync([&] { ++ran; }),
      Executors::RunAsync<int>(std::function<int()>([&] { return ++ran; })),
      Executors::RunAsyncWithPromise([&](std::shared_ptr<fw::IPromise<>>) { ++ran; }),
      Executors::RunAsyncProgress<float>([&](std::shared_ptr<fw::IProgressPromise<float>>) { ++ran; }),
  };
  for (const auto& result : results) {
    ASSERT_TRUE(result->IsDone());
    EXPECT_THAT(fw::ErrorMessage(result->Exception()), ::testing::HasSubstr("before Executors::Create"));
  }
  // Gives a function that was started after all the time to raise the counter.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ran, 0);
}

TEST_F(ExecutorsTest, AfterQuitNothingRunsAndPromisesFail) {
  host::Application::Quit();
  EXPECT_TRUE(Executors::IsDisposed());
  bool ran = false;
  OnWorker([&] { Executors::RunOnMainThread([&] { ran = true; }); });
  // Before the quit this would have run at once; now it is dropped even on the main thread.
  Executors::RunOnMainThread([&] { ran = true; });
  Frame();
  EXPECT_FALSE(ran);
  auto result = Executors::RunOnCoroutine(std::make_shared<host::FunctionEnumerator>([](host::YieldValue&) { return false; }));
  ASSERT_TRUE(result->IsDone());
  EXPECT_THROW(std::rethrow_exception(result->Exception()), fw::ObjectDisposedError);
  auto async = Executors::RunAsync([] {});
  async->Synchronized()->WaitForDone();
  EXPECT_THROW(std::rethrow_exception(async->Exception()), fw::ObjectDisposedError);
}

TEST_F(ExecutorsTest, RoutineWithoutAPromiseIsRefused) {
  EXPECT_THROW(Executors::RunOnCoroutine(Steps(nullptr, "never", 0).Share(), nullptr), fw::ArgumentNullError);
  host::Application::Quit();
  // The missing promise is reported ahead of the disposed state: the error is the same before and
  // after the quit.
  EXPECT_THROW(Executors::RunOnCoroutine(Steps(nullptr, "never", 0).Share(), nullptr), fw::ArgumentNullError);
}

TEST_F(ExecutorsTest, CoroutineResultFromThePoolIsFresh) {
  auto result = fw::CoroutineResult<>::Create(true);
  auto* raw = result.get();
  std::vector<std::string> log;
  result->AddCoroutine(Executors::RunOnCoroutineReturn(Steps(&log, "h", 1).Share()));
  EXPECT_EQ(result->Coroutines().size(), 1u);
  std::shared_ptr<fw::CoroutineResult<>> owner = std::move(result);
  fw::FreeFromPool(owner);
  auto again = fw::CoroutineResult<>::Create(false);
  // Only the same address proves reuse. The first use had a coroutine and a cancel flag of true,
  // so anything left over would show in the two checks below.
  EXPECT_EQ(again.get(), raw);
  EXPECT_TRUE(again->Coroutines().empty());
  EXPECT_FALSE(again->Cancelable);
}

}  // namespace

namespace {

// The reference pool has no lock: results made or freed off the main thread bypass it.
TEST_F(ExecutorsTest, WorkersNeverTouchTheReferencePool) {
  // The checks compare with this count and not with a fixed number, since earlier tests may have
  // left spare results.
  const auto before = fw::ReferencePool::SpareCount<fw::AsyncResult<>>();
  OnWorker([] {
    auto made = fw::AsyncResult<>::Create("Worker", true, true);
    made->Callbackable();
    fw::FreeFromPool(made);
  });
  EXPECT_EQ(fw::ReferencePool::SpareCount<fw::AsyncResult<>>(), before);
  auto onMain = fw::AsyncResult<>::Create("Main", true, true);
  fw::FreeFromPool(onMain);
  // The counterpart on the main thread: here the pool does take the result, so the unchanged count
  // above means something.
  EXPECT_EQ(fw::ReferencePool::SpareCount<fw::AsyncResult<>>(), before + 1);
}

}  // namespace

namespace {

TEST_F(ExecutorsTest, SlowDrainIsReported) {
  testing_support::LogCapture log;
  host::ManualClock clock;
  host::Time::SetClock(clock.Function());
  // The action moves the manual clock by 0.2 s, which the drain measures as 200 ms without any
  // real waiting.
  OnWorker([&] { Executors::RunOnMainThread([&] { clock.Advance(0.2); }); });
  Frame();
  bool reported = false;
  for (const auto& entry : log.Of(fw::LogLevel::Message)) {
    reported = reported || entry.find("The running time of tasks in the main thread executor is too long.these tasks take 200 "
                                      "milliseconds.") != std::string::npos;
  }
  EXPECT_TRUE(reported);
}

}  // namespace

namespace {

// Runs `fn` on a thread of its own and records what it threw.
struct Waiter {
  // The thread captures `this`, so a Waiter must stay at its address; the test below holds each
  // one by unique_ptr for that reason.
  explicit Waiter(std::function<void()> fn)
      : thread([this, fn = std::move(fn)] {
          try {
            fn();
          } catch (const std::exception& e) {
            error = e.what();
          }
          // Set after `error`, so whoever sees it true can read the text.
          returned = true;
        }) {}
  std::string error;
  std::atomic<bool> returned{false};
  // Declared last because members are initialised in this order: the thread may write to the two
  // above as soon as it starts. It must be joined or detached before destruction, or std::thread
  // ends the program.
  std::thread thread;
};

}  // namespace

TEST_F(ExecutorsTest, QuitFailsWhatWaitsForTheMainThreadSoEveryWorkerReturns) {
  std::vector<std::unique_ptr<Waiter>> waiters;
  waiters.push_back(std::make_unique<Waiter>([] { Executors::RunOnMainThread([] {}, true); }));
  waiters.push_back(std::make_unique<Waiter>([] { Executors::RunOnMainThread<int>([] { return 1; }); }));
  waiters.push_back(std::make_unique<Waiter>([] { (void)Executors::RunOnCoroutineReturn(Steps(nullptr, "r", 0).Share()); }));
  // Let the workers queue their work; one that comes after the quit is refused at once instead.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  host::Application::Quit();
  // One deadline of 10 s shared by all waiters, not 10 s for each.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (auto& w : waiters) {
    while (!w->returned && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (std::size_t i = 0; i < waiters.size(); ++i) {
    auto& w = *waiters[i];
    EXPECT_TRUE(w.returned) << "waiter " << i << " still blocked after quit";
    if (w.returned) {
      w.thread.join();
      // Holds on both paths, for work that was queued when the quit came and for work refused
      // afterwards.
      EXPECT_NE(w.error.find("Executors"), std::string::npos) << "waiter " << i << " got: " << w.error;
    } else {
      // Joining a thread that is still blocked would hang the test run, so the failure is reported
      // and the thread let go.
      w.thread.detach();
    }
  }
}
