/*
 * Checks how Game registers services, runs them in phases and destroys them, and how coroutines
 * wait for the end of a frame. Services append to a shared trace as they are called, so most tests
 * compare exact call order. Game is static and its state passes from one test to the next, so the
 * fixture closes it and drains the phase queues on both sides of each test. The later tests drive
 * FrameFinishUpdate by hand, one call per frame end.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/kernel/Game.h"
#include "tests/common/LogCapture.h"
#include "tests/framework/kernel/UnhandledTaskFixture.h"

namespace {

using fw::Game;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> trace;

// Passing the derived class as Self gives each service its own Singleton instance and its own name
// in the trace.
template <typename Self>
class Traced : public fw::Singleton<Self>, public fw::ISingletonUpdate, public fw::ISingletonLateUpdate {
 public:
  void Update(float dt) override {
    // The time step is cut to an integer so that 7.0f prints as "7"; tests use it to tell passes
    // apart.
    trace.push_back(std::string(fw::TypeName<Self>()) + ".Update " + std::to_string(static_cast<int>(dt)));
    // The entry is written before the throw, so a failing update still shows its place in the
    // order.
    if (throwOnUpdate) {
      throw std::runtime_error("broken service");
    }
  }
  void LateUpdate(float) override { trace.push_back(std::string(fw::TypeName<Self>()) + ".Late"); }
  void Dispose() override { trace.push_back(std::string(fw::TypeName<Self>()) + ".Dispose"); }
  bool throwOnUpdate = false;
};

class A : public Traced<A> {};
class B : public Traced<B> {};
class C : public Traced<C> {};

// Implements no phase interface, so it covers registration of a service that has nothing to run.
class Quiet : public fw::Singleton<Quiet> {};

class Awakened : public fw::Singleton<Awakened>, public fw::ISingletonAwake, public fw::ISingletonUpdate {
 public:
  void Register() override {
    trace.push_back("Register");
    // The override must still call the base, which does the actual registration that Instance()
    // reflects.
    Singleton::Register();
  }
  void Awake() override { trace.push_back("Awake"); }
  void Update(float) override { trace.push_back("Awakened.Update"); }
};

class GameTest : public ::testing::Test {
 protected:
  // Close comes before the drain, because a pass drops only services already destroyed; a live one
  // would be called and stay queued.
  void SetUp() override {
    Game::Close();
    Drain();
    trace.clear();
  }
  void TearDown() override {
    Game::Close();
    Drain();
  }
  // Lets every phase queue drop the services of earlier tests.
  static void Drain() {
    Game::Update(0);
    Game::FixedUpdate(0);
    Game::RendererUpdate(0);
    Game::LateUpdate(0);
    Game::FrameFinishUpdate();
    trace.clear();
  }
  testing_support::LogCapture log;
};

TEST_F(GameTest, PhasesRunInRegistrationOrderAndCloseDestroysNewestFirst) {
  Game::AddSingleton<A>();
  Game::AddSingleton<B>();
  Game::AddSingleton<C>();
  Game::Update(7);
  Game::LateUpdate(1);
  Game::Update(8);
  EXPECT_THAT(trace, ElementsAre("A.Update 7", "B.Update 7", "C.Update 7", "A.Late", "B.Late", "C.Late",
                                 "A.Update 8", "B.Update 8", "C.Update 8"));
  trace.clear();
  Game::Close();
  // Destruction runs in reverse, so a service can still rely on those registered before it while
  // it is disposed.
  EXPECT_THAT(trace, ElementsAre("C.Dispose", "B.Dispose", "A.Dispose"));
  EXPECT_EQ(A::Instance(), nullptr);
  EXPECT_EQ(Game::SingletonCount(), 0u);

  trace.clear();
  Game::Update(1);
  EXPECT_TRUE(trace.empty());
  Game::Close();  // a second close is harmless
  Game::AddSingleton<A>();
  Game::Update(2);
  EXPECT_THAT(trace, ElementsAre("A.Update 2"));
}

TEST_F(GameTest, RegistrationRegistersAndAwakesBeforeQueueing) {
  Awakened& service = Game::AddSingleton<Awakened>();
  EXPECT_EQ(Awakened::Instance(), &service);
  EXPECT_THAT(trace, ElementsAre("Register", "Awake"));

  Quiet& quiet = Game::AddSingleton<Quiet>();
  EXPECT_EQ(Quiet::Instance(), &quiet);
  EXPECT_EQ(Game::SingletonCount(), 2u);
}

TEST_F(GameTest, SecondServiceOfOneTypeIsRefusedBeforeAnyChange) {
  Game::AddSingleton<A>();
  try {
    Game::AddSingleton<A>();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "already exist singleton: A");
  }
  EXPECT_EQ(Game::SingletonCount(), 1u);
  Game::Update(1);
  EXPECT_THAT(trace, ElementsAre("A.Update 1"));
}

// Derived inherits this Singleton, so both classes share one Instance(). It also inherits the
// default name, so disposing either object traces "Dispose first".
class Base : public fw::Singleton<Base> {
 public:
  void Dispose() override { trace.push_back("Dispose " + name); }
  std::string name = "first";
};
class Derived : public Base {};

TEST_F(GameTest, SecondRegistrationThroughSubclassNeitherDisposesNorUnregistersTheFirst) {
  Base& first = Game::AddSingleton<Base>();
  try {
    // Derived is a new key in the type map and passes the duplicate check there; it fails later,
    // when registering finds the shared instance already taken. That is why the message names Base
    // and the count below is 2.
    Game::AddSingleton<Derived>();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "singleton register twice! Base");
  }
  EXPECT_EQ(Base::Instance(), &first);
  EXPECT_EQ(Game::SingletonCount(), 2u);  // in the map and on the stack, not awoken

  trace.clear();
  Game::Close();
  // The refused one disposes itself only; the first is disposed once, by its own Destroy.
  EXPECT_THAT(trace, ElementsAre("Dispose first", "Dispose first"));
  EXPECT_EQ(Base::Instance(), nullptr);
}

TEST_F(GameTest, DestroyTwiceDisposesOnce) {
  // The test keeps its own pointer so the service can still be inspected after Destroy.
  auto service = std::make_shared<A>();
  Game::AddSingleton(service);
  service->Destroy();
  service->Destroy();
  EXPECT_TRUE(service->IsDisposed());
  EXPECT_THAT(trace, ElementsAre("A.Dispose"));
  EXPECT_EQ(A::Instance(), nullptr);
  Game::Update(1);  // leaves the queue without being called
  EXPECT_THAT(trace, ElementsAre("A.Dispose"));
}

class Spawner : public fw::Singleton<Spawner>, public fw::ISingletonUpdate {
 public:
  void Update(float) override {
    trace.push_back("Spawner.Update");
    // Without this check the second pass would register B again and throw.
    if (B::Instance() == nullptr) {
      Game::AddSingleton<B>();
    }
  }
};

TEST_F(GameTest, ServiceRegisteredDuringAPassIsFirstCalledInTheNextPass) {
  Game::AddSingleton<Spawner>();
  Game::AddSingleton<A>();
  // The queue starts as [Spawner, A]. Spawner goes back to the tail before its Update adds B,
  // giving [A, Spawner, B]; then A moves behind them, giving [Spawner, B, A]. B is not called yet,
  // as this pass covers just the two services present at its start.
  Game::Update(1);
  EXPECT_THAT(trace, ElementsAre("Spawner.Update", "A.Update 1"));
  trace.clear();
  // B joined the tail while A still waited at the head, before A was moved behind it.
  Game::Update(2);
  EXPECT_THAT(trace, ElementsAre("Spawner.Update", "B.Update 2", "A.Update 2"));
}

TEST_F(GameTest, FailingServiceIsLoggedAndThePassGoesOnInOrder) {
  Game::AddSingleton<A>();
  Game::AddSingleton<B>().throwOnUpdate = true;
  Game::AddSingleton<C>();
  Game::Update(1);
  Game::Update(2);
  EXPECT_THAT(
      trace, ElementsAre("A.Update 1", "B.Update 1", "C.Update 1", "A.Update 2", "B.Update 2", "C.Update 2"));
  // One error per pass: a throwing service stays in its queue and is called again next time.
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_THAT(log.Errors()[0], HasSubstr("B.Update failed: broken service"));
}

class FailingDispose : public fw::Singleton<FailingDispose> {
 public:
  void Dispose() override { throw std::runtime_error("dispose failed"); }
};

TEST_F(GameTest, FailingDisposeDoesNotStopClose) {
  Game::AddSingleton<A>();
  Game::AddSingleton<FailingDispose>();
  Game::AddSingleton<B>();
  Game::Close();
  EXPECT_THAT(trace, ElementsAre("B.Dispose", "A.Dispose"));
  // The instance is released even though Dispose threw, which is what lets the type be registered
  // again below.
  EXPECT_EQ(FailingDispose::Instance(), nullptr);
  EXPECT_EQ(Game::SingletonCount(), 0u);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_THAT(log.Errors()[0], HasSubstr("dispose failed"));
  Game::AddSingleton<FailingDispose>();  // the type map was cleared
}

// The list is held by reference across both waits, so it must outlive the coroutine; Waiter keeps
// it as a member.
fw::KTask<> WaitTwice(std::vector<std::string>& steps) {
  steps.push_back("wait 1");
  co_await Game::WaitFrameFinish();
  steps.push_back("frame end 1");
  co_await Game::WaitFrameFinish();
  steps.push_back("frame end 2");
}

class Waiter : public fw::Singleton<Waiter>, public fw::ISingletonUpdate {
 public:
  // Starts the coroutine without keeping its task. Each Update would start another one, so the
  // test below updates just once.
  void Update(float) override { WaitTwice(steps).Coroutine(); }
  std::vector<std::string> steps;
};

TEST_F(GameTest, EndOfFrameWaitsResumeInTheNextDrainAndWaitsStartedThereInTheOneAfter) {
  auto& waiter = Game::AddSingleton<Waiter>();
  Game::Update(1);
  Game::LateUpdate(1);
  EXPECT_THAT(waiter.steps, ElementsAre("wait 1"));
  // The second wait is asked for while this drain runs and is left for the next one, so a single
  // step is added here.
  Game::FrameFinishUpdate();
  EXPECT_THAT(waiter.steps, ElementsAre("wait 1", "frame end 1"));
  Game::FrameFinishUpdate();
  EXPECT_THAT(waiter.steps, ElementsAre("wait 1", "frame end 1", "frame end 2"));
}

// Never finishes and asks for a new wait as soon as it resumes. A drain that also served waits
// added during it would loop forever.
fw::KTask<> WaitEveryFrame(int& frames) {
  while (true) {
    co_await Game::WaitFrameFinish();
    ++frames;
  }
}

TEST_F(GameTest, CoroutineWaitingForEveryFrameEndLetsEachFrameEnd) {
  int frames = 0;
  auto task = WaitEveryFrame(frames);
  for (int i = 0; i < 3; ++i) {
    Game::FrameFinishUpdate();
  }
  EXPECT_EQ(frames, 3);
}

// Taking held by value puts it in the coroutine frame, so it is released when the frame is
// destroyed.
fw::KTask<> HoldUntilFrameEnd(std::shared_ptr<int> held, std::vector<std::string>& steps) {
  co_await Game::WaitFrameFinish();
  steps.push_back(held ? "resumed" : "");
  co_await Game::WaitFrameFinish();
  steps.push_back("waited again");
}

TEST_F(GameTest, CloseEndsEndOfFrameWaitsSoNoFrameOutlivesTheRun) {
  std::vector<std::string> steps;
  testing_support::UnhandledTasks unhandled;
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> watch = held;
  // Moving the pointer leaves the coroutine as sole owner, so watch expires exactly when the frame
  // is freed.
  HoldUntilFrameEnd(std::move(held), steps).Coroutine();
  // Close resumes the first wait, which records "resumed". The second wait then throws, ending the
  // coroutine and freeing its frame; the exception lands in unhandled because nobody awaits the
  // task.
  Game::Close();
  EXPECT_THAT(steps, ElementsAre("resumed")) << "a wait asked during the close fails";
  EXPECT_TRUE(watch.expired()) << "the frame outlived the run";
  EXPECT_THAT(unhandled.messages, ElementsAre("the game is closing"));
  Game::FrameFinishUpdate();  // the next run resumes nothing of this one
  EXPECT_EQ(steps.size(), 1u);
}

// The first wait's task is destroyed before the drain, which must pass over its entry and still
// complete the one queued behind it.
TEST_F(GameTest, DroppedEndOfFrameWaitIsSkipped) {
  { auto dropped = Game::WaitFrameFinish(); }
  bool resumed = false;
  auto kept = Game::WaitFrameFinish();
  kept.OnCompleted([&resumed] { resumed = true; });
  Game::FrameFinishUpdate();
  EXPECT_TRUE(resumed);
}

}  // namespace
