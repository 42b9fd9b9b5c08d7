#include "framework/res/AutoFreePool.h"
#include "framework/res/PrefabPool.h"
#include "framework/res/ResComponent.h"
#include "framework/res/ResModule.h"
#include "framework/res/SinglePrefabPool.h"
#include "framework/res/Unit.h"

#include "tests/framework/res/ResFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::string kBox = "Assets/Res/Prefabs/Box.prefab";

bool Near(const host::Vector3& a, const host::Vector3& b) {
  return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

class UnitTest : public res_test::ResTest {
 protected:
  void SetUp() override {
    ResTest::SetUp();
    InitPackage();
    fw::ResModule::InstallSceneManagers();
    scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, &RootScene());
  }
  std::shared_ptr<fw::Scene> scene;
};

TEST_F(UnitTest, PlacementWrittenBeforeTheNodeArrivesIsApplied) {
  auto unit = scene->AddChild<fw::Unit>(std::string(kBox));
  unit->SetPosition({1, 2, 3});
  EXPECT_EQ(unit->Transform(), nullptr);
  ASSERT_TRUE(FramesUntil([&] { return unit->LoadTransAsync()->IsDone(); }));
  ASSERT_NE(unit->Transform(), nullptr);
  EXPECT_EQ(unit->Transform()->position(), (host::Vector3{1, 2, 3}));
  // Never given a rotation: (0, 0, 0, 0) then the forward (0, 0, 1) leave it unrotated.
  EXPECT_TRUE(Near(unit->Transform()->forward(), {0, 0, 1}));
  EXPECT_EQ(unit->GameObject().GetComponent<fw::GoConnectedUnitId>()->UnitId(), unit->Id());

  unit->SetEulerAngle({0, static_cast<float>(M_PI / 2), 0});
  EXPECT_NEAR(unit->Rotation().y, 0.7071f, 1e-4f);
  EXPECT_NEAR(unit->Rotation().w, 0.7071f, 1e-4f);
  EXPECT_TRUE(Near(unit->Transform()->forward(), {1, 0, 0}));
  // Away from the poles the two conversions are each other's inverse.
  const host::Vector3 angles{0.3f, 0.5f, -0.2f};
  EXPECT_TRUE(Near(fw::Unit::ToEuler(fw::Unit::FromEuler(angles)), angles));
}

TEST_F(UnitTest, SyncedUnitFollowsItsNodeAndNeverWritesIt) {
  auto node = host::Node::Create("Followed");
  auto unit = scene->AddChild<fw::Unit>(true, node->transform());
  unit->SetPosition({5, 5, 5});
  EXPECT_EQ(node->transform()->position(), (host::Vector3{0, 0, 0}));
  node->transform()->SetPosition({7, 8, 9});
  unit->RenderUpdate(0.0f);
  EXPECT_EQ(unit->Position(), (host::Vector3{7, 8, 9}));
  unit->SetPosition({0, 0, 0});
  unit->RenderUpdate(0.0f);  // the node did not move again: no update
  EXPECT_EQ(unit->Position(), (host::Vector3{0, 0, 0}));
}

TEST_F(UnitTest, RebindingClearsTheOldNodesRecord) {
  auto first = host::Node::Create("A");
  auto second = host::Node::Create("B");
  auto unit = scene->AddChild<fw::Unit>(first->transform());
  unit->SetTransform(second->transform());
  EXPECT_EQ(first->GetComponent<fw::GoConnectedUnitId>()->UnitId(), 0);
  EXPECT_EQ(second->GetComponent<fw::GoConnectedUnitId>()->UnitId(), unit->Id());
  unit->Dispose();
  EXPECT_TRUE(second->IsDestroyed());
}

TEST_F(UnitTest, PooledUnitReturnsItsNodeAndALateNodeIsDestroyed) {
  auto unit = scene->AddChild<fw::Unit>(true, std::string(kBox));
  ASSERT_TRUE(FramesUntil([&] { return unit->LoadTransAsync()->IsDone(); }));
  host::Node* node = &unit->GameObject();
  unit->Dispose();
  auto* pool = scene->GetComponent<fw::PrefabPool>();
  EXPECT_EQ(pool->CachedCount(kBox), 1u);
  EXPECT_FALSE(node->IsDestroyed());

  auto late = scene->AddChild<fw::Unit>(std::string(kBox));
  auto load = late->LoadTransAsync();
  late->Dispose();
  ASSERT_TRUE(FramesUntil([&] { return load->IsDone(); }));
  ASSERT_TRUE(load->Result());
  EXPECT_TRUE(load->Result()->IsDestroyed());
}

