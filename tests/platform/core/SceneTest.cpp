/*
 * Checks how scenes are loaded, activated and unloaded by name, with frames stepped by hand
 * through Application. The fixture registers three builders that feed two logs: one tells which
 * builder ran for which scene, the other holds component callbacks in order. Tests compare scene
 * handles, counts and logs after each load. The manager is static, so each step of a test starts
 * from the scenes the previous step left.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "tests/platform/core/HostFixture.h"

namespace host {
namespace {

using testing_host::HostTest;
using testing_host::Recorder;
using Journal = std::vector<std::string>;

class SceneTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    for (const char* name : {"Launch", "Main", "Overlay"}) {
      // Registering only stores the builder, which runs when that name is loaded. The name is
      // copied into the lambda because the loop variable is gone by then.
      SceneManager::RegisterScene(name, [this, n = std::string(name)](HostScene s) {
        built.push_back(n + ":" + s.name());
        Node::Create(n + "Root")->AddComponent<Recorder>(&journal, n);
      });
    }
  }
  Journal built;
  Journal journal;
};

TEST_F(SceneTest, SingleReplacesAdditiveAddsAndActiveSceneFollows) {
  std::vector<std::pair<std::string, LoadSceneMode>> loaded;
  int token =
      SceneManager::AddSceneLoaded([&](HostScene s, LoadSceneMode m) { loaded.emplace_back(s.name(), m); });
  HostScene launch = SceneManager::LoadScene("Launch");
  EXPECT_EQ(SceneManager::GetActiveScene(), launch);
  SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene(), launch) << "additive loads leave the active scene";
  EXPECT_EQ(Node::Create("Loose")->scene(), launch);

  // Drops the wake-up entries of Launch and Overlay, so the comparison below holds only what
  // loading Main causes.
  journal.clear();
  HostScene main = SceneManager::LoadScene("Main");
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene(), main);
  EXPECT_FALSE(launch.IsValid()) << "an unloaded scene's handle goes invalid";
  EXPECT_EQ(launch.name(), "");
  EXPECT_EQ(Node::FindGlobal("Loose"), nullptr);
  // The old scenes' components are torn down before the new scene wakes.
  EXPECT_EQ(journal, (Journal{"Launch.OnDisable", "Launch.OnDestroy", "Overlay.OnDisable",
                              "Overlay.OnDestroy", "Main.Awake", "Main.OnEnable"}));
  EXPECT_EQ(built, (Journal{"Launch:Launch", "Overlay:Overlay", "Main:Main"}));
  SceneManager::RemoveSceneLoaded(token);
  SceneManager::LoadScene("Launch");
  // Launch, Overlay and Main were reported. The second load of Launch came after the callback was
  // removed and must not add a fourth entry.
  EXPECT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[1], std::make_pair(std::string("Overlay"), LoadSceneMode::Additive));

  try {
    SceneManager::LoadScene("Missing");
    FAIL() << "unknown scene loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Scene 'Missing' couldn't be loaded because it has not been registered");
  }
  EXPECT_EQ(SceneManager::LoadSceneAsync("Missing"), nullptr);
  EXPECT_TRUE(Logged("Scene 'Missing' couldn't be loaded"));
  EXPECT_THROW(SceneManager::GetSceneAt(4), std::out_of_range);
}

TEST_F(SceneTest, AsyncLoadWaitsForActivationAndCanBeAwaited) {
  SceneManager::LoadScene("Launch");
  auto op = SceneManager::LoadSceneAsync("Main");
  ASSERT_NE(op, nullptr);
  op->SetAllowSceneActivation(false);
  int completions = 0;
  op->OnCompleted([&](AsyncOperation&) { ++completions; });
  Application::RunFrames(3, 0.016f);
  // With activation held back, three frames must leave progress at 0.9 and Launch active. One
  // frame after permission is given completes the switch.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Launch");
  op->SetAllowSceneActivation(true);
  Application::RunFrame(0.016f);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(op->scene().name(), "Main");
  EXPECT_EQ(SceneManager::GetActiveScene(), op->scene());

  // A routine can yield the operation.
  struct Waiter : Component {};
  auto keeper = Node::Create("Keeper");
  DontDestroyOnLoad(keeper.get());
  auto* w = keeper->AddComponent<Waiter>();
  Journal j;
  // The journal goes in as a parameter because a coroutine copies its parameters into its own
  // frame, while captures would stay in the lambda object.
  auto load = [](Journal* jj) -> Routine {
    auto o = SceneManager::LoadSceneAsync("Overlay", LoadSceneMode::Additive);
    co_yield o;
    jj->push_back("loaded " + o->scene().name() + "@" + std::to_string(Time::frameCount()));
  };
  w->StartCoroutine(load(&j));
  Application::RunFrames(3, 0.016f);
  // The 6 includes the four frames run earlier in this test, so adding or removing a frame above
  // changes it.
  EXPECT_EQ(j, (Journal{"loaded Overlay@6"}));
  auto unload = SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName("Overlay"));
  ASSERT_NE(unload, nullptr);
  EXPECT_TRUE(unload->isDone());
  // With Overlay gone, Main is the only scene left, and unloading it is refused with null.
  EXPECT_EQ(SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene()), nullptr)
      << "the last scene stays";
}

TEST_F(SceneTest, FailingBuilderLeavesNoHalfScene) {
  SceneManager::LoadScene("Launch");
  SceneManager::RegisterScene("Broken", [](HostScene) {
    // The node is made before the throw, so that the failed load has something to roll back.
    Node::Create("Half");
    throw std::runtime_error("bad template");
  });
  EXPECT_THROW(SceneManager::LoadScene("Broken", LoadSceneMode::Additive), std::runtime_error);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(Node::FindGlobal("Half"), nullptr);
  // The synchronous load throws to its caller. Here the error must end up in the log instead, with
  // the operation done and its scene invalid.
  auto op = SceneManager::LoadSceneAsync("Broken", LoadSceneMode::Additive);
  Application::RunFrames(2, 0.016f);
  EXPECT_TRUE(op->isDone()) << "a failed load still ends";
  EXPECT_FALSE(op->scene().IsValid());
  EXPECT_TRUE(Logged("Loading scene 'Broken' failed: bad template"));
}

}  // namespace
}  // namespace host
