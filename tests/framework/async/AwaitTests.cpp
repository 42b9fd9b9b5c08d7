/*
 * Checks when, where and with what outcome co_await resumes a task, over async results, host
 * routines, wait instructions and thread markers. A completion made on the main thread resumes the
 * task inside the completing call, while one made on a worker waits until the main thread runs a
 * frame or a kernel update. Fixture helpers drive the frames and the worker. The last tests drop
 * the executors to use the kernel's main-thread context alone, then examine the awaiter's locking
 * directly.
 */
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/async/AsyncResultTaskMethodBuilder.h"
#include "framework/async/CoroutineAwaiter.h"
#include "framework/async/Executors.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/MainThreadSynchronizationContext.h"
#include "platform/core/Application.h"

#include "tests/framework/async/HostFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using async_test::HostTest;
using fw::AsyncResult;
using fw::IAsyncResult;
using fw::KTask;

class AwaitTest : public HostTest {};

// The result is taken by value, so the coroutine frame shares its ownership. An error thrown by
// co_await skips the increment and ends up in the task, so resumes counts successful awaits only.
KTask<int> AwaitTyped(std::shared_ptr<IAsyncResult<int>> result, int* resumes) {
  int value = co_await result;
  ++*resumes;
  co_return value;
}

KTask<> AwaitUntyped(std::shared_ptr<IAsyncResult<>> result, int* resumes) {
  co_await result;
  ++*resumes;
}

TEST_F(AwaitTest, UntypedAwaitResumesOnceWhateverTheOutcome) {
  struct Case {
    const char* name;
    std::function<void(AsyncResult<>&)> complete;
  };
  std::vector<Case> cases = {
      {"value", [](AsyncResult<>& r) { r.SetResult(std::any(1)); }},
      {"error", [](AsyncResult<>& r) { r.SetException("failed"); }},
      {"cancel", [](AsyncResult<>& r) { r.Cancel(); }},
  };
  for (auto& c : cases) {
    auto result = AsyncResult<>::Create("Op", true, true);
    int resumes = 0;
    auto task = AwaitUntyped(result, &resumes);
    EXPECT_FALSE(task.IsCompleted()) << c.name;
    c.complete(*result);
    ASSERT_TRUE(task.IsCompleted()) << c.name;
    // An untyped await does not pass on an error or a cancellation: the task ends normally, and
    // the outcome has to be read from the result itself.
    EXPECT_NO_THROW(task.GetResult()) << c.name;
    EXPECT_EQ(resumes, 1) << c.name;
  }

  int resumes = 0;
  // Awaiting a finished result needs no later event, so the task is complete when the call
  // returns.
  auto done = AwaitUntyped(AsyncResult<>::Void(), &resumes);
  EXPECT_TRUE(done.IsCompleted());
  EXPECT_EQ(resumes, 1);
}

TEST_F(AwaitTest, TypedAwaitDeliversTheValueOrFaultsWithTheError) {
  auto result = AsyncResult<int>::Create();
  int resumes = 0;
  auto task = AwaitTyped(result, &resumes);
  result->SetResult(9);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 9);

  auto absent = AsyncResult<int>::Create();
  static_cast<fw::IPromise<>&>(*absent).SetResult(std::any());
  // The empty any left no value to convert, so the await yields the default, 0.
  EXPECT_EQ(AwaitTyped(absent, &resumes).GetResult(), 0);

  // A failed or cancelled typed result faults the awaiting task: nothing stays pending.
  auto failed = AsyncResult<int>::Create("Op", true, true);
  auto faulted = AwaitTyped(failed, &resumes);
  failed->SetException("load failed");
  ASSERT_TRUE(faulted.IsCompleted());
  EXPECT_THROW(faulted.GetResult(), fw::AsyncError);

  auto cancelled = AsyncResult<int>::Create("Op", true, true);
  auto stopped = AwaitTyped(cancelled, &resumes);
  cancelled->Cancel();
  ASSERT_TRUE(stopped.IsCompleted());
  EXPECT_THROW(stopped.GetResult(), fw::OperationCanceledError);
}