TEST_F(UnitTest, PooledUnitDisposedWhileLoadingGivesItsLateNodeBackToThePool) {
  auto unit = scene->AddChild<fw::Unit>(true, std::string(kBox));
  auto load = unit->LoadTransAsync();
  auto* pool = scene->GetComponent<fw::PrefabPool>();
  ASSERT_NE(pool, nullptr);
  unit->Dispose();
  ASSERT_TRUE(FramesUntil([&] { return load->IsDone(); }));
  EXPECT_EQ(pool->HandedOutCount(), 0u) << "the late node is still counted as handed out";
  EXPECT_EQ(pool->CachedCount(kBox), 1u);
}

TEST_F(UnitTest, UnitComponentRefusesADuplicateAndDisposesOnRemove) {
  auto units = scene->AddComponent<fw::UnitComponent>();
  auto node = host::Node::Create("N");
  auto unit = scene->AddChild<fw::Unit>(node->transform());
  units->Add(*unit);
  EXPECT_THROW(units->Add(*unit), std::invalid_argument);
  EXPECT_EQ(units->Get(unit->Id()), unit.get());
  units->Remove(unit->Id());
  EXPECT_TRUE(unit->IsDisposed());
  EXPECT_EQ(units->Get(1234), nullptr);
}

class SinglePoolTest : public res_test::ResTest {};

TEST_F(SinglePoolTest, PrefillsHidesAndReusesTheCloneFreedLast) {
  auto tmpl = host::Node::Create("Item");
  auto parent = host::Node::Create("List");
  int allocs = 0;
  int frees = 0;
  fw::SinglePrefabPool<> pool(
      tmpl, 1, [&](fw::NodePtr&) { ++allocs; }, [&](fw::NodePtr&) { ++frees; }, {}, true, parent->transform());
  EXPECT_EQ(allocs, 1);
  EXPECT_EQ(frees, 1);
  EXPECT_EQ(pool.Root()->node()->name(), "POOL_Item");
  EXPECT_EQ(pool.Root()->parent(), fw::SinglePrefabPool<>::PrefabPoolRoot());
  auto first = pool.Allocate();
  EXPECT_EQ(first->parent(), parent.get());
  EXPECT_TRUE(first->activeSelf());
  auto second = pool.Allocate();
  EXPECT_NE(first, second);
  pool.Free(first);
  pool.Free(second);
  pool.Free(second);  // refused: cached once
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(pool.Allocate(), second);
  host::Destroy(first.get());  // destroyed while free: never handed out
  auto third = pool.Allocate();
  EXPECT_NE(third, first);
  pool.Free(third);
  pool.Dispose();
  EXPECT_TRUE(third->IsDestroyed());
  EXPECT_FALSE(second->IsDestroyed());
}

TEST_F(SinglePoolTest, ComponentFormAndAutoActiveOff) {
  auto tmpl = host::Node::Create("Cam");
  tmpl->SetActive(false);
  fw::SinglePrefabPool<host::Transform> pool(tmpl->GetComponentShared<host::Transform>(), 0, {},
                                             {}, {}, false, nullptr);
  auto t = pool.Allocate();
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->node()->activeSelf());
  pool.Free(t);
  EXPECT_FALSE(t->node()->activeSelf());
}

struct Pooled : fw::IReference {
  int value = 0;
  void Clear() override { value = 0; }
};

TEST_F(SinglePoolTest, AutoFreeReturnsWhatTheEntityStillHolds) {
  auto entity = RootScene().AddChild<fw::Entity>();
  std::vector<Pooled*> raw;
  for (int i = 0; i < 3; ++i) {
    auto p = fw::AutoFreePoolExtension::AllocateObject<Pooled>(*entity);
    p->value = i + 1;
    raw.push_back(p.get());
  }
  const std::size_t before = fw::ReferencePool::SpareCount<Pooled>();
  auto* component = entity->GetComponent<fw::AutoFreePoolComponent>();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->Count(), 3u);
  entity->Dispose();
  EXPECT_EQ(fw::ReferencePool::SpareCount<Pooled>(), before + 3);
}

}  // namespace
