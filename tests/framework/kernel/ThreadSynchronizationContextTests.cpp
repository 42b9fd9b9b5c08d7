/*
 * Checks that ThreadSynchronizationContext takes work from several threads and runs it on the
 * thread that calls Update. Post only queues; Update drains until nothing is left, including work
 * posted meanwhile. The last test goes through the game's service, where Game::Update does the
 * draining.
 */
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/kernel/Game.h"
#include "framework/kernel/MainThreadSynchronizationContext.h"
#include "tests/common/LogCapture.h"

namespace {

using fw::ThreadSynchronizationContext;
using ::testing::ElementsAre;

TEST(ThreadSynchronizationContextTest, DrainRunsWorkPostedDuringTheDrainAfterEarlierWork) {
  ThreadSynchronizationContext context;
  context.Update();  // empty: returns at once

  std::vector<std::string> ran;
  context.Post([&] {
    ran.push_back("first");
    context.Post([&] { ran.push_back("posted by first"); });
  });
  context.Post([&] { ran.push_back("second"); });
  // One Update is enough: the inner post lands behind "second" and still runs in this drain.
  context.Update();
  EXPECT_THAT(ran, ElementsAre("first", "second", "posted by first"));
  EXPECT_EQ(context.PendingCount(), 0u);
}

TEST(ThreadSynchronizationContextTest, FailingActionIsLoggedAndTheDrainGoesOn) {
  testing_support::LogCapture log;
  // Without a time stamp the logged line can be compared as a whole.
  fw::Log::EnableTime = false;
  ThreadSynchronizationContext context;
  std::vector<int> ran;
  int state = 3;
  context.Post([&] { ran.push_back(1); });
  context.Post([] { throw std::runtime_error("posted action failed"); });
  context.Post([&](void* s) { ran.push_back(*static_cast<int*>(s)); }, &state);
  context.Update();
  EXPECT_THAT(ran, ElementsAre(1, 3));
  EXPECT_THAT(log.Errors(), ElementsAre("> posted action failed"));
}

TEST(ThreadSynchronizationContextTest, WorkFromOtherThreadsKeepsEachThreadsOrder) {
  ThreadSynchronizationContext context;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  // Only the posted actions write here, and they all run on the draining thread, so the vectors
  // need no lock.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<bool> done{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value, since the loop changes it while the thread already runs.
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        context.Post([&seen, t, i] { seen[t].push_back(i); });
      }
    });
  }
  // Drain while the posters run, as the main loop would.
  std::thread stopper([&] {
    for (auto& p : posters) {
      p.join();
    }
    // Set after every poster has joined, so once the loop below sees it no further work can
    // arrive.
    done = true;
  });
  while (!done) {
    context.Update();
  }
  stopper.join();
  // The last posts may arrive after the loop's final Update but before it reads `done`; this drain
  // picks them up.
  context.Update();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
    for (int i = 0; i < kPerThread; ++i) {
      ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
  }
}

TEST(MainThreadSynchronizationContextTest, ServiceInstallsItsContextAndDrainsInTheUpdatePhase) {
  fw::Game::Close();
  auto& service = fw::Game::AddSingleton<fw::MainThreadSynchronizationContext>();
  auto context = ThreadSynchronizationContext::Current();
  EXPECT_EQ(context, service.Context());

  int runs = 0;
  std::thread([context, &runs] { context->Post([&runs] { ++runs; }); }).join();
  // The posting thread has already been joined, so zero shows that the work waits for Update, not
  // for the thread.
  EXPECT_EQ(runs, 0);
  fw::Game::Update(0.1f);
  EXPECT_EQ(runs, 1);

  fw::Game::Close();
  context->Post([&runs] { ++runs; });  // posting after destroy is safe, the work never runs
  fw::Game::Update(0.1f);
  EXPECT_EQ(runs, 1);
  // Leaves no current context behind for later tests on this thread.
  ThreadSynchronizationContext::SetCurrent(nullptr);
}

}  // namespace
