/*
 * Runs the timer service on a clock that the tests move by hand: Frame(ms) advances the time and
 * makes an update pass. Callback timers name their handler by number; handlers write to `trace`,
 * and logged failures land in `errors`. Coroutine waits are held by the same service and resume
 * inside the pass, inside Cancel, or when the service is disposed. Because resumption happens
 * within those calls, the order of entries in `trace` shows who ran when.
 */
#include "framework/kernel/TimerComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/kernel/Game.h"
#include "framework/kernel/KTaskHelper.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimeInfo.h"
#include "tests/common/Counted.h"
#include "tests/framework/kernel/TimerTestHandlers.h"
#include "tests/framework/kernel/UnhandledTaskFixture.h"

namespace {

using fw::KCancellationToken;
using fw::KTask;
using fw::TimerComponent;

using TimerComponentTest = testing_support::TimerFixture;

using testing_support::kRecord;
using testing_support::kSchedule;
using testing_support::kThrow;

TEST_F(TimerComponentTest, DueTimersRunByExpiryThenSchedulingOrder) {
  // Scheduled first but due last. The second Frame reaches 99 + 101 = 200, so a single pass finds
  // all three timers due and has to sort them by expiry, then "a" before "b" by order of
  // scheduling.
  timers->NewOnceTimer(200, kRecord, std::string("late"));
  timers->NewOnceTimer(100, kRecord, std::string("a"));
  timers->NewOnceTimer(100, kRecord, std::string("b"));
  timers->NewOnceTimer(300, kRecord, std::string("not yet"));
  Frame(99);
  EXPECT_TRUE(trace.empty());
  Frame(101);  // now equals the expiry of "late": inclusive
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "late"}));
  Frame(100);
  EXPECT_EQ(trace.back(), "not yet");
  EXPECT_EQ(timers->Count(), 0u);
}

TEST_F(TimerComponentTest, TimersMadeOrRemovedDuringAPassWaitOrSkip) {
  std::int64_t victim = 0;
  // Runs from the kSchedule handler, in the middle of a pass. The new timer is due at once but has
  // to wait for the next pass, while the removal hits a timer that is due in this very pass.
  testing_support::TimerTrace::onSchedule = [&] {
    timers->NewOnceTimer(0, kRecord, std::string("scheduled in pass"));
    timers->Remove(&victim);
  };
  timers->NewOnceTimer(10, kSchedule, {});
  // The hook captured `victim` by reference, so it sees the id assigned here. This timer shares
  // its expiry with the schedule timer and stands behind it, so it is removed before its turn.
  victim = timers->NewOnceTimer(10, kRecord, std::string("removed"));
  Frame(10);
  EXPECT_EQ(trace, std::vector<std::string>{"schedule"});
  // Remove through a pointer also zeroes the caller's id.
  EXPECT_EQ(victim, 0);
  // No time passes: the timer was already due and needed only another pass.
  Frame(0);
  EXPECT_EQ(trace, (std::vector<std::string>{"schedule", "scheduled in pass"}));
}

TEST_F(TimerComponentTest, FrameAndRepeatedTimers) {
  const auto frameTimer = timers->NewFrameTimer(kRecord, std::string("frame"));
  Frame(0);
  Frame(0);
  EXPECT_EQ(trace.size(), 2u);  // once per update
  EXPECT_TRUE(timers->Remove(frameTimer));

  trace.clear();
  // An interval of 99 is refused with id 0 and one logged error, while 100 is accepted below.
  EXPECT_EQ(timers->NewRepeatedTimer(99, kRecord, std::string("r")), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("time too small: 99"), std::string::npos) << errors[0];
  const auto repeated = timers->NewRepeatedTimer(100, kRecord, std::string("r"));
  EXPECT_NE(repeated, 0);
  // Counted from creation, the timer runs at 100 and, 50 ms late, at 250. The next run is then due
  // at 350, so the pass at 340 does nothing and the one at 350 runs it.
  Frame(100);
  Frame(150);  // late: the next run counts from here, missed intervals are not made up
  Frame(90);
  EXPECT_EQ(trace.size(), 2u);
  Frame(10);
  EXPECT_EQ(trace.size(), 3u);
}

