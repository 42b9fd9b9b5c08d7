/*
 * Pins down how a progress result treats its callbacks: which of them a report reaches, what
 * completion does to them, and in which order the several views of one object are told. The tests
 * make a result through Create or Void, register callbacks through Callbackable, drive the result
 * with UpdateProgress and SetResult, and read back what was recorded. The callbacks run inside
 * those calls, so the expectations follow directly without frames or waiting. The casts to base
 * interfaces matter, because each interface has callbacks of its own.
 */
#include "framework/async/ProgressResult.h"

#include "tests/common/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fw::ProgressResult;

TEST(ProgressResult, ReportsRepeatUntilCompletionThenStop) {
  auto r = ProgressResult<float>::Create("Load", true, true);
  std::vector<float> seen;
  r->Callbackable()->OnProgressCallback([&](const float& p) { seen.push_back(p); });
  r->UpdateProgress(0.5f);
  r->UpdateProgress(0.5f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.5f}));
  // The cast picks the promise interface without a value type; an empty std::any completes a
  // result that carries no value.
  static_cast<fw::IPromise<>&>(*r).SetResult(std::any());
  // The stored progress still moves after completion, but the report reaches nobody.
  r->UpdateProgress(1.0f);
  EXPECT_FLOAT_EQ(r->Progress(), 1.0f);
  EXPECT_EQ(seen.size(), 2u);

  // Registered after completion: called once with the current value, never kept.
  r->Callbackable()->OnProgressCallback([&](const float& p) { seen.push_back(p); });
  r->UpdateProgress(0.25f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.5f, 1.0f}));
}

TEST(ProgressResult, VoidIsDoneAtZero) {
  auto v = ProgressResult<float>::Void();
  EXPECT_TRUE(v->IsDone());
  EXPECT_FLOAT_EQ(v->Progress(), 0.0f);
  EXPECT_FALSE(v->Result().has_value());
  float got = -1.0f;
  v->Callbackable()->OnProgressCallback([&](const float& p) { got = p; });
  EXPECT_FLOAT_EQ(got, 0.0f);
  // With an int result type the finished void result yields 0, where the form without one yields
  // something empty.
  EXPECT_EQ((ProgressResult<float, int>::Void()->Result()), 0);
}

TEST(ProgressResult, CompletionOrderAcrossTheFourHolders) {
  auto r = ProgressResult<float, std::string>::Create("LoadAsset", true, true);
  std::vector<std::string> order;
  r->Callbackable()->OnCallback([&](fw::IProgressResult<float, std::string>&) { order.push_back("progress typed"); });
  static_cast<fw::IAsyncResult<std::string>&>(*r).Callbackable()->OnCallback(
      [&](fw::IAsyncResult<std::string>& done) { order.push_back("typed " + done.Result()); });
  static_cast<fw::IProgressResult<float>&>(*r).Callbackable()->OnCallback(
      [&](fw::IProgressResult<float>&) { order.push_back("progress"); });
  static_cast<fw::IAsyncResult<>&>(*r).Callbackable()->OnCallback([&](fw::IAsyncResult<>&) { order.push_back("untyped"); });

  std::vector<std::string> reports;
  r->Callbackable()->OnProgressCallback([&](const float&) { reports.push_back("typed"); });
  static_cast<fw::IProgressResult<float>&>(*r).Callbackable()->OnProgressCallback(
      [&](const float&) { reports.push_back("plain"); });
  // One report reaches both progress holders. The typed callback was registered first and is still
  // called second, so the holder decides the order.
  r->UpdateProgress(0.3f);
  EXPECT_EQ(reports, (std::vector<std::string>{"plain", "typed"}));

  // The four callbacks were registered in exactly the reverse of the expected order, which
  // therefore comes from the holders and not from registration.
  r->SetResult(std::string("ok"));
  EXPECT_EQ(order, (std::vector<std::string>{"untyped", "progress", "typed ok", "progress typed"}));
}

TEST(ProgressResult, PendingTypedReadNamesTheResult) {
  auto r = ProgressResult<float, std::string>::Create("LoadAsset", true, true);
  try {
    r->Result();
    ADD_FAILURE();
  } catch (const fw::NotSupportedError& e) {
    EXPECT_EQ(std::string(e.what()),
              "name:LoadAsset  does not allow call GetResult directly when task not completed. Please use 'await'.");
  }
}

TEST(ProgressResult, ThrowingProgressCallbackIsLoggedAndOthersRun) {
  testing_support::LogCapture log;
  auto r = ProgressResult<float>::Create();
  int second = 0;
  // Registered first, so the second callback's count shows that the round went on past the throw.
  r->Callbackable()->OnProgressCallback([](const float&) { throw std::runtime_error("bad report"); });
  r->Callbackable()->OnProgressCallback([&](const float&) { ++second; });
  EXPECT_NO_THROW(r->UpdateProgress(0.1f));
  EXPECT_EQ(second, 1);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("callback exception.Error:"), std::string::npos);
}

TEST(ProgressResult, PoolReuseResetsProgressAndHolders) {
  auto r = ProgressResult<float, int>::Create("A", true, true);
  // Kept only to compare addresses: getting it back proves that the object was reused, so the zero
  // progress and the silent old callback come from a reset.
  auto* raw = r.get();
  int calls = 0;
  r->Callbackable()->OnProgressCallback([&](const float&) { ++calls; });
  r->UpdateProgress(0.7f);
  fw::FreeFromPool(r);
  auto again = ProgressResult<float, int>::Create("B", true, true);
  EXPECT_EQ(again.get(), raw);
  EXPECT_FLOAT_EQ(again->Progress(), 0.0f);
  again->UpdateProgress(0.2f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
