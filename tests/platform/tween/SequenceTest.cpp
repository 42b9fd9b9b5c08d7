/*
 * Tests how a sequence lays tweens, gaps and callbacks on one timeline and then drives them as a
 * unit. Each test builds the sequence first and then steps frames of 0.125 s, comparing the boxes'
 * values and the fixture's journal with the expected timeline. Building has to be finished before
 * the first frame, since a sequence that has started refuses additions. Tweens inside a sequence
 * give up their independence: the sequence advances them, ends them and counts as one active
 * tween.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenFixture.h"

namespace host {
namespace {

using testing_tween::Box;
using testing_tween::TweenTest;
using Journal = std::vector<std::string>;

class SequenceTest : public TweenTest {};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
  Box a, b, c, d;
  Sequence s = Tweens::NewSequence();
  s.Append(a.To(1.0f, 0.5f))                         // 0 .. 0.5
      .Join(b.To(1.0f, 0.25f))                       // 0 .. 0.25
      .AppendInterval(0.25f)                         // 0.5 .. 0.75
      .AppendCallback(Note("callback"))              // 0.75
      .Insert(0.25f, c.To(1.0f, 0.25f))              // 0.25 .. 0.5
      .Append(d.To(1.0f, 0.25f).OnStart(Note("d")))  // 0.75 .. 1
      .OnComplete(Note("done"));
  // The end is that of the last item: 0.5 for a, 0.25 for the gap and 0.25 for d. The insert lies
  // inside the existing span and so neither lengthens the sequence nor moves the place where the
  // next Append goes.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

  struct Step {
    int frames;
    float a, b, c, d;
    Journal journal;
  };
  // Frame counts are relative to the previous row, while the journal is cumulative. After 6 frames
  // the time is exactly 0.75: the callback fires and d starts in that same frame, in the order
  // they were appended, though d has not moved yet.
  const Step steps[] = {
      {1, 0.25f, 0.5f, 0.0f, 0.0f, {}},
      {1, 0.5f, 1.0f, 0.0f, 0.0f, {}},
      {2, 1.0f, 1.0f, 1.0f, 0.0f, {}},
      {2, 1.0f, 1.0f, 1.0f, 0.0f, {"callback", "d"}},
      {1, 1.0f, 1.0f, 1.0f, 0.5f, {"callback", "d"}},
      {1, 1.0f, 1.0f, 1.0f, 1.0f, {"callback", "d", "done"}},
  };
  float t = 0.0f;
  for (const auto& step : steps) {
    Frames(step.frames);
    t += kFrame * static_cast<float>(step.frames);
    EXPECT_FLOAT_EQ(a.value, step.a) << "a at " << t;
    EXPECT_FLOAT_EQ(b.value, step.b) << "b at " << t;
    EXPECT_FLOAT_EQ(c.value, step.c) << "c at " << t;
    EXPECT_FLOAT_EQ(d.value, step.d) << "d at " << t;
    EXPECT_EQ(journal, step.journal) << "at " << t;
  }
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LaterTweensOfOneTargetStartWhereTheEarlierOnesEnded) {
  Box box;
  Sequence inner = Tweens::NewSequence();
  inner.Append(box.To(3.0f, 0.25f));
  Sequence s = Tweens::NewSequence();
  s.Append(box.To(1.0f, 0.25f)).Append(inner);
  // At 0.375 s the inner sequence is halfway through its 0.25 s. A start value read when the tween
  // was made would have been 0 and would give 1.5 here.
  Frames(3);
  EXPECT_FLOAT_EQ(box.value, 2.0f);  // halfway from 1 to 3, not from 0
}

TEST_F(SequenceTest, PrependIntervalDelaysEverythingAlreadyIn) {
  Box box;
  Sequence s = Tweens::NewSequence();
  s.Append(box.To(1.0f, 0.25f)).PrependInterval(0.25f);
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  // The two frames use up just the prepended 0.25 s, so the box has not moved. The next frame is
  // half of the tween.
  Frames(2);
  EXPECT_FLOAT_EQ(box.value, 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(box.value, 0.5f);
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsAndCrossCallbacksBothWays) {
  Box box;
  int crossed = 0;
  Sequence s = Tweens::NewSequence();
  // The callback lies at 0.25 s going forward and is met again at 0.75 s on the way back. Frames 2
  // and 6 land exactly on those times, and each crossing must count once and not again in the
  // following frame.
  s.Append(box.To(1.0f, 0.5f)).InsertCallback(0.25f, [&] { ++crossed; }).SetLoops(2, LoopType::Yoyo);
  const float want[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
  for (int i = 0; i < 8; ++i) {
    Frames(1);
    EXPECT_FLOAT_EQ(box.value, want[i]) << "frame " << i + 1;
  }
  EXPECT_EQ(crossed, 2);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindTheTweensAndRepeatTheCallbacks) {
  Box box;
  Sequence s = Tweens::NewSequence();
  s.InsertCallback(0.0f, Note("begin")).Append(box.To(1.0f, 0.5f)).AppendCallback(Note("end")).SetLoops(2);
  Frames(3);
  EXPECT_FLOAT_EQ(box.value, 0.75f);
  // The time is now 0.625 s, which is 0.125 s into the second loop, a quarter of the tween. Both
  // the end of the first loop and the start of the second have fired their callbacks.
  Frames(2);  // into the second loop: rewound, then on
  EXPECT_FLOAT_EQ(box.value, 0.25f);
  EXPECT_EQ(journal, (Journal{"begin", "end", "begin"}));
  Frames(3);
  EXPECT_FLOAT_EQ(box.value, 1.0f);
  EXPECT_EQ(journal, (Journal{"begin", "end", "begin", "end"}));
}

TEST_F(SequenceTest, NestedTweensBelongToTheirSequence) {
  auto node = Node::Create("n");
  Box a, b;
  Tween ta = a.To(1.0f, 0.5f).SetLink(node.get()).OnComplete(Note("a complete"));
  Tween tb = b.To(1.0f, 0.5f);
  Sequence s = Tweens::NewSequence();
  s.Append(ta).Join(tb).OnKill(Note("sequence kill"));
  // Nested tweens are not counted on their own, so just the sequence shows up.
  EXPECT_EQ(Tweens::ActiveCount(), 1);

  tb.Kill();  // refused: the sequence drives it
  EXPECT_TRUE(tb.IsActive());
  EXPECT_TRUE(Logged("Tween.Kill: this tween is inside a sequence"));

  Frames(1);
  // The link still works inside a sequence: a stays at 0.25, while b moves on to 0.5.
  Destroy(node.get());  // only the linked tween stops; the rest plays on
  Frames(1);
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  EXPECT_FLOAT_EQ(b.value, 0.5f);

  // Completing takes b to its end, but a was already stopped by its link, so it keeps its value
  // and "a complete" is not written. The nested handles die with the sequence.
  s.Kill(true);
  EXPECT_FLOAT_EQ(b.value, 1.0f);
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  EXPECT_EQ(journal, Journal{"sequence kill"});
  EXPECT_FALSE(tb.IsActive());
  EXPECT_FALSE(ta.IsActive());
}

TEST_F(SequenceTest, MisuseIsRefusedWithTheReason) {
  Box box;
  struct Case {
    std::string name;
    std::function<void()> call;
    std::string message;
  };
  Sequence other = Tweens::NewSequence();
  Tween owned = box.To(1.0f, 1.0f);
  other.Append(owned);
  Tween played = box.To(1.0f, 1.0f);
  Sequence running = Tweens::NewSequence();
  // The 5 s gap keeps this sequence busy beyond the single frame below, so the "running" case
  // meets a sequence that has started but not ended.
  running.AppendInterval(5.0f);
  // This frame starts both "played" and "running". The dead tween is made afterwards and killed by
  // hand.
  Frames(1);
  Tween dead = box.To(1.0f, 1.0f);
  dead.Kill();

  // An endless tween has no end time, so nothing could be placed after it. The messages begin with
  // the method that was called, which is why the Join case reads differently from the Append ones.
  const Case cases[] = {
      {"owned", [&] { Tweens::NewSequence().Append(owned); },
       "Sequence.Append: the tween already belongs to a sequence"},
      {"played", [&] { Tweens::NewSequence().Join(played); },
       "Sequence.Join: the tween has already started playing"},
      {"endless", [&] { Tweens::NewSequence().Append(box.To(1.0f, 1.0f).SetLoops(-1)); },
       "Sequence.Append: a tween that loops without end cannot go into a sequence"},
      {"itself",
       [&] {
         Sequence s = Tweens::NewSequence();
         s.Append(s);
       },
       "Sequence.Append: a sequence cannot contain itself"},
      {"dead", [&] { Tweens::NewSequence().Append(dead); }, "Sequence.Append: the tween is not active"},
      {"running", [&] { running.Append(box.To(1.0f, 1.0f)); },
       "Sequence.Append: the sequence has already started playing"},
      {"negative", [&] { Tweens::NewSequence().Insert(-1.0f, box.To(1.0f, 1.0f)); },
       "Sequence.Insert: the time must be finite and >= 0, not -1"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace host
