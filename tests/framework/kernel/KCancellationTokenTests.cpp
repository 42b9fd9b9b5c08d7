/*
 * Checks how cancellation tokens run their actions and how WaitAll and WaitAny combine tasks. Most
 * combinator tests keep completers outside, move the tasks into the combinator, then finish them
 * one at a time and look at the combined task after each step. The combined result is a bool:
 * false for empty input or a cancelled token, true otherwise. Failures that no awaiter can receive
 * end up in the fixture's list of unhandled messages, which grows through a test and is compared
 * whole.
 */
#include "framework/kernel/KCancellationToken.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/KTaskHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/framework/kernel/UnhandledTaskFixture.h"

namespace {

using fw::KCancellationToken;
using fw::KTask;
using fw::KTaskHelper;

using KCancellationTest = testing_support::UnhandledTaskFixture;

TEST_F(KCancellationTest, CancelRunsEachActionOnce) {
  auto token = std::make_shared<KCancellationToken>();
  EXPECT_FALSE(KTaskHelper::IsCancel(nullptr));
  EXPECT_FALSE(KTaskHelper::IsCancel(token));
  std::vector<int> ran;
  token->Add([&] { ran.push_back(1); });
  // The id of the middle action is kept so that its removal can be seen to leave the order of the
  // others alone.
  const auto removed = token->Add([&] { ran.push_back(2); });
  token->Add([&] { ran.push_back(3); });
  token->Remove(removed);
  token->Cancel();
  token->Cancel();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_TRUE(KTaskHelper::IsCancel(token));
  // A cancelled token takes no more actions: Add answers 0, and the action does not run even on a
  // further Cancel.
  EXPECT_EQ(token->Add([&] { ran.push_back(4); }), 0u);
  token->Cancel();
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(KCancellationTest, ActionsThatTouchTheirTokenDuringCancelDoNothing) {
  auto token = std::make_shared<KCancellationToken>();
  int runs = 0;
  // Captured by reference, because the id is known only after Add has returned; by the time Cancel
  // runs the action it holds the real value.
  KCancellationToken::ActionId self = 0;
  self = token->Add([&] {
    ++runs;
    token->Cancel();
    token->Remove(self);
  });
  token->Add([&] {
    ++runs;
    token.reset();  // the last reference goes while Cancel runs
  });
  // The copy is dropped again, so token is the sole reference when Cancel starts and the second
  // action releases the object in the middle of the call.
  auto keep = token;
  keep.reset();
  token->Cancel();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(unhandled.empty());
}

TEST_F(KCancellationTest, ThrowingActionIsReportedAndTheOthersStillRun) {
  auto token = std::make_shared<KCancellationToken>();
  std::vector<int> ran;
  token->Add([&] { ran.push_back(1); });
  token->Add([] { throw std::runtime_error("action failed"); });
  token->Add([&] { ran.push_back(3); });
  token->Cancel();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  // The exception does not leave Cancel; its text reaches the handler instead.
  EXPECT_EQ(unhandled, std::vector<std::string>{"action failed"});
  EXPECT_TRUE(token->IsDispose());
}

// Makes pending tasks and keeps a completer for each, so a test can finish them after the tasks
// themselves have moved into a combinator. completers[i] belongs to the task at index i of the
// first Make; a second Make would append after those.
struct Gates {
  std::vector<fw::KTaskCompleter<>> completers;
  std::vector<KTask<>> Make(int n) {
    std::vector<KTask<>> tasks;
    for (int i = 0; i < n; ++i) {
      tasks.push_back(KTask<>::Create(true));
      completers.push_back(tasks.back().Completer());
    }
    return tasks;
  }
};

TEST_F(KCancellationTest, WaitAllAndWaitAnyFinishAtTheRightArrival) {
  // Empty input finishes at once with false.
  EXPECT_FALSE(KTaskHelper::WaitAll(std::vector<KTask<>>{}).GetResult());
  EXPECT_FALSE(KTaskHelper::WaitAny(std::vector<KTask<>>{}).GetResult());

  std::vector<KTask<>> done;
  done.push_back(KTask<>::FromResult());
  done.push_back(KTask<>::FromResult());
  // With every input already finished, the combined task is complete when the call returns.
  auto all = KTaskHelper::WaitAll(std::move(done));
  ASSERT_TRUE(all.IsCompleted());
  EXPECT_TRUE(all.GetResult());

  Gates g;
  auto waitAll = KTaskHelper::WaitAll(g.Make(2));
  g.completers[0].SetResult();
  EXPECT_FALSE(waitAll.IsCompleted());
  g.completers[1].SetResult();
  ASSERT_TRUE(waitAll.IsCompleted());
  EXPECT_TRUE(waitAll.GetResult());

  Gates h;
  auto waitAny = KTaskHelper::WaitAny(h.Make(2));
  EXPECT_FALSE(waitAny.IsCompleted());
  h.completers[1].SetResult();
  ASSERT_TRUE(waitAny.IsCompleted());
  EXPECT_TRUE(waitAny.GetResult());
  h.completers[0].SetResult();  // a late arrival changes nothing
  EXPECT_TRUE(unhandled.empty());
}

TEST_F(KCancellationTest, TokenOnlyDecidesTheResult) {
  auto token = std::make_shared<KCancellationToken>();
  Gates g;
  auto waitAll = KTaskHelper::WaitAll(g.Make(2), token);
  token->Cancel();
  // Cancelling does not cut the wait short. Both tasks still have to arrive, and only then does
  // the cancelled token turn the result into false.
  EXPECT_FALSE(waitAll.IsCompleted());
  g.completers[0].SetResult();
  g.completers[1].SetResult();
  ASSERT_TRUE(waitAll.IsCompleted());
  EXPECT_FALSE(waitAll.GetResult());
}

TEST_F(KCancellationTest, FailingTaskEndsTheCombinatorWithItsFailure) {
  Gates g;
  auto waitAll = KTaskHelper::WaitAll(g.Make(3));
  // Index 1 fails before index 0, which shows that the failure kept is the first to arrive and not
  // the first in the list.
  g.completers[1].SetException(std::make_exception_ptr(std::runtime_error("first")));
  g.completers[0].SetException(std::make_exception_ptr(std::runtime_error("second")));
  EXPECT_FALSE(waitAll.IsCompleted());  // still waits for every task
  g.completers[2].SetResult();
  ASSERT_TRUE(waitAll.IsCompleted());
  // The inner handler checks the text and rethrows, so EXPECT_THROW can check the type of the same
  // exception. GetResult is called once this way.
  EXPECT_THROW(
      {
        try {
          waitAll.GetResult();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "first");
          throw;
        }
      },
      std::runtime_error);
  // The combined task can carry one exception; the other is reported as unhandled.
  EXPECT_EQ(unhandled, std::vector<std::string>{"second"});

  Gates h;
  auto waitAny = KTaskHelper::WaitAny(h.Make(2));
  // A failure counts as an arrival for WaitAny, so it ends the wait at once.
  h.completers[0].SetException(std::make_exception_ptr(std::runtime_error("any")));
  ASSERT_TRUE(waitAny.IsCompleted());
  EXPECT_THROW(waitAny.GetResult(), std::runtime_error);
  h.completers[1].SetException(std::make_exception_ptr(std::runtime_error("late")));
  // The list still holds "second" from the WaitAll half of this test.
  EXPECT_EQ(unhandled, (std::vector<std::string>{"second", "late"}));
}

TEST_F(KCancellationTest, WaitAnyOverFinishedTasksAnswersForTheFirst) {
  std::vector<KTask<>> tasks;
  tasks.push_back(KTask<>::FromResult());
  tasks.push_back(KTask<>::FromException(std::make_exception_ptr(std::runtime_error("second"))));
  // Both tasks are finished beforehand, so list order decides: the success at index 0 gives the
  // answer and the failure at index 1 is reported.
  auto waitAny = KTaskHelper::WaitAny(std::move(tasks));
  ASSERT_TRUE(waitAny.IsCompleted());
  EXPECT_NO_THROW(EXPECT_TRUE(waitAny.GetResult())) << "the first task succeeded";
  EXPECT_EQ(unhandled, std::vector<std::string>{"second"});
}

TEST_F(KCancellationTest, DroppedCombinatorLeavesItsTasksSafe) {
  Gates g;
  {
    // The combined task dies at the end of this block while both inputs are pending. The
    // completers used afterwards must not reach back into it.
    auto waitAll = KTaskHelper::WaitAll(g.Make(2));
  }
  g.completers[0].SetResult();
  g.completers[1].SetResult();
  EXPECT_TRUE(unhandled.empty());
}

TEST_F(KCancellationTest, TypedTasksAreAwaitedToo) {
  std::vector<KTask<int>> tasks;
  tasks.push_back(KTask<int>::Create(true));
  // Taken before the vector moves away; a completer stays usable when its task is moved.
  auto completer = tasks.back().Completer();
  auto waitAny = KTaskHelper::WaitAny(std::move(tasks));
  completer.SetResult(5);
  EXPECT_TRUE(waitAny.GetResult());
}

}  // namespace
