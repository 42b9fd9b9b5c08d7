/*
 * Drives the host's frame loop with chosen frame lengths and checks what runs, in which order and
 * at what time. Many tests append strings to a journal and compare it whole, which catches missing
 * and extra calls as well as wrong order; coroutine entries also carry the frame count. Exceptions
 * thrown inside hooks and routines do not reach the test, so they are looked up in the log that
 * the base fixture captures. The pacer tests need no host: one runs on a made-up clock, the other
 * on real threads.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Node.h"
#include "tests/platform/core/HostFixture.h"

namespace host {
namespace {

using testing_host::HostTest;
using Journal = std::vector<std::string>;

class FrameLoopTest : public HostTest {};

// Counts fixed steps and checks from inside each one that deltaTime reads as the fixed step, not
// as the frame's length.
struct FixedCounter : Component {
  int fixed = 0;
  std::vector<float> deltas;
  void FixedUpdate() override {
    ++fixed;
    EXPECT_TRUE(Time::inFixedTimeStep());
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::fixedDeltaTime());
  }
  void Update() override { deltas.push_back(Time::deltaTime()); }
};

TEST_F(FrameLoopTest, FixedStepsCatchUpWithScaledTime) {
  struct Case {
    float frame;
    int frames;
    float scale;
    int wantFixed;
    float wantTime;
  };
  // The fixed step is 0.02 s of scaled time. Ten frames of 0.01 s make 0.1 s and so 5 steps; four
  // of 0.05 s make 10. The clamped frame leaves 1/3 s, which holds 16 whole steps (0.32 s) and a
  // remainder too short for another.
  const Case cases[] = {
      {0.02f, 10, 1.0f, 10, 0.2f},
      {0.01f, 10, 1.0f, 5, 0.1f},
      {0.05f, 4, 1.0f, 10, 0.2f},
      {0.02f, 10, 0.5f, 5, 0.1f},
      {0.02f, 10, 0.0f, 0, 0.0f},
      {1.0f, 1, 1.0f, 16, 1.0f / 3.0f},  // a long frame is clamped to maximumDeltaTime
  };
  for (const auto& c : cases) {
    // Reset puts the clock, the frame count and the scale back, so the scale has to be set after
    // it.
    Application::Reset();
    Time::SetTimeScale(c.scale);
    auto n = Node::Create("N");
    auto* fc = n->AddComponent<FixedCounter>();
    Application::RunFrames(c.frames, c.frame);
    EXPECT_EQ(fc->fixed, c.wantFixed) << "frame " << c.frame << " x" << c.frames << " scale " << c.scale;
    EXPECT_NEAR(Time::time(), c.wantTime, 1e-5f) << "frame " << c.frame << " scale " << c.scale;
    EXPECT_EQ(Time::frameCount(), c.frames);
    // Unscaled time ignores both the scale and the clamp: the last case adds a full second here
    // while time() gains a third.
    EXPECT_NEAR(Time::unscaledTime(), c.frame * c.frames, 1e-5f);
  }
  EXPECT_THROW(Time::SetTimeScale(-1.0f), std::invalid_argument);
  EXPECT_THROW(Application::RunFrame(-0.1f), std::invalid_argument);
  // A frame cannot be nested inside another one.
  Application::AddHook(FramePhase::Update, [] { Application::RunFrame(0.01f); });
  // The exception from the nested call ends up in the log and does not leave this outer call.
  Application::RunFrame(0.01f);
  EXPECT_TRUE(Logged("RunFrame called while a frame is running"));
  // The hook is still registered, so the nested call is refused once more and the outer frame
  // still completes.
  Application::RunFrame(0.01f);  // the loop itself is unharmed
  logs.clear();
  Application::AddHook(FramePhase::LateUpdate, [] { Application::Reset(); });
  Application::RunFrame(0.01f);
  EXPECT_TRUE(Logged("Application::Reset called inside a frame"));
}

TEST_F(FrameLoopTest, HooksRunInPhaseOrderAndRemovalTakesEffect) {
  Journal j;
  struct Upd : Component {
    Journal* j;
    explicit Upd(Journal* jj) : j(jj) {}
    void Update() override { j->push_back("Update"); }
    void LateUpdate() override { j->push_back("LateUpdate"); }
  };
  Node::Create("N")->AddComponent<Upd>(&j);
  // Listed from the last phase to the first, so a journal in phase order cannot come from the
  // order of registration.
  const std::pair<FramePhase, const char*> phases[] = {
      {FramePhase::EndOfFrame, "end"},    {FramePhase::Render, "render"},
      {FramePhase::LateUpdate, "late"},   {FramePhase::Update, "update"},
      {FramePhase::FixedUpdate, "fixed"}, {FramePhase::EarlyUpdate, "early"}};
  std::vector<HookToken> tokens;
  for (auto [phase, name] : phases)
    tokens.push_back(Application::AddHook(phase, [&j, n = name] { j.push_back(n); }));
  // Exactly one fixed step long, so "fixed" is expected once.
  Application::RunFrame(0.02f);
  // Within a phase the components' own callbacks come before the hooks: "Update" ahead of
  // "update".
  EXPECT_EQ(j, (Journal{"early", "fixed", "Update", "update", "LateUpdate", "late", "render", "end"}));
  for (auto t : tokens) Application::RemoveHook(t);
  j.clear();
  // A hook added during a phase runs from the next run of that phase.
  HookToken adder = Application::AddHook(FramePhase::Update, [&j] {
    j.push_back("adder");
    static bool added = false;
    if (!added) {
      added = true;
      Application::AddHook(FramePhase::Update, [&j] { j.push_back("added"); });
    }
  });
  Application::RunFrames(2, 0.001f);
  // "added" is registered during the first frame's Update and first shows up in the second frame,
  // after the hook that added it.
  EXPECT_EQ(j, (Journal{"Update", "adder", "LateUpdate", "Update", "adder", "added", "LateUpdate"}));
  Application::RemoveHook(adder);
}

TEST_F(FrameLoopTest, HooksRemovedDuringAPassNeverRunAgain) {
  Journal j;
  HookToken a, b, c, d;
  // `a` removes itself and then still reads its own capture: its function must outlive the call.
  auto tag = std::make_shared<std::string>("a");
  // The tokens are captured by reference because each gets its value when its AddHook returns. The
  // tag is captured by value, so the hook shares ownership of the string.
  a = Application::AddHook(FramePhase::Update, [&, tag] {
    Application::RemoveHook(a);
    Application::RemoveHook(c);  // not reached yet in this pass
    j.push_back(*tag);
  });
  // The two additions differ in timing. Update is already running, so "e" waits for the next
  // frame; LateUpdate is still to come, so "late" runs in this one.
  b = Application::AddHook(FramePhase::Update, [&] {
    j.push_back("b");
    Application::AddHook(FramePhase::Update, [&] { j.push_back("e"); });
    Application::AddHook(FramePhase::LateUpdate, [&] { j.push_back("late"); });
  });
  c = Application::AddHook(FramePhase::Update, [&] { j.push_back("c"); });
  // b has already run in this pass, so removing it here counts from the next frame on.
  d = Application::AddHook(FramePhase::Update, [&] {
    j.push_back("d");
    Application::RemoveHook(b);
  });
  // With the test's own reference dropped, the string lives only in the hook's capture, and its
  // expiry shows that the function was destroyed.
  std::weak_ptr<std::string> watch = tag;
  tag.reset();
  Application::RunFrame(0.001f);
  EXPECT_EQ(j, (Journal{"a", "b", "d", "late"}));
  EXPECT_TRUE(watch.expired()) << "a removed hook is released once its pass ends";
  j.clear();
  Application::RunFrames(2, 0.001f);
  // b ran once, so there is one "e" and one "late" in each frame; otherwise their number would
  // grow.
  EXPECT_EQ(j, (Journal{"d", "e", "late", "d", "e", "late"}));

  // Between frames a removal releases the hook at once.
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> heldWatch = held;
  HookToken later = Application::AddHook(FramePhase::Render, [held] { (void)*held; });
  held.reset();
  Application::RemoveHook(later);
  EXPECT_TRUE(heldWatch.expired());
}

TEST_F(FrameLoopTest, ClockInjectedOrFromFrames) {
  // The simulated clock follows the frames' real deltas, unaffected by the time scale.
  Time::SetTimeScale(0.0f);
  // Each frame is longer than the clamp of a third of a second, yet real time gains the full 0.5
  // s.
  Application::RunFrames(3, 0.5f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.5f);
  EXPECT_FLOAT_EQ(Time::time(), 0.0f);

  ManualClock clock;
  Time::SetClock(clock.Function());
  clock.now = 10.0;
  // The clock already reads 10 s, and without an earlier reading that would count as one huge
  // frame.
  Application::RunFrameFromClock();  // first frame takes the target interval
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);
  clock.Advance(0.25);
  Application::RunFrameFromClock();
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.25f, 1e-6f);
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 10.25);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  Application::SetTargetFrameRate(30);
  EXPECT_DOUBLE_EQ(Application::frameInterval(), 1.0 / 30.0);
}

// A real-time loop keeps to its rate whether frames cost nothing or run late, and a stall is not
// followed by a burst of unslept frames.
TEST(FramePacer, HoldsTheLoopToTheTargetRate) {
  const double interval = 1.0 / 60.0;
  struct Case {
    const char* name;
    double work;          // seconds each frame costs
    int stallAtFrame;  // the frame that stalls for one second, -1 for none
    double expectSeconds;  // for 120 frames, give or take the first frame
  };
  // At 60 frames a second, 120 frames take 2 s. The stall adds its own second for 3 s, and frames
  // costing one and a half intervals also come to 3 s, since they leave nothing to sleep off.
  const Case cases[] = {
      {"cheap frames", 0.0, -1, 120 * interval},
      {"frames costing half the interval", interval / 2, -1, 120 * interval},
      {"a one-second stall", 0.0, 10, 120 * interval + 1.0},
      {"frames slower than the rate", interval * 1.5, -1, 120 * interval * 1.5},
  };
  for (const auto& c : cases) {
    double now = 0.0;
    int unslept = 0;
    // The sleep function just moves the made-up clock by the amount asked for, so the test takes
    // no real time and its sums are not disturbed by the scheduler.
    FramePacer pacer([&] { return now; }, [&](double s) {
      EXPECT_GT(s, 0.0) << c.name;
      now += s;
    });
    for (int frame = 0; frame < 120; ++frame) {
      now += c.work + (frame == c.stallAtFrame ? 1.0 : 0.0);
      const double before = now;
      pacer.Wait(interval);
      // Only the sleep function can move the clock during Wait, so an unchanged clock means that
      // the pacer did not sleep.
      if (now == before) ++unslept;
    }
    EXPECT_NEAR(now, c.expectSeconds, interval * 1.01) << c.name;
    // Frames slower than the interval have no time left to sleep and are left out. For the others
    // a single unslept frame is allowed, such as the stalled one; a pacer making up the lost
    // second would skip about 60 sleeps.
    if (c.work < interval) {
      EXPECT_LE(unslept, 1) << c.name << ": frames ran without sleeping";
    }
  }
  double now = 0.0;
  FramePacer unpaced([&] { return now; }, [&](double s) { now += s; });
  unpaced.Wait(0.0);
  EXPECT_EQ(now, 0.0) << "an interval of 0 runs as fast as it can";
}

// A wake from another thread ends the real pacer's sleep, also one that came just before it, and
// is used up by the sleep it ends.
TEST(FramePacer, AWakeEndsTheSleepAtOnce) {
  using Clock = std::chrono::steady_clock;
  FramePacer pacer;
  auto start = Clock::now();
  std::thread waker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    FramePacer::Wake();
  });
  // A sleep that missed its wake would last about 60 s, so the 30 s limit tells the two apart even
  // on a heavily loaded machine.
  pacer.Wait(60.0);
  waker.join();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "a wake during the sleep";
  FramePacer::Wake();
  start = Clock::now();
  // This pacer is created after the wake, so a pending wake must be kept outside any single pacer.
  FramePacer fresh;
  fresh.Wait(60.0);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "a wake just before the sleep";
}

TEST_F(FrameLoopTest, PauseFocusAndQuitReachComponentsAndListeners) {
  Journal j;
  Node::Create("N")->AddComponent<testing_host::Recorder>(&j);
  // Drops whatever the recorder noted while it was being added, leaving the events under test.
  j.clear();
  std::vector<bool> pauses;
  HookToken t = Application::AddPauseListener([&](bool p) { pauses.push_back(p); });
  int quits = 0;
  Application::AddQuitListener([&] { ++quits; });
  Application::SetPaused(true);
  Application::SetPaused(true);  // no change, no event
  Application::SetFocused(false);
  Application::SetPaused(false);
  // From here on the component still hears of pauses but the listener does not: three pause
  // changes in the journal, two in the list.
  Application::RemoveHook(t);
  Application::SetPaused(true);
  Application::Quit(3);
  // A second quit neither repeats the events nor replaces exit code 3 with its default.
  Application::Quit();
  EXPECT_EQ(j, (Journal{"r.Pause", "r.Blur", "r.Resume", "r.Pause", "r.Quit"}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(Application::exitCode(), 3);
}

TEST_F(FrameLoopTest, StartupHooksRunBeforeTheFirstScene) {
  Journal j;
  SceneManager::RegisterScene("Launch", [&](HostScene) { j.push_back("scene"); });
  Application::RegisterStartupHook([&] { j.push_back("hook1"); });
  // A throwing hook must not stop the boot: its error is logged and the scene is still built.
  Application::RegisterStartupHook([&] {
    j.push_back("hook2");
    throw std::runtime_error("boom");
  });
  Application::Boot("Launch");
  EXPECT_EQ(j, (Journal{"hook1", "hook2", "scene"}));
  EXPECT_TRUE(Logged("start-up hook: boom"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Launch");
}

// ---------------------------------------------------------------------------------- coroutines
struct Host : Component {};

class CoroutineTest : public HostTest {
 protected:
  // The base set-up goes first because it resets the application; the runner node is then made in
  // the fresh host.
  void SetUp() override {
    HostTest::SetUp();
    node = Node::Create("Runner");
    host = node->AddComponent<Host>();
  }
  std::shared_ptr<Node> node;
  Host* host = nullptr;
};

// Yields n times and then notes its end, so it needs n + 1 resumptions. The journal is held by
// pointer and has to outlive the routine.
Routine Steps(Journal* j, int n) {
  for (int i = 0; i < n; ++i) {
    j->push_back("step" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
    co_yield nullptr;
  }
  j->push_back("done@" + std::to_string(Time::frameCount()));
}

TEST_F(CoroutineTest, OneStepPerFrameAndNestedRoutinesInline) {
  Journal j;
  Coroutine c = host->StartCoroutine(Steps(&j, 2));
  EXPECT_EQ(j, (Journal{"step0@0"})) << "the first step runs inside StartCoroutine";
  EXPECT_TRUE(c.IsRunning());
  // The third frame finds the routine already over and adds nothing.
  Application::RunFrames(3, 0.016f);
  EXPECT_EQ(j, (Journal{"step0@0", "step1@1", "done@2"}));
  EXPECT_FALSE(c.IsRunning());

  // Started from an Update: the next step comes on the next frame, not in this frame's pass.
  j.clear();
  struct Starter : Component {
    Journal* jj;
    bool started = false;
    explicit Starter(Journal* x) : jj(x) {}
    // The exchange lets the start happen on the first Update alone.
    void Update() override {
      if (!std::exchange(started, true)) StartCoroutine(Steps(jj, 1));
    }
  };
  auto starterNode = Node::Create("S");
  starterNode->AddComponent<Starter>(&j);
  Application::RunFrames(2, 0.016f);
  // Three frames have passed before this part, so the starter's first Update falls in frame 4.
  EXPECT_EQ(j, (Journal{"step0@4", "done@5"}));
  Destroy(starterNode.get());

  j.clear();
  // The journal comes in as a parameter, which is copied into the coroutine's frame. Captures
  // would stay in the lambda object and dangle if that went away first.
  auto outer = [](Journal* jj) -> Routine {
    jj->push_back("outer-start");
    co_yield Steps(jj, 1);  // nested: stepped inside this coroutine
    jj->push_back("outer-end@" + std::to_string(Time::frameCount()));
  };
  host->StartCoroutine(outer(&j));
  Application::RunFrames(2, 0.016f);
  // The outer routine goes on in the same frame in which the nested one ends; nesting costs no
  // extra frame.
  EXPECT_EQ(j, (Journal{"outer-start", "step0@5", "done@6", "outer-end@6"}));
}

TEST_F(CoroutineTest, TimedWaitsUseScaledOrRealTime) {
  Journal j;
  auto waiter = [](Journal* jj, bool real) -> Routine {
    if (real) {
      co_yield WaitForSecondsRealtime(0.125f);
    } else {
      co_yield WaitForSeconds(0.125f);
    }
    jj->push_back(std::string(real ? "real@" : "scaled@") + std::to_string(Time::frameCount()));
  };
  Time::SetTimeScale(0.5f);
  host->StartCoroutine(waiter(&j, false));
  host->StartCoroutine(waiter(&j, true));
  // 1/32 s, the half scale and 0.125 s are exact in binary, so the waits end on the expected frame
  // without rounding error.
  Application::RunFrames(10, 0.03125f);
  // Real: 0.125 s after 4 frames of 1/32 s; scaled: at half speed they take 8 frames.
  EXPECT_EQ(j, (Journal{"real@4", "scaled@8"}));
}

TEST_F(CoroutineTest, WaitWhileEndOfFrameAndWaitingForAnotherCoroutine) {
  Journal j;
  bool busy = true;
  // The flag is passed by pointer, so the routine sees the test change it between frames.
  auto whileBusy = [](Journal* jj, bool* b) -> Routine {
    co_yield WaitWhile([b] { return *b; });
    jj->push_back("free@" + std::to_string(Time::frameCount()));
  };
  host->StartCoroutine(whileBusy(&j, &busy));
  Application::RunFrames(2, 0.016f);
  busy = false;
  Application::RunFrame(0.016f);
  EXPECT_EQ(j, (Journal{"free@3"}));

  // Already over: no frame is lost.
  j.clear();
  host->StartCoroutine(whileBusy(&j, &busy));
  EXPECT_EQ(j, (Journal{"free@3"}));

  j.clear();
  // This hook stays registered until the test ends, which is why "render" also appears in the last
  // journal.
  Application::AddHook(FramePhase::Render, [&j] { j.push_back("render"); });
  auto endOfFrame = [](Journal* jj) -> Routine {
    co_yield WaitForEndOfFrame();
    jj->push_back("eof");
  };
  host->StartCoroutine(endOfFrame(&j));
  Application::RunFrame(0.016f);
  EXPECT_EQ(j, (Journal{"render", "eof"}));

  j.clear();
  Coroutine inner = host->StartCoroutine(Steps(&j, 2));
  auto waitFor = [](Journal* jj, Coroutine c) -> Routine {
    co_yield c;
    jj->push_back("after@" + std::to_string(Time::frameCount()));
  };
  host->StartCoroutine(waitFor(&j, inner));
  Application::RunFrames(3, 0.016f);
  // The waiting routine resumes in frame 6, the very frame in which the inner one ends, and before
  // that frame is rendered.
  EXPECT_EQ(j, (Journal{"step0@4", "step1@5", "render", "done@6", "after@6", "render", "render"}));
}

TEST_F(CoroutineTest, StopOneAllSelfAndOnDeactivate) {
  Journal j;
  Coroutine a = host->StartCoroutine(Steps(&j, 5));
  host->StopCoroutine(a);
  EXPECT_FALSE(a.IsRunning());
  Application::RunFrame(0.016f);
  EXPECT_EQ(j, (Journal{"step0@0"}));

  // A routine may stop itself from inside its own step.
  j.clear();
  // The routine needs its own handle, which exists only once StartCoroutine has returned. The
  // shared slot is filled after the first step, and the routine's leading yield keeps it from
  // reading the slot too early.
  auto self = std::make_shared<Coroutine>();
  auto stopper = [](Journal* jj, Host* h, std::shared_ptr<Coroutine> me) -> Routine {
    co_yield nullptr;
    // The stop lets the current step run on to its next yield, so the line after it is still
    // noted.
    h->StopCoroutine(*me);
    jj->push_back("stopped myself");
    co_yield nullptr;
    jj->push_back("never");
  };
  *self = host->StartCoroutine(stopper(&j, host, self));
  Application::RunFrames(3, 0.016f);
  EXPECT_EQ(j, (Journal{"stopped myself"}));

  j.clear();
  // Sharing gives the test a pointer to the routine, by which it can be stopped without a
  // Coroutine handle.
  auto r1 = Steps(&j, 5).Share();
  host->StartCoroutine(r1);
  host->StartCoroutine(Steps(&j, 5));
  host->StopCoroutine(r1);
  Application::RunFrame(0.016f);
  // Both first steps ran at the start, and the frame added one more from the routine that was not
  // stopped.
  EXPECT_EQ(j.size(), 3u);
  host->StopAllCoroutines();
  Application::RunFrame(0.016f);
  EXPECT_EQ(j.size(), 3u);

  j.clear();
  host->StartCoroutine(Steps(&j, 5));
  node->SetActive(false);
  Application::RunFrames(2, 0.016f);
  // Activating the node again does not bring the routine back; the one entry is its first step.
  node->SetActive(true);
  Application::RunFrames(2, 0.016f);
  EXPECT_EQ(j.size(), 1u) << "deactivation stops the node's coroutines";
  node->SetActive(false);
  // On an inactive node the start is refused with an empty handle and a log line naming the node.
  EXPECT_FALSE(host->StartCoroutine(Steps(&j, 1)));
  EXPECT_TRUE(Logged("game object 'Runner' is inactive"));
}

TEST_F(CoroutineTest, ErrorsEndTheRoutineAndAreLogged) {
  auto failing = []() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("routine broke");
  };
  Coroutine c = host->StartCoroutine(failing());
  Application::RunFrames(2, 0.016f);
  EXPECT_FALSE(c.IsRunning());
  EXPECT_TRUE(Logged("Coroutine error: routine broke"));
  EXPECT_FALSE(host->StartCoroutine(std::shared_ptr<IEnumerator>()));

  // A state-machine enumerator and a destroyed owner.
  int n = 0;
  // Left alone this enumerator would go on for 100 calls, so a small count shows that destroying
  // the owner ended it. It may still get one call after the one at the start.
  Coroutine f =
      host->StartCoroutine(std::make_shared<FunctionEnumerator>([&n](YieldValue&) { return ++n < 100; }));
  Destroy(node.get());
  Application::RunFrames(2, 0.016f);
  EXPECT_FALSE(f.IsRunning());
  EXPECT_LE(n, 2);
}

}  // namespace
}  // namespace host
