#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/Scene.h"
#include "tests/framework/kernel/EntityFixture.h"

namespace {

using testing_support::Trace;

// Stand-ins for the managers the resource and UI layers add to every scene.
class StandInRes : public fw::Entity, public fw::IAwakeSystem<>, public fw::IDestroySystem {
 public:
  void Awake() override { Trace().push_back("res awake"); }
  void OnDestroy() override { Trace().push_back("res release"); }
};
class StandInPool : public fw::Entity, public fw::IAwakeSystem<StandInRes*, std::string> {
 public:
  void Awake(StandInRes* res, std::string name) override {
    // Tells in the trace whether the resource component already existed when the pool component
    // was added.
    Trace().push_back(std::string("pool awake ") + (res ? "with res " : "without res ") + name);
  }
};
class StandInUI : public fw::Entity, public fw::IAwakeSystem<> {
 public:
  void Awake() override { Trace().push_back("ui awake"); }
};

class UserContext : public fw::Context {};

class SceneTest : public testing_support::EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    // The trace is shared storage that outlasts a test, so entries from an earlier one have to go.
    Trace().clear();
    fw::EntitySceneFactory::AddSceneManagers([](fw::Scene& scene) {
      // Must come before the pool component: GetComponent below looks up the resource component at
      // that moment and passes the pointer into Awake. For a Launch scene the name becomes
      // "Launch_PrefabPool".
      scene.AddComponent<StandInRes>();
      scene.AddComponent<StandInPool>(scene.GetComponent<StandInRes>(),
                                      fw::SceneTypeName(scene.SceneType()) + "_PrefabPool");
    });
    // A second registration adds to the first and doesn't replace it, so "ui awake" comes last.
    fw::EntitySceneFactory::AddSceneManagers([](fw::Scene& scene) { scene.AddComponent<StandInUI>(); });
  }
};

TEST_F(SceneTest, TheRootSceneIsBareAndOtherScenesGetTheirManagersInOrder) {
  fw::Scene& rootScene = RootScene();
  EXPECT_EQ(rootScene.Name(), "Root");
  EXPECT_EQ(rootScene.Parent(), nullptr);
  EXPECT_EQ(rootScene.Domain(), &rootScene);
  EXPECT_EQ(rootScene.ComponentCount(), 1u);  // its context only
  ASSERT_NE(rootScene.SceneContext(), nullptr);
  EXPECT_EQ(rootScene.GetComponent<fw::Context>(), rootScene.SceneContext());
  EXPECT_EQ(rootScene.ViewName(), "Scene (Root)");
  EXPECT_EQ(fw::SceneHelper::RootScene(), &rootScene);

  auto launch = fw::EntitySceneFactory::CreateScene(fw::SceneType::Launch, &rootScene);
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"res awake", "pool awake with res Launch_PrefabPool", "ui awake"}));
  EXPECT_EQ(launch->Name(), "Launch");
  EXPECT_EQ(launch->Domain(), launch.get());
  EXPECT_EQ(launch->Parent(), &rootScene);
  EXPECT_EQ(rootScene.GetChild<fw::Scene>(launch->Id()), launch.get());  // entered under its own id
  EXPECT_EQ(root->Get(launch->Id()), launch.get());

  auto unit = launch->AddChild<fw::Entity>();
  EXPECT_EQ(fw::SceneHelper::DomainScene(*unit), launch.get());
  // A context is a component, and it resolves to the scene that owns it just as a child entity
  // does.
  EXPECT_EQ(fw::SceneHelper::DomainScene(*launch->SceneContext()), launch.get());

  // Taken before Dispose, as the lookup and the log check afterwards need the id the scene had
  // while alive.
  const auto id = launch->Id();
  Trace().clear();
  log.entries.clear();
  launch->Dispose();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"res release"}));
  EXPECT_EQ(rootScene.ChildCount(), 0u);
  EXPECT_EQ(root->Get(id), nullptr);
  // `launch` still holds the disposed scene in memory, so it can be asked for its context.
  EXPECT_EQ(launch->SceneContext(), nullptr);
  ASSERT_FALSE(log.entries.empty());
  // The dispose line has to be the last one logged.
  EXPECT_NE(log.entries.back().text.find("scene dispose: Launch Launch " + std::to_string(id)),
            std::string::npos);
}

TEST_F(SceneTest, ContextsAreKeyedAndDisposedOnRemoval) {
  auto main = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, &RootScene());
  auto context = std::make_shared<UserContext>();
  main->AddContext(context);
  EXPECT_EQ(main->GetContext<UserContext>(), context.get());
  // Without a key, a context is filed under its bare class name, so both lookups find the same
  // object.
  EXPECT_EQ(main->GetContext<UserContext>("UserContext"), context.get());
  EXPECT_EQ(main->GetContext<UserContext>("other"), nullptr);
  // The key is already taken, and a second add throws; it doesn't replace the first context.
  EXPECT_THROW(main->AddContext(context), std::invalid_argument);

  context->SetId(77);  // a live id, so that its disposal can be seen
  main->RemoveContext<UserContext>();
  EXPECT_TRUE(context->IsDisposed());
  EXPECT_EQ(main->GetContext<UserContext>(), nullptr);
  // An unknown key is ignored: an exception here would fail the test.
  main->RemoveContext("absent");

  fw::Context& values = *main->SceneContext();
  values.Set("level", 3);
  EXPECT_TRUE(values.Contains("level"));
  EXPECT_EQ(std::any_cast<int>(values.Get("level")), 3);
  values.Set("level", 4);
  // Remove returns the value it took out, here 4, since the second Set replaced 3.
  EXPECT_EQ(std::any_cast<int>(values.Remove("level")), 4);
  EXPECT_FALSE(values.Contains("level"));
  // A missing key gives an empty std::any and no exception. Callers have to test it before
  // any_cast, which throws on an empty one.
  EXPECT_FALSE(values.Get("level").has_value());
  EXPECT_FALSE(values.Remove("level").has_value());
}

TEST_F(SceneTest, ClosingTheGameDisposesTheWholeTree) {
  auto main = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, &RootScene());
  auto unit = main->AddChild<fw::Entity>();
  Trace().clear();
  fw::Game::Close();
  EXPECT_TRUE(unit->IsDisposed());
  EXPECT_TRUE(main->IsDisposed());
  // Only `main` carries the managers, so closing the whole tree leaves one release in the trace.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"res release"}));
  EXPECT_EQ(fw::Root::Instance(), nullptr);
}

}  // namespace