TEST_F(TimerComponentTest, IdsGrowAndRemoveReportsLiveness) {
  EXPECT_EQ(timers->NewOnceTimer(10, kRecord, {}), 1);
  EXPECT_EQ(timers->NewOnceTimer(10, kRecord, {}), 2);
  EXPECT_TRUE(timers->Remove(2));
  EXPECT_FALSE(timers->Remove(2));
  // The explicit type picks the overload that takes an id: a plain 0 could also be a null pointer,
  // and the call would be ambiguous.
  EXPECT_FALSE(timers->Remove(std::int64_t{0}));
  // The removed id 2 isn't given out again.
  EXPECT_EQ(timers->NewOnceTimer(10, kRecord, {}), 3);
  EXPECT_EQ(timers->NewOnceTimer(10, kRecord, {}), 4);
  std::int64_t stale = 77;
  EXPECT_FALSE(timers->Remove(&stale));
  // The id is zeroed even though no timer was found under it.
  EXPECT_EQ(stale, 0);
}

TEST_F(TimerComponentTest, ThrowingCallbackIsLoggedAndThePassGoesOn) {
  timers->NewOnceTimer(5, kRecord, std::string("first"));
  timers->NewOnceTimer(5, kThrow, {});
  timers->NewOnceTimer(5, kRecord, std::string("after"));
  timers->NewOnceTimer(5, 999, {});  // no handler under this number
  timers->NewOnceTimer(6, kRecord, std::string("later key"));
  // The throwing handler and the missing one each log an error, and neither stops the rest:
  // "after" has the same expiry, "later key" the next one.
  Frame(6);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "after", "later key"}));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("handler failed"), std::string::npos) << errors[0];
}

// A cancelled wait ends as normally as one that ran its time, so the coroutine has to ask the
// token which it was. A null token counts as not cancelled. `timers` and `trace` are references
// and must outlive the coroutine.
KTask<> WaitAndRecord(TimerComponent& timers, std::int64_t ms, fw::KCancellationTokenPtr token,
                      std::vector<std::string>& trace) {
  co_await timers.WaitAsync(ms, token);
  trace.push_back(fw::KTaskHelper::IsCancel(token) ? "cancelled" : "waited");
}

TEST_F(TimerComponentTest, WaitsFinishOnTimeAtOnceOrOnCancel) {
  // A wait for zero milliseconds, or until the present time, is complete on return and registers
  // no timer, hence the count of zero.
  auto immediate = timers->WaitAsync(0);
  EXPECT_TRUE(immediate.IsCompleted());
  auto reached = timers->WaitTillAsync(timers->GetNow());
  EXPECT_TRUE(reached.IsCompleted());
  EXPECT_EQ(timers->Count(), 0u);

  // Nothing awaits this task: the call itself runs the coroutine up to its wait, so the 500 ms
  // count from here.
  auto waiting = WaitAndRecord(*timers, 500, nullptr, trace);
  Frame(499);
  EXPECT_TRUE(trace.empty());
  Frame(1);  // resumes inside the renderer pass
  EXPECT_EQ(trace, std::vector<std::string>{"waited"});
  EXPECT_TRUE(waiting.IsCompleted());

  auto token = std::make_shared<KCancellationToken>();
  auto cancelled = WaitAndRecord(*timers, 500, token, trace);
  token->Cancel();  // resumes inside Cancel, without an error
  EXPECT_EQ(trace.back(), "cancelled");
  EXPECT_EQ(cancelled.Status(), fw::AwaiterStatus::Succeeded);
  EXPECT_EQ(timers->Count(), 0u);
  // Goes well past the original expiry, to show that the cancelled coroutine isn't resumed a
  // second time.
  Frame(1000);
  EXPECT_EQ(trace.size(), 2u);

  auto frame = timers->WaitFrameAsync();
  EXPECT_FALSE(frame.IsCompleted());
  Frame(16);
  EXPECT_TRUE(frame.IsCompleted());
}

TEST_F(TimerComponentTest, WallClockJumpsDoNotMoveTimers) {
  auto wait = timers->WaitAsync(1000);
  clock->SetWall(clock->WallMs() + 86'400'000);  // a day forward
  // Called directly, not through Frame, so that only the wall clock has moved when the pass looks
  // for due timers.
  timers->RendererUpdate(0);
  EXPECT_FALSE(wait.IsCompleted());
  clock->SetWall(0);  // and far back
  Frame(1000);
  EXPECT_TRUE(wait.IsCompleted());
}

