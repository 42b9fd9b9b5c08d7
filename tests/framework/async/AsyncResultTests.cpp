/*
 * Pins down the completion rules of AsyncResult: which outcome counts, when callbacks run, what
 * reading too early raises and how long a blocking wait lasts. Most tests complete the result on
 * the test's own thread, so callback effects can be checked right after the call; the waiting test
 * uses extra threads. Later tests cover the shared finished result, reuse through the pool, and
 * holders that outlive their result.
 */
#include "framework/async/AsyncResult.h"

#include "tests/common/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using fw::AsyncResult;
using fw::IAsyncResult;

// An exception_ptr can only be read by rethrowing it. It must not be null, so callers check that
// first.
std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST(AsyncResult, FirstCompletionWinsAndCallbacksRunOnce) {
  auto r = AsyncResult<>::Create("Op", true, true);
  int calls = 0;
  r->Callbackable()->OnCallback([&](IAsyncResult<>& done) {
    ++calls;
    EXPECT_TRUE(done.IsDone());
  });
  r->SetResult(std::any(1));
  // The result is already complete, so these calls change nothing: the value stays 1, no error is
  // stored and the callback count stays 1.
  r->SetResult(std::any(2));
  r->SetException("late");
  EXPECT_FALSE(r->Cancel());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(std::any_cast<int>(r->Result()), 1);
  EXPECT_EQ(r->Exception(), nullptr);

  auto failed = AsyncResult<>::Create("Op", true, true);
  failed->SetException("boom");
  // A value that comes after an error does not replace it, so reading the result still throws.
  failed->SetResult(std::any(3));
  EXPECT_TRUE(failed->IsDone());
  EXPECT_FALSE(failed->IsCancelled());
  EXPECT_THROW(failed->Result(), fw::AsyncError);
}

TEST(AsyncResult, EmptyErrorTextBecomesUnknownError) {
  auto r = AsyncResult<>::Create();
  r->SetException(std::string());
  ASSERT_NE(r->Exception(), nullptr);
  EXPECT_EQ(MessageOf(r->Exception()), "unknown error!");

  // An absent error object completes the result with neither value nor error.
  auto none = AsyncResult<>::Create();
  // A null exception_ptr picks the error-object overload, not the text one, so no "unknown error!"
  // is made up here.
  none->SetException(std::exception_ptr());
  EXPECT_TRUE(none->IsDone());
  EXPECT_EQ(none->Exception(), nullptr);
  EXPECT_FALSE(none->Result().has_value());
}

TEST(AsyncResult, CancelOnlyWhenCancelableAndPending) {
  // The third argument makes the result cancelable. The second Cancel below returns false because
  // the result is already done, and it does not raise the callback again.
  auto r = AsyncResult<>::Create("Op", false, true);
  int calls = 0;
  r->Callbackable()->OnCallback([&](IAsyncResult<>&) { ++calls; });
  EXPECT_TRUE(r->Cancel());
  EXPECT_TRUE(r->IsCancelled());
  EXPECT_TRUE(r->IsCancellationRequested());
  EXPECT_TRUE(r->IsDone());
  EXPECT_THROW(std::rethrow_exception(r->Exception()), fw::OperationCanceledError);
  EXPECT_FALSE(r->Cancel());
  EXPECT_EQ(calls, 1);

  // A default-constructed result is not cancelable: Cancel refuses, and SetCancelled leaves it
  // pending.
  auto plain = std::make_shared<AsyncResult<>>();
  EXPECT_FALSE(plain->Cancel());
  plain->SetCancelled();
  EXPECT_FALSE(plain->IsDone());
}

TEST(AsyncResult, NotDoneMessageNamesTheResult) {
  struct Case {
    std::shared_ptr<AsyncResult<>> result;
    std::string expected;
  };
  // The leading two spaces are part of the message, so an unnamed result gives "name:" followed
  // directly by them.
  const std::string tail = "  does not allow call GetResult directly when task not completed. Please use 'await'.";
  std::vector<Case> cases = {
      {AsyncResult<>::Create("LoadAsset"), "name:LoadAsset" + tail},
      {std::make_shared<AsyncResult<>>(), "name:" + tail},
  };
  for (auto& c : cases) {
    try {
      c.result->Result();
      // Reached only when Result returns; without it a missing exception would pass unnoticed.
      ADD_FAILURE() << "no error for " << c.expected;
    } catch (const fw::NotSupportedError& e) {
      EXPECT_EQ(std::string(e.what()), c.expected);
    }
  }
  // Read through the typed Result, the message has no "name:" part even though the result is
  // named.
  auto typed = AsyncResult<int>::Create("Named");
  try {
    typed->Result();
    ADD_FAILURE();
  } catch (const fw::NotSupportedError& e) {
    EXPECT_EQ(std::string(e.what()),
              "does not allow call GetResult directly when task not completed. Please use 'await'.");
  }
}

TEST(AsyncResult, LateCallbackRunsAtOnceAndDuplicatesRunTwice) {
  auto r = AsyncResult<>::Create();
  int calls = 0;
  auto cb = [&](IAsyncResult<>&) { ++calls; };
  r->Callbackable()->OnCallback(cb);
  r->Callbackable()->OnCallback(cb);
  // A null callback is accepted and adds no call: the count is 2 after completion, and the late
  // registration makes it 3.
  r->Callbackable()->OnCallback(nullptr);
  r->SetResult(std::any());
  EXPECT_EQ(calls, 2);
  r->Callbackable()->OnCallback(cb);
  EXPECT_EQ(calls, 3);
}