TEST_F(AwaitTest, CompletionOnAWorkerResumesOnTheMainThread) {
  auto result = AsyncResult<int>::Create();
  int resumes = 0;
  auto task = AwaitTyped(result, &resumes);
  OnWorker([&] { result->SetResult(3); });
  // The result is done but the task is not: its continuation waits for the main thread, which the
  // next Frame provides.
  EXPECT_FALSE(task.IsCompleted());
  Frame();
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 3);
}

TEST_F(AwaitTest, DroppedTaskIsNotResumed) {
  auto result = AsyncResult<int>::Create();
  int resumes = 0;
  {
    // Leaving this block destroys the task while the result lives on. The completion below must
    // not resume the destroyed coroutine, so the count stays 0.
    auto task = AwaitTyped(result, &resumes);
  }
  result->SetResult(1);
  EXPECT_EQ(resumes, 0);
}

TEST_F(AwaitTest, ValueAwaitersRaiseBeforeCompletionAndRethrowAfter) {
  EXPECT_THROW(fw::AsyncResultAwaiter<IAsyncResult<>>(nullptr), fw::ArgumentNullError);
  auto result = AsyncResult<int>::Create();
  fw::AsyncResultAwaiter<AsyncResult<int>, int> awaiter(result);
  try {
    awaiter.GetResult();
    ADD_FAILURE();
  } catch (const fw::AsyncError& e) {
    EXPECT_STREQ(e.what(), "The task is not finished yet");
  }
  bool continued = false;
  awaiter.OnCompleted([&] { continued = true; });
  result->SetResult(4);
  EXPECT_TRUE(continued);
  EXPECT_EQ(awaiter.GetResult(), 4);

  auto operation = std::make_shared<host::AsyncOperation>();
  // The lambda tells the awaiter how to read a value from the operation. Progress is set before
  // Complete so that the getter finds 1.0.
  fw::AsyncOperationAwaiter<host::AsyncOperation, float> load(operation, [](host::AsyncOperation& op) { return op.progress(); });
  EXPECT_THROW(load.GetResult(), fw::AsyncError);
  int calls = 0;
  load.OnCompleted([&] { ++calls; });
  operation->SetProgress(1.0f);
  operation->Complete();
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(load.GetResult(), 1.0f);
}

// Each step is counted before its yield, so Count(steps, 2) adds 2. The routine keeps the raw
// pointer between frames, so the counter must outlive it.
host::Routine Count(int* steps, int n) {
  for (int i = 0; i < n; ++i) {
    ++*steps;
    co_yield nullptr;
  }
}

host::Routine Outer(int* steps) {
  // Yielding a routine runs it to its end before this one goes on, so the increment below is the
  // third step.
  co_yield Count(steps, 2);
  ++*steps;
}

KTask<int> AwaitRoutine(std::shared_ptr<fw::CoroutineAwaiter<int>> awaiter) { co_return co_await awaiter; }

TEST_F(AwaitTest, RoutineAwaiterCompletesAtTheEndOfNestedRoutines) {
  int steps = 0;
  // The getter captures steps by reference and runs only when the routine ends, so steps must live
  // until then. Reading the result earlier throws, as checked below.
  auto awaiter = fw::CoroutineAwaiterExtensions::RunOnCoroutine<int>(Outer(&steps).Share(), std::function<int()>([&] { return steps; }));
  auto task = AwaitRoutine(awaiter);
  EXPECT_THROW(awaiter->GetResult(), fw::AsyncError);
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  // The getter is read at the end: both nested steps and the outer tail have run.
  EXPECT_EQ(task.GetResult(), 3);
}

host::Routine Throws() {
  // The yield puts the throw after a suspension, so the error arises while the routine is being
  // resumed and has to be carried over to the awaiter.
  co_yield nullptr;
  throw std::runtime_error("routine broke");
}

TEST_F(AwaitTest, FailingRoutineRaisesAtTheAwait) {
  auto awaiter = fw::CoroutineAwaiterExtensions::RunOnCoroutine(Throws().Share());
  ASSERT_TRUE(FramesUntil([&] { return awaiter->IsCompleted(); }));
  EXPECT_THROW(awaiter->GetResult(), std::runtime_error);
}

KTask<std::thread::id> HopToMain() {
  co_await fw::CoroutineAwaiterExtensions::GetAwaiter(fw::WaitForMainThread::Default);
  co_return std::this_thread::get_id();
}

