#include "framework/async/AsyncResult.h"
#include "framework/async/ProgressResult.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using fw::AsyncResult;
using fw::IAsyncResult;
using fw::IProgressResult;
using fw::ProgressResult;

// A completion callback may drop the last reference to the result it is told about (an owner
// clearing its pending operation); the remaining callbacks and the raise itself still run on a
// live result.
TEST(AsyncResultLifetime, CallbackDroppingTheLastOwnerLeavesTheRaiseSafe) {
  auto owner = std::make_shared<std::shared_ptr<AsyncResult<int>>>(AsyncResult<int>::Create("Op"));
  int seen = 0;
  (*owner)->UntypedCallbackable()->OnCallback([owner](IAsyncResult<>&) { owner->reset(); });
  (*owner)->Callbackable()->OnCallback([&seen](IAsyncResult<int>& done) { seen = done.TypedResult(); });
  AsyncResult<int>* raw = owner->get();
  raw->SetResult(7);
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(*owner, nullptr);
}

TEST(AsyncResultLifetime, ProgressCallbacksDroppingTheLastOwnerLeaveTheRaiseSafe) {
  auto owner = std::make_shared<std::shared_ptr<ProgressResult<float, int>>>(ProgressResult<float, int>::Create("Op"));
  int seen = 0;
  (*owner)->UntypedCallbackable()->OnCallback([owner](IAsyncResult<>&) { owner->reset(); });
  (*owner)->Callbackable()->OnCallback([&seen](IProgressResult<float, int>& done) { seen = done.TypedResult(); });
  ProgressResult<float, int>* raw = owner->get();
  raw->SetResult(3);
  EXPECT_EQ(seen, 3);

  auto progressing =
      std::make_shared<std::shared_ptr<ProgressResult<float, int>>>(ProgressResult<float, int>::Create("Op"));
  float last = 0.0f;
  (*progressing)->ProgressCallbackable()->OnProgressCallback([progressing, &last](float p) {
    last = p;
    progressing->reset();
  });
  ProgressResult<float, int>* rawProgress = progressing->get();
  rawProgress->UpdateProgress(0.5f);
  EXPECT_EQ(last, 0.5f);
  EXPECT_EQ(*progressing, nullptr);
}

}  // namespace