TEST(AsyncResult, ThrowingCallbackIsLoggedAndOthersStillRun) {
  testing_support::LogCapture log;
  auto r = AsyncResult<>::Create();
  bool second = false;
  r->Callbackable()->OnCallback([](IAsyncResult<>&) { throw std::runtime_error("first failed"); });
  r->Callbackable()->OnCallback([&](IAsyncResult<>&) { second = true; });
  EXPECT_NO_THROW(r->SetResult(std::any()));
  EXPECT_TRUE(second);
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Class[Callbackable] callback exception.Error:"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("first failed"), std::string::npos) << errors[0];
}

TEST(AsyncResult, TypedResultUntypedCallbacksFirstAndDefaults) {
  auto r = AsyncResult<int>::Create("Typed", true, true);
  std::vector<std::string> order;
  // The typed callback is registered first on purpose, so the expected order shows that untyped
  // callbacks go first whatever the registration order.
  r->Callbackable()->OnCallback([&](IAsyncResult<int>& done) { order.push_back("typed " + std::to_string(done.Result())); });
  static_cast<IAsyncResult<>&>(*r).Callbackable()->OnCallback([&](IAsyncResult<>&) { order.push_back("untyped"); });
  r->SetResult(7);
  EXPECT_EQ(order, (std::vector<std::string>{"untyped", "typed 7"}));

  auto absent = AsyncResult<int>::Create();
  // Completing through the untyped promise with an empty any leaves no int to convert, so the
  // typed value falls back to 0.
  static_cast<fw::IPromise<>&>(*absent).SetResult(std::any());
  EXPECT_EQ(absent->Result(), 0);
  EXPECT_EQ(AsyncResult<int>::Void()->Result(), 0);
  EXPECT_EQ(AsyncResult<std::shared_ptr<int>>::Void()->Result(), nullptr);
}

TEST(AsyncResult, VoidIsSharedAndDone) {
  auto a = AsyncResult<>::Void();
  EXPECT_EQ(a, AsyncResult<>::Void());
  EXPECT_TRUE(a->IsDone());
  EXPECT_FALSE(a->Cancel());
  // FreeFromPool can clear the pointer passed to it, so it gets a separate copy.
  auto copy = a;
  fw::FreeFromPool(copy);  // refused: the shared result stays as it is
  EXPECT_TRUE(AsyncResult<>::Void()->IsDone());
}

TEST(AsyncResult, BlockingWaits) {
  auto r = AsyncResult<int>::Create();
  auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(r->Synchronized()->WaitForResult(100), fw::TimeoutError);
  // The bound of 90 ms for a 100 ms wait leaves some slack for timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  EXPECT_THROW(r->Synchronized()->WaitForResult(std::chrono::milliseconds(0)), fw::TimeoutError);
  EXPECT_FALSE(r->IsDone());

  std::thread producer([r] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    r->SetResult(42);
  });
  // A plain 0 waits without limit, long enough here for the producer's 20 ms, while
  // milliseconds(0) above times out at once.
  EXPECT_EQ(r->Synchronized()->WaitForResult(0), 42);
  EXPECT_TRUE(static_cast<IAsyncResult<>&>(*r).Synchronized()->WaitForDone());
  producer.join();

  auto failed = AsyncResult<>::Create();
  std::thread failer([failed] { failed->SetException("bad"); });
  // Adding milliseconds::max() to a clock reading would overflow, so the longest wait is checked
  // to end with the stored error, not a timeout.
  EXPECT_THROW(failed->Synchronized()->WaitForResult(std::chrono::milliseconds::max()), fw::AsyncError);
  failer.join();
}

TEST(AsyncResult, PoolReuseGivesAFreshResult) {
  auto r = AsyncResult<>::Create("First", true, true);
  // Kept for comparing addresses only; an equal address below shows that the pool handed the same
  // object out again.
  auto* raw = r.get();
  bool ran = false;
  r->Callbackable()->OnCallback([&](IAsyncResult<>&) { ran = true; });
  fw::FreeFromPool(r);
  EXPECT_EQ(r, nullptr);
  auto again = AsyncResult<>::Create("Second", true, false);
  EXPECT_EQ(again.get(), raw);
  EXPECT_FALSE(again->IsDone());
  // The first use was cancelable and this one is not, so a leftover flag would show here. The
  // first use's callback must not survive either, hence ran stays false.
  EXPECT_FALSE(again->Cancel());
  EXPECT_EQ(again->DebugName(), "Second");
  again->SetResult(std::any());
  EXPECT_FALSE(ran);
}

TEST(AsyncResult, KeptHolderOutlivingItsResultIsHarmless) {
  std::shared_ptr<fw::ICallbackable<>> holder;
  std::shared_ptr<fw::ISynchronizable<>> sync;
  {
    auto r = AsyncResult<>::Create();
    holder = r->Callbackable();
    sync = r->Synchronized();
  }
  bool ran = false;
  // The holder does not keep the result alive, so the callback is dropped without running. The
  // wait throws even with 0, which would otherwise block without limit.
  holder->OnCallback([&](IAsyncResult<>&) { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_THROW(sync->WaitForResult(0), fw::ObjectDisposedError);
}

}  // namespace