TEST_F(AwaitTest, ThreadMarkers) {
  auto task = HopToMain();
  // The caller is already on the main thread, so the hop completes at once, without a frame.
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), std::this_thread::get_id());

  std::shared_ptr<fw::CoroutineAwaiter<>> fromWorker;
  OnWorker([&] { fromWorker = fw::CoroutineAwaiterExtensions::GetAwaiter(fw::WaitForMainThread::Default); });
  // Asked for from a worker, the same marker stays pending until the main thread runs a frame.
  EXPECT_FALSE(fromWorker->IsCompleted());
  Frame();
  EXPECT_TRUE(fromWorker->IsCompleted());

  std::atomic<bool> onWorker{false};
  const auto main = std::this_thread::get_id();
  auto background = fw::CoroutineAwaiterExtensions::GetAwaiter(fw::WaitForBackgroundThread::Default);
  background->OnCompleted([&] { onWorker = std::this_thread::get_id() != main; });
  // No frame is run here, as the background marker does not need one. The loop gives up after 500
  // sleeps of 2 ms, about a second, so a marker that never completes fails the test instead of
  // hanging it.
  for (int i = 0; i < 500 && !background->IsCompleted(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(background->IsCompleted());
}

TEST_F(AwaitTest, WaitInstructionAwaiter) {
  // The condition depends on the frame count, so only running frames can complete the awaiter. Its
  // result is the wait instruction itself.
  auto wait = std::make_shared<host::WaitUntil>([] { return host::Time::frameCount() >= 3; });
  auto awaiter = fw::CoroutineAwaiterExtensions::GetAwaiter(wait);
  ASSERT_TRUE(FramesUntil([&] { return awaiter->IsCompleted(); }));
  EXPECT_EQ(awaiter->GetResult(), wait);
}

// ---- result-returning coroutines
std::shared_ptr<IAsyncResult<int>> Immediate(int v) { co_return v * 2; }

std::shared_ptr<IAsyncResult<>> ThrowsFirst() {
  throw std::runtime_error("before await");
  // Never reached, but co_return is what makes this function a coroutine. Without it the throw
  // would go straight to the caller instead of into the returned result.
  co_return;
}

std::shared_ptr<IAsyncResult<std::string>> Waits(std::shared_ptr<IAsyncResult<std::string>> input, int* finished) {
  std::string text = co_await input;
  ++*finished;
  co_return text + "!";
}

TEST_F(AwaitTest, ResultReturningCoroutines) {
  auto immediate = Immediate(21);
  ASSERT_TRUE(immediate->IsDone());
  int seen = 0;
  // The result is already done, so the callback runs during registration and sees 21 * 2 = 42.
  immediate->Callbackable()->OnCallback([&](IAsyncResult<int>& r) { seen = r.Result(); });
  EXPECT_EQ(seen, 42);

  auto failed = ThrowsFirst();
  ASSERT_TRUE(failed->IsDone());
  EXPECT_EQ(fw::ErrorMessage(failed->Exception()), "before await");

  int finished = 0;
  auto input = AsyncResult<std::string>::Create();
  auto waiting = Waits(input, &finished);
  try {
    static_cast<IAsyncResult<>&>(*waiting).Result();
    ADD_FAILURE();
  } catch (const fw::NotSupportedError& e) {
    // The coroutine's own result carries the name "Create"; the two spaces belong to the message.
    EXPECT_NE(std::string(e.what()).find("name:Create  does"), std::string::npos);
  }
  input->SetResult("hi");
  EXPECT_EQ(waiting->Result(), "hi!");

  auto second = AsyncResult<std::string>::Create();
  auto cancelled = Waits(second, &finished);
  EXPECT_TRUE(cancelled->Cancel());
  second->SetResult("late");
  // Cancelling the returned result does not stop the coroutine body: the first call made the count
  // 1, and this one still resumes on "late" and makes it 2. Its co_return then leaves the result
  // cancelled.
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(cancelled->IsCancelled());
}

}  // namespace

namespace {

// Returns the id of the thread that runs the code after the await, which is the thread the
// completion resumed it on.
KTask<std::thread::id> ResumedOn(std::shared_ptr<IAsyncResult<>> result) {
  co_await result;
  co_return std::this_thread::get_id();
}

}  // namespace

