/*
 * Checks how prefab pools hand nodes out, take them back and let them go, and that new scenes are
 * given one. Allocate completes through a result polled over frames, while AllocateSync returns
 * the node at once; both draw on the same cache, kept by path, that Free fills. Cached nodes leave
 * it by reuse, by age or with the pool itself, and a full cache destroys what is freed into it.
 * Tests of expiry move the clock by hand.
 */
#include "framework/res/PrefabPool.h"
#include "framework/res/ResComponent.h"
#include "framework/res/ResModule.h"

#include "tests/framework/res/PrefabPoolFixture.h"

#include <gtest/gtest.h>

namespace {

using res_test::kBox;

class PrefabPoolTest : public res_test::PrefabPoolFixture {
 protected:

  // Runs frames until the allocation completes, for paths with nothing cached yet. A load error is
  // reported with its text before the result is read.
  fw::NodePtr Take(const std::string& path) {
    auto r = pool->Allocate(path);
    EXPECT_TRUE(FramesUntil([&] { return r->IsDone(); }));
    EXPECT_FALSE(r->Exception()) << fw::ErrorMessage(r->Exception());
    return r->Result();
  }

  // Passes the given time in a single frame. The cap on a frame's delta is raised first, above the
  // steps used here, so that a step of several seconds is not shortened.
  void Advance(float seconds) {
    host::Time::SetMaximumDeltaTime(100.0f);
    host::Application::RunFrame(seconds);
    fw::Game::Update(seconds);
  }
};

TEST_F(PrefabPoolTest, ReusesTheNodeFreedLastInactiveOnTheDefaultLayer) {
  EXPECT_EQ(pool->Root()->node()->name(), "Test_PrefabPool");
  auto a = Take(kBox);
  auto b = Take(kBox);
  ASSERT_NE(a, b);
  // Moved off the default layer so that the check after reuse shows the pool putting it back.
  b->SetLayer(5);
  pool->Free(a);
  // Freed last, so it comes out first: the cache works as a stack, and a follows on the next
  // request.
  pool->Free(b);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(b->parent(), pool->Root()->node());

  auto again = pool->Allocate(kBox);
  ASSERT_TRUE(again->IsDone());  // from the cache: already complete
  EXPECT_EQ(again->Result(), b);
  EXPECT_EQ(b->layer(), fw::PrefabPool::DefaultLayer());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(pool->AllocateSync(kBox), a);
  EXPECT_NE(pool->AllocateSync(kBox), a);  // cache empty: a new clone
}

TEST_F(PrefabPoolTest, CacheSizeAndWaitingTimeBoundTheCache) {
  std::vector<fw::NodePtr> nodes;
  // One node more than the default limit of 30, so the last one freed finds the cache full and is
  // destroyed at once.
  for (int i = 0; i < 31; ++i) nodes.push_back(pool->AllocateSync(kBox));
  for (auto& n : nodes) pool->Free(n);
  EXPECT_EQ(pool->CachedCount(kBox), 30u);
  EXPECT_TRUE(nodes.back()->IsDestroyed());

  const std::string path = "";  // empty path: plain empty nodes, pooled like any other
  pool->SetCacheData(path, 5.0f, 2);
  std::vector<fw::NodePtr> empties;
  for (int i = 0; i < 3; ++i) empties.push_back(pool->AllocateSync(path));
  pool->Free(empties[0]);
  Advance(2.0f);
  pool->Free(empties[1]);
  pool->Free(empties[2]);
  EXPECT_TRUE(empties[2]->IsDestroyed());  // the cache holds two
  Advance(3.5f);                           // 5.5 s after the first free
  EXPECT_TRUE(empties[0]->IsDestroyed());
  EXPECT_FALSE(empties[1]->IsDestroyed());
  // The second node was freed at 2.0 s. At the check above it had waited 3.5 s, under its limit of
  // 5; now it has waited 5.5 s and goes too.
  Advance(2.0f);
  EXPECT_TRUE(empties[1]->IsDestroyed());
  EXPECT_EQ(pool->CachedCount(path), 0u);
}

TEST_F(PrefabPoolTest, RefusesDoubleFreesAndNeverHandsOutADestroyedNode) {
  auto a = pool->AllocateSync(kBox);
  pool->Free(a);
  pool->Free(a);  // refused: it stays cached once, alive
  EXPECT_FALSE(a->IsDestroyed());
  EXPECT_EQ(pool->CachedCount(kBox), 1u);
  EXPECT_TRUE(log.Contains(fw::LogLevel::Warning, "对象已经回收到对象池了==="));

  host::Destroy(a.get());  // destroyed by somebody else while cached
  // The cache still held the dead node for this path, so the pool has to pass over it and clone a
  // new one.
  auto b = pool->AllocateSync(kBox);
  EXPECT_NE(b, a);
  EXPECT_FALSE(b->IsDestroyed());

  auto stranger = host::Node::Create("Stranger");
  // A node that did not come from the pool has no template path to be cached under, so it is
  // destroyed with a warning that names it.
  pool->Free(stranger.get());
  EXPECT_TRUE(stranger->IsDestroyed());
  EXPECT_TRUE(log.Contains(fw::LogLevel::Warning, "对象不是通过对象池取出来的===Stranger"));
}

TEST_F(PrefabPoolTest, TemplatesAreKeptApartByTheirPathText) {
  auto box = pool->AllocateSync(kBox);
  auto empty = pool->AllocateSync("");
  pool->Free(box);
  pool->Free(empty);
  EXPECT_EQ(pool->AllocateSync(""), empty);
  EXPECT_EQ(pool->AllocateSync(kBox), box);
}

TEST_F(PrefabPoolTest, FailedCloneFailsTheAllocation) {
  auto r = pool->Allocate("Assets/Res/Prefabs/Missing.prefab");
  ASSERT_TRUE(FramesUntil([&] { return r->IsDone(); }));
  ASSERT_TRUE(r->Exception());
  EXPECT_NE(fw::ErrorMessage(r->Exception()).find("Missing.prefab"), std::string::npos);
  // A failed clone must not stay counted as a node in use.
  EXPECT_EQ(pool->HandedOutCount(), 0u);
  EXPECT_THROW(pool->AllocateSync("Assets/Res/Prefabs/Missing.prefab"), std::exception);
}

TEST_F(PrefabPoolTest, DisposingThePoolDestroysCachedNodesOnly) {
  auto cached = pool->AllocateSync(kBox);
  auto out = pool->AllocateSync(kBox);
  pool->Free(cached);
  // Fetched before the removal, because the pool's root goes away with the pool.
  host::Node* rootNode = pool->Root()->node();
  RootScene().RemoveComponent<fw::PrefabPool>();
  EXPECT_TRUE(rootNode->IsDestroyed());
  EXPECT_TRUE(cached->IsDestroyed());
  EXPECT_FALSE(out->IsDestroyed());
  // The fixture's shared pointer keeps the pool object alive after its removal from the scene, so
  // it can still be called.
  pool->Free(out);  // into a disposed pool: destroyed
  EXPECT_TRUE(out->IsDestroyed());
}

class SceneManagersTest : public res_test::ResTest {};

TEST_F(SceneManagersTest, EveryNonRootSceneGetsItsResourcesAndPool) {
  fw::ResModule::InstallSceneManagers();
  auto scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, &RootScene());
  auto* res = scene->GetComponent<fw::ResComponent>();
  auto* pool = scene->GetComponent<fw::PrefabPool>();
  ASSERT_NE(res, nullptr);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Root()->node()->name(), scene->Name() + "_PrefabPool");
  auto components = scene->Components();
  ASSERT_GE(components.size(), 2u);
  // Root scenes are left out by the installed managers, even when created after the installation.
  auto rootScene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Root, nullptr);
  EXPECT_EQ(rootScene->GetComponent<fw::ResComponent>(), nullptr);
}

}  // namespace
