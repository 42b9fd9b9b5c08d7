/*
 * Checks results built from other results: waiting for a whole set, averaging progress, running
 * steps in turn and taking the first to finish. The tests complete the inputs by hand on the
 * calling thread, look at what the composite answers straight away, then call Tick so that its own
 * one-frame wait can end. The last test gives composites back to the pool while an input is still
 * pending, then completes that input to see whether the reused object reacts.
 */
#include "framework/async/AsyncResultHelper.h"
#include "framework/async/MulAsyncResult.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TimerComponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using fw::AsyncResult;
using fw::IAsyncResult;
using fw::IProgressResult;
using fw::ProgressResult;

class CompositeTest : public ::testing::Test {
 protected:
  // Close comes first so that singletons left by an earlier test in the same process do not meet
  // the ones added here.
  void SetUp() override {
    fw::Game::Close();
    fw::Game::AddSingleton<fw::TimeInfo>();
    fw::Game::AddSingleton<fw::TimerComponent>();
  }
  void TearDown() override { fw::Game::Close(); }
  // One timer tick: the one-frame waits of the composites end here.
  static void Tick() {
    // RendererUpdate(0.016f) takes no real time by itself, so the sleep moves the wall clock on by
    // at least 3 ms first.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    fw::Game::RendererUpdate(0.016f);
  }
};

TEST_F(CompositeTest, MulAsyncResultCompletesAFrameAfterTheLastInput) {
  auto a = AsyncResult<>::Create();
  auto b = AsyncResult<>::Create();
  auto all = fw::MulAsyncResult::Create("WaitAll", true, true, {a, b});
  int calls = 0;
  EXPECT_FALSE(all->IsDone());
  a->SetException("one failed");
  // A failed input counts as finished: one of two gives 1/2 = 0.5.
  EXPECT_FLOAT_EQ(all->Progress(), 0.5f);
  EXPECT_FALSE(all->IsDone());
  b->SetResult(std::any());
  // Already true before any Tick, as soon as the last input is finished.
  EXPECT_TRUE(all->IsDone());
  static_cast<IAsyncResult<>&>(*all).Callbackable()->OnCallback([&](IAsyncResult<>&) { ++calls; });
  Tick();
  // The error of `a` is dropped here, unlike in MulProgressResult, which collects the errors of
  // its inputs.
  EXPECT_EQ(all->Exception(), nullptr);
  EXPECT_GE(calls, 1);

  auto empty = fw::MulAsyncResult::Create("WaitAll", true, true, {});
  EXPECT_TRUE(empty->IsDone());
  // With no inputs there is nothing to divide by, so the progress stays 0 although the result is
  // done.
  EXPECT_FLOAT_EQ(empty->Progress(), 0.0f);
}

TEST_F(CompositeTest, MulProgressResultAveragesAndListsEveryError) {
  auto a = ProgressResult<float>::Create();
  auto b = ProgressResult<float>::Create();
  auto all = fw::MulProgressResult::Create("Load", true, true, {a, b});
  std::vector<float> reports;
  all->Callbackable()->OnProgressCallback([&](const float& p) { reports.push_back(p); });
  a->UpdateProgress(0.2f);
  b->UpdateProgress(0.6f);
  // Each update gives one report; the last is (0.2 + 0.6) / 2 = 0.4.
  EXPECT_FLOAT_EQ(all->Progress(), 0.4f);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_FLOAT_EQ(reports.back(), 0.4f);

  a->SetException("A");
  b->SetException("B");
  EXPECT_TRUE(all->IsDone());
  Tick();
  ASSERT_NE(all->Exception(), nullptr);
  const std::string message = fw::ErrorMessage(all->Exception());
  const auto atA = message.find(": A\n");
  const auto atB = message.find(": B\n");
  ASSERT_NE(atA, std::string::npos) << message;
  ASSERT_NE(atB, std::string::npos) << message;
  // `a` comes first both in the input list and in the order of failing.
  EXPECT_LT(atA, atB);
}

TEST_F(CompositeTest, SequenceStartsEachStepAfterThePrevious) {
  std::vector<std::shared_ptr<ProgressResult<float>>> steps;
  // The sequence gets functions, not results, and calls one when its turn comes, so steps.size()
  // tells how many steps have started.
  auto factory = [&] {
    return [&]() -> std::shared_ptr<IProgressResult<float>> {
      steps.push_back(ProgressResult<float>::Create());
      return steps.back();
    };
  };
  auto sequence = fw::SequenceProgress::Create("Sequence", true, true, {factory(), factory(), factory()});
  std::vector<float> reports;
  sequence->Callbackable()->OnProgressCallback([&](const float& p) { reports.push_back(p); });
  ASSERT_EQ(steps.size(), 1u);
  steps[0]->UpdateProgress(0.5f);
  // No step finished and the first one half way: (0 + 0.5) / 3 = 1/6.
  EXPECT_NEAR(reports.back(), 1.0f / 6.0f, 1e-6);
  steps[0]->SetException("a failed step lets the next one start");
  ASSERT_EQ(steps.size(), 2u);
  static_cast<fw::IPromise<>&>(*steps[1]).SetResult(std::any());
  ASSERT_EQ(steps.size(), 3u);
  steps[2]->UpdateProgress(0.5f);
  // The failed first step counts as finished too: (2 + 0.5) / 3 = 5/6.
  EXPECT_NEAR(reports.back(), 5.0f / 6.0f, 1e-6);
  EXPECT_FALSE(sequence->IsDone());
  static_cast<fw::IPromise<>&>(*steps[2]).SetResult(std::any());
  EXPECT_TRUE(sequence->IsDone());
  Tick();
  EXPECT_EQ(sequence->Exception(), nullptr);
  // The qualified name asks the base result for its own state, which is checked after the
  // one-frame wait.
  EXPECT_TRUE(sequence->AsyncResult<void>::IsDone());
}