// Kernel code only ever runs on the main thread: a worker's completion waits for it, or is
// refused when no main thread is left to hand it to.
TEST_F(AwaitTest, WorkerCompletionNeverResumesKernelCodeOnTheWorker) {
  const auto main = std::this_thread::get_id();
  {
    auto result = AsyncResult<>::Create();
    auto task = ResumedOn(result);
    // Quitting comes before the worker completes the result, so no further frame will take the
    // continuation. The task must then stay pending rather than run on the worker.
    host::Application::Quit();
    OnWorker([&] { result->SetResult(std::any()); });
    EXPECT_FALSE(task.IsCompleted()) << "resumed on the worker after quit";
  }
  {
    // With the executors gone, the context added below is the one way to the main thread. The
    // completion waits there until Update runs it.
    fw::Executors::Reset();
    fw::Game::Close();
    fw::Game::AddSingleton<fw::MainThreadSynchronizationContext>();
    auto result = AsyncResult<>::Create();
    auto task = ResumedOn(result);
    OnWorker([&] { result->SetResult(std::any()); });
    EXPECT_FALSE(task.IsCompleted()) << "resumed on the worker without an executor";
    fw::Game::Update(0.02f);
    ASSERT_TRUE(task.IsCompleted()) << "the main thread's context hands the completion over";
    EXPECT_EQ(task.GetResult(), main);
    fw::Game::Close();
  }
}

// A probe for the thread-sanitizer step: a worker reaches the main context while the main thread
// makes and frees the service that owns it.
TEST_F(AwaitTest, WorkersReachTheMainContextWhileItsServiceComesAndGoes) {
  fw::Executors::Reset();
  fw::Game::Close();
  std::atomic<bool> stop{false};
  std::atomic<int> ranOnWorker{0};
  // The worker uses locals by reference, so it is joined before they go out of scope.
  std::thread worker([&] {
    while (!stop) fw::detail::CompleteOnMainThread([&] { ++ranOnWorker; });
  });
  int rounds = 0;
  // Runs at least 200 rounds and goes on until a callback has run, so a worker that starts late
  // still overlaps with the service being made and closed.
  for (; rounds < 200 || ranOnWorker == 0; ++rounds) {
    fw::Game::AddSingleton<fw::MainThreadSynchronizationContext>();
    fw::Game::Update(0.02f);
    fw::Game::Close();
  }
  // Must be set before the join, as the worker loops until it sees it.
  stop = true;
  worker.join();
  EXPECT_GT(rounds, 0);
}

// Continuations run after the awaiter lets go of its lock: one may drop the awaiter's last owner
// or take the lock from another thread.
TEST_F(AwaitTest, AwaiterContinuationsRunOutsideItsLock) {
  auto owner = std::make_shared<fw::CoroutineAwaiter<>>();
  // The continuation empties owner in the middle of SetResult, so the call goes through a raw
  // pointer. If the lock were still held at that point, releasing it would touch a destroyed
  // awaiter.
  auto* raw = owner.get();
  raw->OnCompleted([&owner] { owner.reset(); });
  raw->SetResult();
  EXPECT_FALSE(owner);

  auto awaiter = std::make_shared<fw::CoroutineAwaiter<>>();
  bool lockFree = false;
  auto tryLock = [&] {
    // The attempt is made from another thread because a thread may not try a plain mutex it
    // already holds, and a recursive one would let it in. The join makes lockFree readable
    // afterwards.
    std::thread other([&] {
      lockFree = awaiter->Lock.try_lock();
      if (lockFree) awaiter->Lock.unlock();
    });
    other.join();
  };
  awaiter->OnCompleted(tryLock);
  awaiter->SetResult();
  EXPECT_TRUE(lockFree) << "a continuation of the completion ran under the lock";
  // Cleared so that the second check cannot pass on the value left by the first.
  lockFree = false;
  awaiter->OnCompleted(tryLock);
  EXPECT_TRUE(lockFree) << "a continuation added after completion ran under the lock";

  // Suspending on a completed awaiter reports it done instead of resuming inside the call.
  fw::detail::CoroutineAwaitable<void> awaitable(awaiter);
  // Returning false from await_suspend lets the coroutine carry on without suspending. The no-op
  // handle is valid to pass, and resuming it does nothing.
  EXPECT_FALSE(awaitable.await_suspend(std::noop_coroutine()));
}