TEST_F(TimerComponentTest, FrameTimerActionAndCancelAfter) {
  auto token = timers->NewFrameTimerAsync([&] { trace.push_back("action"); });
  Frame(1);
  EXPECT_EQ(trace, std::vector<std::string>{"action"});
  auto early = timers->NewFrameTimerAsync([&] { trace.push_back("early"); });
  // Cancelling doesn't drop the action but runs it at once, inside Cancel.
  early->Cancel();
  EXPECT_EQ(trace.back(), "early");

  auto target = std::make_shared<KCancellationToken>();
  int cancels = 0;
  target->Add([&] { ++cancels; });
  auto after = fw::KCancelationTokenHelper::CancelAfter(target, 100);
  Frame(99);
  EXPECT_EQ(cancels, 0);
  Frame(1);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(after.IsCompleted());

  auto other = std::make_shared<KCancellationToken>();
  other->Add([&] { ++cancels; });
  auto afterOther = fw::KCancelationTokenHelper::CancelAfter(other, 100);
  other->Cancel();
  Frame(100);
  // The first token brought the count to 1 and other->Cancel() to 2. The delayed cancel then finds
  // its token already cancelled, yet its task still completes.
  EXPECT_EQ(cancels, 2);  // not run again by the delayed cancel
  EXPECT_TRUE(afterOther.IsCompleted());
}

// What a frame holds across a wait; `gone` plays the owner's disposed mark.
struct Owner : testing_support::Counted<Owner> {
  bool gone = false;
};

// `owner` is taken by value, so the coroutine frame holds a share until it ends. A frame left
// suspended for good would therefore show up as a live Owner.
KTask<> HoldAcrossWait(std::shared_ptr<Owner> owner, TimerComponent* timers, std::int64_t ms,
                       fw::KCancellationTokenPtr token, std::vector<std::string>& trace) {
  co_await timers->WaitAsync(ms, token);
  // The wait also ends when the service is disposed, so the owner has to be checked again before
  // going on.
  trace.push_back(owner->gone ? "owner gone" : "went on");
  if (!owner->gone) co_await timers->WaitAsync(ms);  // the owner's loop goes on
}

KTask<> Outer(std::shared_ptr<Owner> owner, TimerComponent* timers, std::vector<std::string>& trace) {
  // Ending the inner wait has to carry on to the awaiting coroutine too, or this frame would stay
  // suspended and keep its share of the owner.
  co_await HoldAcrossWait(owner, timers, 5000, nullptr, trace);
  trace.push_back("outer resumed");
}

TEST_F(TimerComponentTest, DisposingEndsPendingWaitsSoTheirFramesLetGo) {
  Owner::Reset();
  testing_support::UnhandledTasks unhandled;
  auto token = std::make_shared<KCancellationToken>();
  {
    auto gone = std::make_shared<Owner>();
    gone->gone = true;
    auto alive = std::make_shared<Owner>();
    HoldAcrossWait(gone, timers, 3000, token, trace).Coroutine();
    Outer(gone, timers, trace).Coroutine();
    HoldAcrossWait(alive, timers, 1000, nullptr, trace).Coroutine();
  }
  // Callback timers still pending at Close are dropped without running: neither "once" nor "frame
  // timer ran" appears in the expected trace.
  timers->NewOnceTimer(10, kRecord, std::string("once"));
  Frame(1);
  timers->NewFrameTimerAsync([&] { trace.push_back("frame timer ran"); });
  ASSERT_EQ(Owner::stats.Live(), 2) << "the frames hold their owners while they wait";

  // The waits end in the order 1000, 3000, 5000 ms: "went on" for the live owner, "owner gone"
  // twice, and then the outer coroutine resumes.
  fw::Game::Close();  // after the owners, as a session ends
  // Expiry order; the owner still standing waited again and met the disposed service.
  EXPECT_EQ(trace, (std::vector<std::string>{"went on", "owner gone", "owner gone", "outer resumed"}));
  EXPECT_EQ(Owner::stats.Live(), 0) << "a frame outlived the timers";
  // The one message comes from the second wait of the live owner, whose exception no one awaits.
  EXPECT_EQ(unhandled.messages, std::vector<std::string>{"TimerComponent is disposed"});
  token->Cancel();  // the wait's cancel action went with it
  EXPECT_EQ(trace.size(), 4u);
}
}  // namespace

namespace {

TEST_F(TimerComponentTest, HugeWaitsSaturateInsteadOfWrapping) {
  Frame(1000);  // a start time above zero, so the sum overflows
  // 1000 + INT64_MAX doesn't fit into 64 bits. Wrapped round, the expiry would be negative and so
  // due at the next pass; held at the maximum, it stays out of reach.
  auto forever = timers->WaitAsync(INT64_MAX);
  auto till = timers->WaitTillAsync(INT64_MAX);
  Frame(16);
  Frame(1'000'000);
  EXPECT_FALSE(forever.IsCompleted()) << "WaitAsync(INT64_MAX) fired";
  EXPECT_FALSE(till.IsCompleted());
}

}  // namespace