TEST_F(CompositeTest, SequenceOfStepsThatAreDoneAtOnceRunsThemAll) {
  int made = 0;
  auto done = [&]() -> std::shared_ptr<IProgressResult<float>> {
    ++made;
    return ProgressResult<float>::Void();
  };
  auto sequence = fw::SequenceProgress::Create("Sequence", true, true, {done, done, done});
  // Steps that are done when made do not hold the sequence up, so all three run inside Create
  // without a tick.
  EXPECT_EQ(made, 3);
  Tick();
  EXPECT_TRUE(sequence->AsyncResult<void>::IsDone());
}

TEST_F(CompositeTest, WaitAnyGivesTheFirstAndCancelsTheOthers) {
  auto a = AsyncResult<>::Create("a", true, true);
  auto b = AsyncResult<>::Create("b", true, true);
  auto c = AsyncResult<>::Create("c", true, true);
  auto any = fw::AsyncResultHelper::WaitAny({a, b, c}, true);
  b->SetResult(std::any());
  ASSERT_TRUE(any->IsDone());
  // The value is the winning input itself, not what that input holds.
  EXPECT_EQ(any->Result(), b);
  EXPECT_TRUE(a->IsCancelled());
  EXPECT_TRUE(c->IsCancelled());

  auto done1 = AsyncResult<>::Create();
  done1->SetResult(std::any());
  auto done2 = AsyncResult<>::Create();
  done2->SetResult(std::any());
  // With several inputs done beforehand, the earlier one in the list wins.
  EXPECT_EQ(fw::AsyncResultHelper::WaitAny({done1, done2}, false)->Result(), done1);
}

TEST_F(CompositeTest, WaitAllCompletesAfterTheLast) {
  auto a = AsyncResult<>::Create();
  auto all = fw::AsyncResultHelper::WaitAll({a});
  a->SetResult(std::any());
  Tick();
  // Casting to a reference throws std::bad_cast if WaitAll returns another type, so the type is
  // checked as well.
  EXPECT_TRUE(dynamic_cast<fw::MulAsyncResult&>(*all).AsyncResult<void>::IsDone());
}

}  // namespace

// A pooled composite given back and reused must not hear the inputs of its earlier use.
TEST_F(CompositeTest, ReusedCompositesIgnoreTheInputsOfTheirEarlierUse) {
  using Any = AsyncResult<std::shared_ptr<IAsyncResult<>>>;
  {
    auto late = AsyncResult<>::Create();
    auto first = fw::AsyncResultHelper::WaitAny({late}, false);
    auto* old = first.get();
    fw::FreeFromPool(first);
    auto reused = Any::Create("reused", true, true);
    // If the pool gave out another object, `late` could not reach it and the check below would
    // prove nothing.
    ASSERT_EQ(reused.get(), old) << "the pool hands the same result back";
    late->SetResult(std::any());
    EXPECT_FALSE(reused->IsDone()) << "WaitAny: a late input completed the reused result";
  }
  {
    auto late = ProgressResult<float>::Create();
    auto first = fw::MulProgressResult::Create("first", true, true, {late});
    auto* old = first.get();
    fw::FreeFromPool(first);
    auto current = ProgressResult<float>::Create();
    auto reused = fw::MulProgressResult::Create("reused", true, true, {current});
    ASSERT_EQ(reused.get(), old);
    int reports = 0;
    // `current` is never touched, so a report could only come from `late`.
    reused->Callbackable()->OnProgressCallback([&](const float&) { ++reports; });
    late->UpdateProgress(0.5f);
    late->SetResult(std::any());
    Tick();
    EXPECT_EQ(reports, 0) << "MulProgressResult heard an input of its earlier use";
    EXPECT_FALSE(reused->IsDone());
  }
  {
    auto late = AsyncResult<>::Create();
    auto first = fw::MulAsyncResult::Create("first", true, true, {late});
    auto* old = first.get();
    fw::FreeFromPool(first);
    auto current = AsyncResult<>::Create();
    auto reused = fw::MulAsyncResult::Create("reused", true, true, {current});
    ASSERT_EQ(reused.get(), old);
    int reports = 0;
    reused->Callbackable()->OnProgressCallback([&](const float&) { ++reports; });
    late->SetResult(std::any());
    Tick();
    EXPECT_EQ(reports, 0) << "MulAsyncResult heard an input of its earlier use";
    EXPECT_FALSE(reused->IsDone());
  }
}
