/*
 * Exercises the per-frame phases and the life-cycle hooks of entities: who is called, in what
 * order and with which arguments, and how a pass copes with disposal, errors and shutdown from
 * inside a hook. Entities take part by implementing system interfaces; creation enters them in the
 * queue of each phase they support, and the fw::Game calls walk those queues. Hooks append to the
 * shared Trace, which the tests compare as a whole, so order and absence are checked together.
 * Ticker's onHook lets a test act in the middle of a running pass.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/Scene.h"
#include "tests/framework/kernel/EntityFixture.h"

namespace {

using fw::InstanceQueueIndex;
using testing_support::Trace;

// Takes part in every phase; what each hook does is set by the test.
class Ticker : public fw::Entity,
               public fw::IAwakeSystem<std::string>,
               public fw::IStartSystem,
               public fw::IUpdateSystem,
               public fw::ILateUpdateSystem,
               public fw::IFixedUpdateSystem,
               public fw::IRendererUpdateSystem {
 public:
  // Leaves no trace line, so the expected lists begin with the first phase call.
  void Awake(std::string name) override { name_ = name; }
  void Start() override { Hook("start"); }
  // std::to_string on the float itself would give "1.000000"; the cast keeps the trace at "update
  // 1".
  void Update(float dt) override { Hook("update " + std::to_string(static_cast<int>(dt))); }
  void LateUpdate() override { Hook("late"); }
  void FixedUpdate(float dt) override { Hook("fixed " + std::to_string(static_cast<int>(dt))); }
  void RenderUpdate(float dt) override { Hook("render " + std::to_string(static_cast<int>(dt))); }

  std::function<void(Ticker&, const std::string&)> onHook;
  std::string name_;

 private:
  // Records first and acts afterwards, so the call shows in the trace even when onHook throws,
  // disposes the entity or closes the game.
  void Hook(const std::string& what) {
    Trace().push_back(name_ + " " + what);
    if (onHook) {
      auto hook = onHook;  // the hook may dispose this entity
      hook(*this, what);
    }
  }
};

// Sits in the update queue alone, which lets a test tell that queue's count from the others.
class UpdateOnly : public fw::Entity, public fw::IUpdateSystem {
 public:
  void Update(float) override { Trace().push_back("update only"); }
};

// Implements no system interface, so it must appear in no phase queue.
class Idle : public fw::Entity {};

class EntitySystemsTest : public testing_support::EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    // The trace is a static that outlives each test, so lines left by an earlier one have to go
    // before this one starts.
    Trace().clear();
  }
  // Converts to std::string because awake is matched on the exact argument type; passing the const
  // char* on would run no awake and leave name_ empty.
  std::shared_ptr<Ticker> Add(const char* name) { return RootScene().AddChild<Ticker>(std::string(name)); }
  std::size_t QueueCount(InstanceQueueIndex index) { return events->GetQueueByIndex(index).size(); }
};

TEST_F(EntitySystemsTest, PhasesCallEntitiesInRegistrationOrderWithTheirArguments) {
  auto a = Add("a");
  auto b = Add("b");
  fw::Game::Update(1);
  fw::Game::FixedUpdate(2);
  // Starts wait for the first renderer phase and run for all entities before the first render
  // call. The second renderer phase finds none left. The late hook takes no argument, so the 4
  // given to LateUpdate leaves no mark in the trace.
  fw::Game::RendererUpdate(3);
  fw::Game::LateUpdate(4);
  fw::Game::RendererUpdate(5);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a update 1", "b update 1", "a fixed 2", "b fixed 2",
                                               "a start", "b start", "a render 3", "b render 3", "a late",
                                               "b late", "a render 5", "b render 5"}));
}

TEST_F(EntitySystemsTest, QueuesHoldOnlyEntitiesOfTheirPhaseAndShedDisposedOnes) {
  auto ticker = Add("t");
  auto updateOnly = RootScene().AddChild<UpdateOnly>();
  RootScene().AddChild<Idle>();
  EXPECT_EQ(QueueCount(InstanceQueueIndex::Update), 2u);
  EXPECT_EQ(QueueCount(InstanceQueueIndex::LateUpdate), 1u);
  EXPECT_EQ(QueueCount(InstanceQueueIndex::FixedUpdate), 1u);
  EXPECT_EQ(QueueCount(InstanceQueueIndex::RendererUpdate), 1u);
  EXPECT_EQ(QueueCount(InstanceQueueIndex::BattleUpdate), 0u);
  EXPECT_EQ(QueueCount(InstanceQueueIndex::BattleRendererUpdate), 0u);
  // None and Max name no queue, so asking for them throws instead of answering with an empty one.
  EXPECT_THROW(events->GetQueueByIndex(InstanceQueueIndex::None), std::out_of_range);
  EXPECT_THROW(events->GetQueueByIndex(InstanceQueueIndex::Max), std::out_of_range);

  ticker->Dispose();
  EXPECT_EQ(QueueCount(InstanceQueueIndex::Update), 2u);  // disposal does not touch the queues
  fw::Game::Update(0);
  EXPECT_EQ(QueueCount(InstanceQueueIndex::Update), 1u);
  EXPECT_EQ(QueueCount(InstanceQueueIndex::LateUpdate), 1u);  // each queue at its own next pass
  fw::Game::LateUpdate(0);
  EXPECT_EQ(QueueCount(InstanceQueueIndex::LateUpdate), 0u);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"update only"}));
}

TEST_F(EntitySystemsTest, EntitiesChangedDuringAPassFollowTheQueueRules) {
  auto a = Add("a");
  auto b = Add("b");
  auto c = Add("c");
  std::shared_ptr<Ticker> late;
  a->onHook = [&](Ticker&, const std::string& what) {
    // The check on late makes this happen once. a is updated in both passes, and without the check
    // the second would create another entity.
    if (what == "update 0" && !late) {
      b->Dispose();       // not yet visited: skipped in this pass
      late = Add("new");  // created during the pass: first called in the next
    }
  };
  c->onHook = [&](Ticker& self, const std::string& what) {
    if (what == "update 0") {
      self.Dispose();  // disposes itself inside its own hook, owner's reference and all
    }
  };
  fw::Game::Update(0);
  c.reset();
  fw::Game::Update(0);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a update 0", "c update 0", "a update 0", "new update 0"}));
  // Four entities were queued in all; b and c have been shed, which leaves a and the new one.
  EXPECT_EQ(QueueCount(InstanceQueueIndex::Update), 2u);
}

TEST_F(EntitySystemsTest, StartsRunOnceAtTheNextRendererPhaseIncludingStartsQueuedByStarts) {
  auto a = Add("a");
  auto gone = Add("gone");
  // Disposed while its start is still pending: the drain must pass over it without a call.
  gone->Dispose();
  a->onHook = [&](Ticker&, const std::string& what) {
    if (what == "start") {
      // The spawned entity has no onHook of its own, so the chain of starts ends after one more.
      // It is queued while the drain is running and must still be reached by it.
      Add("spawned");
    }
  };
  fw::Game::Update(0);  // an update before the start already reaches the entity
  fw::Game::RendererUpdate(0);
  fw::Game::RendererUpdate(0);
  // The drain runs before the pass reads its count, so the spawned entity renders in this frame.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a update 0", "a start", "spawned start", "a render 0",
                                               "spawned render 0", "a render 0", "spawned render 0"}));
  EXPECT_EQ(events->StartQueueCount(), 0u);
}

TEST_F(EntitySystemsTest, AThrowingHookIsLoggedAndThePassGoesOnInOrder) {
  auto a = Add("a");
  auto b = Add("b");
  auto c = Add("c");
  // Throws from each of b's phase hooks, after Hook has recorded the call. b therefore stays
  // visible in the trace, and only the log tells of the failures.
  b->onHook = [](Ticker&, const std::string& what) { throw std::runtime_error("broke in " + what); };
  fw::Game::RendererUpdate(7);
  fw::Game::Update(1);
  fw::Game::Update(2);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a start", "b start", "c start", "a render 7", "b render 7",
                                               "c render 7", "a update 1", "b update 1", "c update 1",
                                               "a update 2", "b update 2", "c update 2"}));
  // One error for each failing call of b: its start, its render and two updates. A hook that
  // throws does not take its entity out of the queue, or the second update would be missing.
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("Ticker.Start failed: \tbroke in start"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Ticker.RenderUpdate failed: \tbroke in render 7"), std::string::npos)
      << errors[1];
  EXPECT_NE(errors[2].find("Ticker.Update failed: "), std::string::npos) << errors[2];
}

TEST_F(EntitySystemsTest, AHookThatClosesTheGameEndsThePassSafely) {
  auto a = Add("a");
  auto b = Add("b");
  // Closes the game while the pass is still walking its queue. b is disposed along with the tree
  // and gets no update; the test's own pointer keeps the object alive so that its state can still
  // be read.
  a->onHook = [](Ticker&, const std::string&) { fw::Game::Close(); };
  fw::Game::Update(0);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a update 0"}));
  EXPECT_TRUE(b->IsDisposed());
}

// Awake forms are matched on the exact (decayed) argument types of the creation call.
class Awakened : public fw::Entity,
                 public fw::IAwakeSystem<>,
                 public fw::IAwakeSystem<int>,
                 public fw::IAwakeSystem<float>,
                 public fw::IAwakeSystem<std::string>,
                 public fw::IAwakeSystem<int, fw::Entity*>,
                 public fw::IAwakeSystem<int, int, fw::Entity*>,
                 public fw::IAwakeSystem<fw::Entity*, float, int, int> {
 public:
  void Awake() override { Trace().push_back("()"); }
  void Awake(int a) override { Trace().push_back("(int " + std::to_string(a) + ")"); }
  void Awake(float) override { Trace().push_back("(float)"); }
  void Awake(std::string s) override { Trace().push_back("(string " + s + ")"); }
  void Awake(int, fw::Entity* e) override { Trace().push_back(e ? "(int, entity)" : "(int, null)"); }
  void Awake(int, int, fw::Entity*) override { Trace().push_back("(int, int, entity)"); }
  // Traces the last int alone: the test passes 2 and then 4, so a 4 here shows that the arguments
  // kept their places.
  void Awake(fw::Entity*, float, int, int d) override {
    Trace().push_back("(entity, float, int, int " + std::to_string(d) + ")");
  }
};

TEST_F(EntitySystemsTest, AwakeMatchesTheCallsArgumentTypesExactly) {
  // Held as fw::Entity* because the static type of the argument selects the awake; a pointer to a
  // more derived class would not match the forms that take an entity.
  fw::Entity* scene = &RootScene();
  auto owner = RootScene().AddChild<Idle>();
  owner->AddComponent<Awakened>(3, scene);
  RootScene().AddChild<Awakened>();
  RootScene().AddChild<Awakened>(5);
  RootScene().AddChild<Awakened>(1.5f);
  RootScene().AddChild<Awakened>(std::string("s"));
  RootScene().AddChild<Awakened>(1, 2, scene);
  // The id is not part of the awake arguments; the four values after it select the form.
  RootScene().AddChildWithId<Awakened>(99, scene, 1.0f, 2, 4);
  RootScene().AddChild<Awakened>(2.5);        // double: no awake of that type
  RootScene().AddChild<Awakened>(5L);         // long: likewise
  RootScene().AddChild<Awakened>("literal");  // const char*: likewise
  EXPECT_EQ(Trace(), (std::vector<std::string>{"(int, entity)", "()", "(int 5)", "(float)", "(string s)",
                                               "(int, int, entity)", "(entity, float, int, int 4)"}));
  // A creation without a matching awake is no error: the last three entities are made, no hook
  // runs and nothing is logged.
  EXPECT_TRUE(log.Errors().empty());
}

// Hooks that no game class uses but entities may.
class LifeHooks : public fw::Entity,
                  public fw::IDeserializeSystem,
                  public fw::IAddComponentSystem,
                  public fw::IGetComponentSystem {
 public:
  void OnDeserialize() override { Trace().push_back("deserialize"); }
  void OnAddComponent(fw::Entity& c) override { Trace().push_back("add " + c.ViewName()); }
  void OnGetComponent(fw::Entity& c) override { Trace().push_back("get " + c.ViewName()); }
};

TEST_F(EntitySystemsTest, LifeCycleHooksFireFromTheTreeOperations) {
  auto owner = RootScene().AddChild<LifeHooks>();
  owner->AddComponent<Idle>();
  owner->GetComponent<Idle>();
  owner->GetComponent<UpdateOnly>();  // not found: no hook
  owner->RemoveComponent<Idle>();     // the lookup runs the hook
  // An entity not made by the tree's factory gets the deserialize hook with its first domain.
  auto loose = std::make_shared<LifeHooks>();
  // The tree's factory hands out an id; an entity built by hand is given one here before it is
  // attached.
  loose->SetId(12345);
  RootScene().AddComponent(loose);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"add Idle", "get Idle", "get Idle", "deserialize"}));
  EXPECT_TRUE(loose->IsCreated());
}

}  // namespace
