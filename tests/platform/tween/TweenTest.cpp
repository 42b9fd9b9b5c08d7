/*
 * Covers the tween core: how a tween starts, advances, loops, pauses and ends, and which callbacks
 * run on the way. Most tests move a Box, whose tween is linear, so the expected value follows
 * directly from the elapsed time. A tween reads its start value when it first plays and by default
 * dies once it completes, after which its handle reports inactive. The fixture's journal records
 * the order of callbacks, and frames of 0.125 s keep the sums exact.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenFixture.h"

namespace host {
namespace {

using testing_tween::Box;
using testing_tween::TweenTest;
using Journal = std::vector<std::string>;

TEST_F(TweenTest, PlaysFromTheValueAtItsFirstFrameAndDiesAfterCompleting) {
  Box box;
  Tween t = box.To(1.0f, 0.5f).OnStart(Note("start")).OnComplete(Note("complete")).OnKill(Note("kill"));
  box.value = 0.5f;  // read when the tween first plays, not when it is made
  int updates = 0;
  t.OnUpdate([&] { ++updates; });
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsPlaying());

  // A quarter of the way from 0.5 to 1 is 0.625. A start value of 0, taken when the tween was
  // made, would give 0.25.
  Frames(1);
  EXPECT_FLOAT_EQ(box.value, 0.625f);
  Frames(2);
  EXPECT_FLOAT_EQ(box.value, 0.875f);
  EXPECT_EQ(journal, Journal{"start"});
  Frames(1);
  EXPECT_FLOAT_EQ(box.value, 1.0f);
  EXPECT_EQ(journal, (Journal{"start", "complete", "kill"}));
  // The frame that completes the tween also counts as an update.
  EXPECT_EQ(updates, 4);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);

  // The stale handle stays dead even when its slot is reused.
  Tween next = box.To(0.0f, 1.0f);
  // Both handles carry the same index, so the index alone cannot identify a tween. Killing through
  // the old handle must not reach the new one.
  EXPECT_EQ(next.index(), t.index());
  EXPECT_FALSE(t.IsActive());
  t.Kill();
  EXPECT_TRUE(next.IsActive());
}

TEST_F(TweenTest, MadeDuringAFrameItFirstAdvancesInTheNextFrame) {
  struct Starter : Component {
    Box* box = nullptr;
    bool made = false;
    void Update() override {
      if (!made) box->To(1.0f, 1.0f);
      made = true;
    }
  };
  Box box;
  Node::Create("n")->AddComponent<Starter>()->box = &box;
  Frames(1);
  // The tween was made in this frame's Update, so it sits out the rest of the frame and takes its
  // first step in the next.
  EXPECT_FLOAT_EQ(box.value, 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(box.value, 0.125f);
}

TEST_F(TweenTest, DelayWaitsBeforeTheStartAndCarriesTheRemainder) {
  Box box;
  Tween t = box.To(1.0f, 1.0f).SetDelay(0.3f).OnStart(Note("start"));
  Frames(2);
  EXPECT_FLOAT_EQ(box.value, 0.0f);
  EXPECT_TRUE(journal.empty());
  Frames(1);  // 0.375 s: 0.075 s past the delay
  EXPECT_NEAR(box.value, 0.075f, 1e-6f);
  EXPECT_EQ(journal, Journal{"start"});
  // Elapsed does not include the delay.
  EXPECT_NEAR(t.Elapsed(), 0.075f, 1e-6f);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    LoopType type;
    int loops;
    int frames;  // of 0.125 s; one loop is 0.5 s
    float want;
    int completed;
    bool active;
    int steps;  // step-complete callbacks so far
  };
  // Five frames are 0.625 s, one loop plus 0.125 s: a restarting tween is back at 0.25, while a
  // yoyo has come down from 1 to 0.75. Fourteen frames are three loops plus 0.25 s, so the endless
  // yoyo is halfway on its way back. A count of -1 loops without end.
  const Case cases[] = {
      {LoopType::Restart, 2, 5, 0.25f, 1, true, 1}, {LoopType::Restart, 2, 8, 1.0f, 2, false, 2},
      {LoopType::Yoyo, 2, 5, 0.75f, 1, true, 1},    {LoopType::Yoyo, 2, 8, 0.0f, 2, false, 2},
      {LoopType::Yoyo, 3, 10, 0.5f, 2, true, 2},    {LoopType::Restart, -1, 17, 0.25f, 4, true, 4},
      {LoopType::Yoyo, -1, 14, 0.5f, 3, true, 3},
  };
  for (const auto& c : cases) {
    // The tweens hold a pointer to the Box of their own pass. The reset drops any that are still
    // active, so none of them touches a Box that has gone out of scope.
    Application::Reset();
    Box box;
    int steps = 0;
    Tween t = box.To(1.0f, 0.5f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    int completed = -1;
    // The count is taken during updates because finished tweens are dead by the time the frames
    // have run. The last update still sees the final number.
    t.OnUpdate([&] { completed = t.CompletedLoops(); });
    Frames(c.frames);
    const std::string label = std::string(c.type == LoopType::Yoyo ? "yoyo " : "restart ") +
                              std::to_string(c.loops) + " after " + std::to_string(c.frames) + " frames";
    EXPECT_NEAR(box.value, c.want, 1e-6f) << label;
    EXPECT_EQ(completed, c.completed) << label;
    EXPECT_EQ(t.IsActive(), c.active) << label;
    EXPECT_EQ(steps, c.steps) << label;
  }
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEndWhenCompleting) {
  Box a, b, c;
  Tween ta = a.To(1.0f, 1.0f).OnComplete(Note("a complete")).OnKill(Note("a kill"));
  Tween tb = b.To(1.0f, 1.0f).OnComplete(Note("b complete")).OnKill(Note("b kill"));
  Tween tc = c.To(1.0f, 1.0f).SetLoops(-1).OnComplete(Note("c complete")).OnKill(Note("c kill"));
  Frames(2);
  // A plain kill leaves the value where it is and skips the complete callback. With true the value
  // jumps to the end, and the complete callback runs before the kill callback.
  ta.Kill();
  tb.Kill(true);
  tc.Kill(true);  // endless: nothing to complete
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  EXPECT_FLOAT_EQ(b.value, 1.0f);
  EXPECT_FLOAT_EQ(c.value, 0.25f);
  EXPECT_EQ(journal, (Journal{"a kill", "b complete", "b kill", "c kill"}));
  Frames(2);
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PauseHoldsPlayResumesRestartRewinds) {
  Box box;
  Tween t = box.To(1.0f, 1.0f).OnStart(Note("start"));
  Frames(2);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Frames(3);
  EXPECT_FLOAT_EQ(box.value, 0.25f);
  t.Play();
  Frames(1);
  EXPECT_FLOAT_EQ(box.value, 0.375f);
  // The rewind writes the original start value at once, without waiting for a frame, and does not
  // read the box again.
  t.Restart();
  EXPECT_FLOAT_EQ(box.value, 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(box.value, 0.125f);
  EXPECT_EQ(journal, Journal{"start"});  // once per tween
  t.Complete();
  EXPECT_FLOAT_EQ(box.value, 1.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, WithoutAutoKillACompletedTweenWaitsForARestart) {
  Box box;
  Tween t = box.To(1.0f, 0.25f).SetAutoKill(false).OnComplete(Note("complete"));
  // The tween completes on the second frame. The third must not report it again, which the
  // journal's final count of two confirms: one from here and one after the restart.
  Frames(3);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  t.Play();  // a completed tween does not play again by itself
  EXPECT_FALSE(t.IsPlaying());
  t.Restart();
  Frames(1);
  EXPECT_FLOAT_EQ(box.value, 0.5f);
  Frames(1);
  EXPECT_EQ(journal, (Journal{"complete", "complete"}));
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
  Box scaled, unscaled;
  scaled.To(1.0f, 1.0f);
  unscaled.To(1.0f, 1.0f).SetUpdate(true);
  Time::SetTimeScale(0.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(scaled.value, 0.0f);
  EXPECT_FLOAT_EQ(unscaled.value, 0.25f);
  // At double speed one frame adds 0.25 to the scaled tween and still 0.125 to the other.
  Time::SetTimeScale(2.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(scaled.value, 0.25f);
  EXPECT_FLOAT_EQ(unscaled.value, 0.375f);
}

TEST_F(TweenTest, LateAndFixedTweensRunInTheirPhases) {
  struct Probe : Component {
    Box* box = nullptr;
    float seen = -1.0f;
    void Update() override { seen = box->value; }
  };
  Box late, fixed;
  auto* probe = Node::Create("probe")->AddComponent<Probe>();
  probe->box = &late;
  late.To(1.0f, 1.0f).SetUpdate(UpdateType::Late);
  fixed.To(1.0f, 1.0f).SetUpdate(UpdateType::Fixed);
  // Each frame of 0.125 s now holds two fixed steps.
  Time::SetFixedDeltaTime(0.0625f);
  Frames(2);
  EXPECT_FLOAT_EQ(late.value, 0.25f);
  // The probe lags one late pass behind: in the second frame it sees the value written at the end
  // of the first.
  EXPECT_FLOAT_EQ(probe->seen, 0.125f);  // components' Update ran before the late pass
  EXPECT_FLOAT_EQ(fixed.value, 0.25f);   // four fixed steps of 1/16 s
}

TEST_F(TweenTest, TweensOfADestroyedNodeDieWithoutCallbacks) {
  auto node = Node::Create("n");
  Box box;
  int calls = 0;
  auto count = [&] { ++calls; };
  Tween linked = box.To(1.0f, 1.0f).SetLink(node.get()).OnUpdate(count).OnComplete(count).OnKill(count);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Destroy(node.get());
  Frames(1);
  EXPECT_FALSE(linked.IsActive());
  // The one call is the update of the first frame. Unlike Kill, the link ends the tween without
  // running OnKill.
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(box.value, 0.125f);
  linked.Kill(true);  // harmless on the dead handle
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CallbacksMayThrowOrKillAnyTweenWithoutHarm) {
  Box a, b, c;
  // Declared before the callback that captures it by reference. The real handle is assigned
  // further down, before any frame runs.
  Tween tc;
  Tween ta = a.To(1.0f, 1.0f);
  ta.OnUpdate([&] {
    ta.Kill();  // its own tween
    tc.Kill();  // a later one in the same pass
  });
  b.To(1.0f, 1.0f).OnUpdate([] { throw std::runtime_error("boom"); });
  tc = c.To(1.0f, 1.0f);
  Frames(2);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tc.IsActive());
  // c is killed before its first step, while b keeps advancing although its callback throws in
  // each frame.
  EXPECT_FLOAT_EQ(c.value, 0.0f);
  EXPECT_FLOAT_EQ(b.value, 0.25f);
  EXPECT_TRUE(Logged("A tween callback failed: boom"));
}

TEST_F(TweenTest, KillByTargetAndKillAll) {
  int targetA = 0, targetB = 0;
  Box a1, a2, b;
  a1.To(1.0f, 1.0f).SetTarget(&targetA);
  a2.To(1.0f, 1.0f).SetTarget(&targetA).OnComplete(Note("a2 complete"));
  Tween tb = b.To(1.0f, 1.0f).SetTarget(&targetB);
  // The target serves as a key, compared by address. No frame has run yet, but completing still
  // moves both boxes to their ends and runs the callback.
  EXPECT_EQ(Tweens::Kill(&targetA, true), 2);
  EXPECT_EQ(journal, Journal{"a2 complete"});
  EXPECT_FLOAT_EQ(a1.value, 1.0f);
  EXPECT_TRUE(tb.IsActive());
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ResettingTheHostDropsEveryTweenSilently) {
  Box box;
  Tween t = box.To(1.0f, 1.0f).OnKill(Note("kill")).OnComplete(Note("complete"));
  Frames(1);
  // A reset differs from KillAll in that it discards the tweens without running their callbacks.
  Application::Reset();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_TRUE(journal.empty());
  // A new world gets its hooks back.
  Box other;
  other.To(1.0f, 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(other.value, 0.125f);
}

TEST_F(TweenTest, BadArgumentsAreRefusedByName) {
  Box box;
  EXPECT_THROW(
      {
        try {
          Tweens::To(
              std::function<float()>(), [](float) {}, 1.0f, 1.0f);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "Tweens.To: the getter is empty");
          // The inner catch checks the message. Throwing again lets the surrounding EXPECT_THROW
          // check the type.
          throw;
        }
      },
      std::invalid_argument);
  EXPECT_THROW(box.To(1.0f, -1.0f), std::invalid_argument);
  // A NaN compares false with everything, so a plain test for negative values would let it
  // through.
  EXPECT_THROW(box.To(1.0f, 1.0f).SetDelay(std::nanf("")), std::invalid_argument);
  EXPECT_THROW(box.To(1.0f, 1.0f).Goto(INFINITY), std::invalid_argument);
}

TEST_F(TweenTest, GotoJumpsBothWays) {
  Box box;
  Tween t = box.To(1.0f, 1.0f).SetLoops(2, LoopType::Yoyo).OnStepComplete(Note("step"));
  // 1.25 s is one full loop plus a quarter of the way back, hence 0.75. The jump passes the end of
  // the first loop and reports that step once; jumping back below adds no further one. Without the
  // second argument the tween stays paused.
  t.Goto(1.25f);
  EXPECT_FLOAT_EQ(box.value, 0.75f);
  EXPECT_FALSE(t.IsPlaying());
  t.Goto(0.5f, true);
  EXPECT_FLOAT_EQ(box.value, 0.5f);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(journal, Journal{"step"});
}

TEST_F(TweenTest, FloatAndDelayedCallNeedNoTarget) {
  std::vector<float> seen;
  Tweens::Float(2.0f, 4.0f, 0.25f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Tweens::DelayedCall(0.3f, Note("called"));
  Frames(2);
  // The setter first receives the value after one frame, so the start value 2 is not among the
  // results.
  EXPECT_EQ(seen, (std::vector<float>{3.0f, 4.0f}));
  EXPECT_TRUE(journal.empty());
  Frames(1);
  EXPECT_EQ(journal, Journal{"called"});
}

}  // namespace
}  // namespace host
