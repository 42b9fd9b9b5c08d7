/*
 * Exercises the node, transform, rect and component helpers, largely on a small tree that the
 * fixture builds anew for each test. The tests call a helper and then read back node state,
 * returned pointers or the order of visits. Destruction takes effect in two steps: an object
 * reports itself destroyed at once, while child counts are checked after a frame has run. The last
 * test runs the helpers' own demonstrations and reads what they log.
 */
#include "framework/util/GameObjectExtension.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/VectorExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"

namespace {

using fw::GameObjectExtension;
using fw::TransformExtension;
using host::Node;
using host::Transform;
using host::Vector3;

// The value field lets a test tell a true copy, which carries it over, from a newly added
// component, which starts at 0.
struct Marker : host::Cloneable<Marker> {
  int value = 0;
};

// A small tree: root{A{A1}, B}, built fresh for each test.
class NodeExtensionTest : public ::testing::Test {
 protected:
  // Resets the application before building, so nodes left by an earlier test cannot turn up in
  // this one. Parents must be created before their children, because each Create call takes the
  // parent pointer.
  void SetUp() override {
    host::Application::Reset();
    root_ = Node::Create("root");
    a_ = Node::Create("A", root_.get()).get();
    a1_ = Node::Create("A1", a_).get();
    b_ = Node::Create("B", root_.get()).get();
  }
  void TearDown() override { host::Application::Reset(); }
  void EndFrame() { host::Application::RunFrame(1 / 60.0f); }
  // Turns pointers into names so that a failed order check prints something readable. The pointers
  // are dereferenced, so they must be non-null and still alive.
  static std::vector<std::string> Names(const std::vector<Transform*>& ts) {
    std::vector<std::string> out;
    for (auto* t : ts) out.push_back(t->name());
    return out;
  }

  // The fixture holds ownership of the root alone. The three pointers below are borrowed from the
  // tree and must not be used once their node has been destroyed and a frame has run.
  std::shared_ptr<Node> root_;
  Node* a_ = nullptr;
  Node* a1_ = nullptr;
  Node* b_ = nullptr;
};

TEST_F(NodeExtensionTest, ShowHideRespectOwnFlagAndAbsentNodes) {
  a_->SetActive(false);
  GameObjectExtension::ActiveShow(a1_);  // own flag already on: nothing changes
  EXPECT_TRUE(a1_->activeSelf());
  // The parent A is off, so A1 stays inactive in the hierarchy although its own flag is on.
  EXPECT_FALSE(a1_->activeInHierarchy());
  auto* t = a_->transform();
  // The helper returns its argument, which allows calls to be chained.
  EXPECT_EQ(GameObjectExtension::ActiveShow(t), t);
  EXPECT_TRUE(a_->activeSelf());
  GameObjectExtension::ActiveHide(b_);
  EXPECT_FALSE(b_->activeSelf());
  GameObjectExtension::ScaleHide(b_);
  EXPECT_EQ(b_->transform()->localScale(), Vector3(0, 0, 0));
  GameObjectExtension::ScaleShow(b_->transform());
  EXPECT_EQ(b_->transform()->localScale(), Vector3(1, 1, 1));
  // The cast gives the null a type, which a bare nullptr lacks, so that the node form is chosen. A
  // null comes back as null.
  EXPECT_EQ(GameObjectExtension::ActiveShow(static_cast<Node*>(nullptr)), nullptr);
}

TEST_F(NodeExtensionTest, LayersAndComponents) {
  GameObjectExtension::SetLayerRecursively(root_.get(), 5);
  for (Node* n : {root_.get(), a_, a1_, b_}) EXPECT_EQ(n->layer(), 5) << n->name();
  // A null root is accepted and does nothing.
  GameObjectExtension::SetLayerRecursively(nullptr, 3);
  GameObjectExtension::Layer(a_, "Default");
  EXPECT_EQ(a_->layer(), 0);
  // An unknown layer name is reported by an exception, not replaced by a default layer.
  EXPECT_THROW(GameObjectExtension::Layer(a_, "NoSuchLayer"), std::invalid_argument);

  Marker* m = GameObjectExtension::GetOrAddComponent<Marker>(a_);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GameObjectExtension::GetOrAddComponent<Marker>(a_), m);
  host::Destroy(m);  // a component on its way out does not count as present
  Marker* fresh = GameObjectExtension::GetOrAddComponent<Marker>(a_);
  EXPECT_NE(fresh, m);
}

TEST_F(NodeExtensionTest, DestroyFormsAndGracefulRepeats) {
  Marker* m = b_->AddComponent<Marker>();
  // Given a component, this destroys the node that carries it, not just the component.
  GameObjectExtension::DestroyGameObjGracefully(m);
  EXPECT_TRUE(b_->IsDestroyed());
  GameObjectExtension::DestroyGameObjGracefully(m);  // already destroyed: nothing more happens
  EXPECT_EQ(fw::ObjectExtension::DestroySelfGracefully(b_), b_);
  // From here on b_ and m may point to freed objects, so the rest of the test leaves them alone.
  EndFrame();
  EXPECT_EQ(root_->childCount(), 1);

  TransformExtension::DestroyAllChild(root_.get());
  // Destroying the children of the root marks the whole subtree: A1 is a grandchild and is marked
  // along with A.
  EXPECT_TRUE(a_->IsDestroyed());
  EXPECT_TRUE(a1_->IsDestroyed());
  EndFrame();
  EXPECT_EQ(root_->childCount(), 0);
}

TEST_F(NodeExtensionTest, ObjectOperations) {
  Marker* m = a_->AddComponent<Marker>();
  m->value = 9;
  Node* clone = fw::ObjectExtension::Instantiate(a_);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->childCount(), 1);
  // Copying a component returns the matching component on the copy, with its value of 9 carried
  // over.
  Marker* cm = fw::ObjectExtension::Instantiate(m);
  ASSERT_NE(cm, nullptr);
  EXPECT_NE(cm, m);
  EXPECT_EQ(cm->value, 9);
  // A component has no name of its own here; the new name goes to its node.
  fw::ObjectExtension::Name(cm, "TestObj");
  EXPECT_EQ(cm->node()->name(), "TestObj");
  std::string seen;
  fw::ObjectExtension::ApplySelfTo(a_, [&](Node* n) { seen = n->name(); });
  EXPECT_EQ(seen, "A");
  // Starting from the base pointer makes As decide by the object's real type: a Marker matches,
  // while Transform gives null.
  host::Component* asBase = m;
  EXPECT_EQ(fw::ObjectExtension::As<Marker>(asBase), m);
  EXPECT_EQ(fw::ObjectExtension::As<Transform>(asBase), nullptr);
  fw::BehaviourExtension::Disable(m);
  EXPECT_FALSE(m->enabled());
  fw::BehaviourExtension::Enable(m);
  EXPECT_TRUE(m->enabled());
  host::Destroy(a_);
  EXPECT_EQ(fw::ObjectExtension::Instantiate(a_), nullptr);
}

TEST_F(NodeExtensionTest, TraversalOrders) {
  std::vector<Transform*> visited;
  auto record = [&](Transform* t) { visited.push_back(t); };
  fw::ComponentExtension::GetAllChild(root_->transform(), record);
  // Children are visited before their parent, so A1 precedes A, and the starting node itself is
  // left out.
  EXPECT_EQ(Names(visited), (std::vector<std::string>{"A1", "A", "B"}));
  visited.clear();
  fw::ComponentExtension::GetAllChild(b_->transform(), record);
  EXPECT_TRUE(visited.empty());
  // This walk goes parent first and includes the starting node. The list needs no clearing here
  // because the leaf B added nothing to it.
  TransformExtension::ActionRecursion(root_->transform(), record);
  EXPECT_EQ(Names(visited), (std::vector<std::string>{"root", "A", "A1", "B"}));
  // The list starts with B in it to show that old contents are dropped: the result is A, A1, B and
  // not B, A, A1, B.
  std::vector<Transform*> all{b_->transform()};
  TransformExtension::GetAllChildRecursion(root_->transform(), all);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"A", "A1", "B"}));

  fw::ComponentExtension::SetAllTag(root_->transform(), "Player");
  for (Node* n : {root_.get(), a_, a1_, b_}) EXPECT_EQ(n->tag(), "Player");
}

TEST_F(NodeExtensionTest, SearchesAndPaths) {
  Node::Create("B", a_);  // a grandchild named like a later direct child
  Transform* r = root_->transform();
  // A plain depth-first walk would meet the B under A first. Getting b_ shows that direct children
  // are compared before the search goes deeper.
  EXPECT_EQ(TransformExtension::FindInAllChild(r, "B"), b_->transform());
  EXPECT_EQ(TransformExtension::FindInAllChild(r, "A1"), a1_->transform());
  EXPECT_EQ(TransformExtension::FindInAllChild(r, "none"), nullptr);
  // This path is split at dots, unlike the slash-separated paths used further down.
  EXPECT_EQ(TransformExtension::FindByPath(r, "A.A1"), a1_->transform());
  // The search stays below its starting node, so A1 is not found from its parent's sibling B.
  EXPECT_EQ(TransformExtension::SeekTrans(b_->transform(), "A1"), nullptr);
  EXPECT_EQ(TransformExtension::SeekTrans(r, "A1"), a1_->transform());
  EXPECT_EQ(TransformExtension::FindChildRecursion(r, "a1", fw::StringComparison::OrdinalIgnoreCase),
            a1_->transform());
  // Without the comparison argument, case matters.
  EXPECT_EQ(TransformExtension::FindChildRecursion(r, "a1"), nullptr);

  EXPECT_EQ(TransformExtension::GetPathFromRoot(r), "root");
  EXPECT_EQ(TransformExtension::GetPathFromRoot(a1_->transform()), "root/A/A1");
  EXPECT_EQ(TransformExtension::GetPathFromTarget(a1_->transform(), r), "A/A1");
  // B is not an ancestor of A1, so the climb never meets it and the result is the full path from
  // the root.
  EXPECT_EQ(TransformExtension::GetPathFromTarget(a1_->transform(), b_->transform()), "root/A/A1");
  EXPECT_EQ(TransformExtension::GetRelativePath(a1_->transform(), a1_->transform()), "");
  EXPECT_EQ(TransformExtension::GetRelativePath(a1_->transform(), a_->transform()), "A1");
  EXPECT_EQ(TransformExtension::GetRootParent(a1_->transform()), r);
  EXPECT_EQ(TransformExtension::GetRootParent(r), r);

  // The path starts below the given transform, so it does not contain "root".
  TransformExtension::HideChildTransByPath(r, "A/A1");
  EXPECT_FALSE(a1_->activeSelf());
  TransformExtension::ShowChildTransByPath(r, "A/A1");
  EXPECT_TRUE(a1_->activeSelf());
  // A missing path throws here, whereas the searches above return null.
  EXPECT_THROW(TransformExtension::ShowChildTransByPath(r, "A/missing"), std::runtime_error);
}

TEST_F(NodeExtensionTest, TransformSetters) {
  Transform* t = a1_->transform();
  a_->transform()->SetLocalPosition({10, 0, 0});
  TransformExtension::SetLocalPosition(t, 1, 2, 3);
  // The two-number form sets x and y and keeps z, so (1, 2, 3) becomes (4, 5, 3).
  TransformExtension::SetLocalPosition(t, 4, 5);
  EXPECT_EQ(TransformExtension::GetLocalPosition(t), Vector3(4, 5, 3));
  TransformExtension::SetLocalPositionZ(t, 7);
  EXPECT_EQ(TransformExtension::GetLocalPositionZ(t), 7);
  TransformExtension::SetPositionY(t, 100);
  // The parent sits at x = 10 and the local position is (4, 5, 7), which gives a world position of
  // (14, 5, 7) before y is replaced.
  EXPECT_EQ(TransformExtension::GetPosition(t), Vector3(14, 100, 7));  // x and z kept
  // The function form receives the current world x, 14, and stores what it returns, 28.
  TransformExtension::SetPositionX(t, std::function<float(float)>([](float x) { return x * 2; }));
  EXPECT_EQ(TransformExtension::GetPositionX(t), 28);
  TransformExtension::SetLocalScale(t, 2.0f);
  EXPECT_EQ(TransformExtension::GetLocalScale(t), Vector3(2, 2, 2));
  TransformExtension::SetLocalScale(t, 3.0f, 4.0f);
  EXPECT_EQ(TransformExtension::GetLocalScale(t), Vector3(3, 4, 2));
  a_->transform()->SetLocalScale({2, 2, 2});
  // The parent's scale of 2 multiplies the local (3, 4, 2) into (6, 8, 4).
  EXPECT_EQ(TransformExtension::GetLossyScale(t), Vector3(6, 8, 4));
  TransformExtension::LocalIdentity(t);
  EXPECT_EQ(TransformExtension::GetLocalPosition(t), Vector3(0, 0, 0));
  EXPECT_EQ(TransformExtension::GetLocalScale(t), Vector3(1, 1, 1));

  TransformExtension::Parent(t, b_->transform());
  EXPECT_EQ(a1_->parent(), b_);
  TransformExtension::AsRootTransform(t);
  EXPECT_EQ(a1_->parent(), nullptr);
  TransformExtension::SetParentIdentically(t, a_->transform());
  EXPECT_EQ(a1_->parent(), a_);
  EXPECT_EQ(TransformExtension::GetLocalPosition(t), Vector3(0, 0, 0));
  TransformExtension::AsFirstSibling(b_->transform());
  EXPECT_EQ(root_->GetChild(0), b_);

  b_->transform()->SetLocalPosition({1, 1, 1});
  // The first argument is the one that changes: A1 takes over B's parent as well as its local
  // position.
  TransformExtension::CopyDataFromTrans(a1_->transform(), b_->transform());
  EXPECT_EQ(a1_->parent(), root_.get());
  EXPECT_EQ(TransformExtension::GetLocalPosition(t), Vector3(1, 1, 1));

  // An absent component changes nothing and reads as zero.
  Transform* none = nullptr;
  EXPECT_EQ(TransformExtension::SetLocalPosition(none, 1, 2, 3), nullptr);
  EXPECT_EQ(TransformExtension::GetPosition(none), Vector3(0, 0, 0));
}

TEST_F(NodeExtensionTest, RectSetters) {
  auto ui = Node::CreateUI("panel");
  auto* rt = ui->rectTransform();
  ASSERT_NE(rt, nullptr);
  fw::RectTransformExtension::AnchorPosX(rt, 5);
  fw::RectTransformExtension::AnchorPosY(rt, 6);
  EXPECT_EQ(rt->anchoredPosition(), host::Vector2(5, 6));
  fw::RectTransformExtension::SetSizeWidth(rt, 200);
  fw::RectTransformExtension::SetSizeHeight(rt, 50);
  EXPECT_EQ(rt->sizeDelta(), host::Vector2(200, 50));
  EXPECT_EQ(fw::RectTransformExtension::GetWorldSize(rt), host::Vector2(200, 50));
  // The right inset is stored negated, so 10 becomes -10 in offsetMax, while the left inset goes
  // into offsetMin with its sign unchanged.
  fw::RectTransformExtension::SetRight(rt, 10);
  EXPECT_EQ(rt->offsetMax().x, -10);
  fw::RectTransformExtension::SetLeft(rt, -3);
  EXPECT_EQ(rt->offsetMin().x, -3);
  // With the panel as its own root, the result must be its own centre. The two offsets have just
  // resized it, so the expected value is read from the rect.
  auto centre = fw::RectTransformExtension::GetPosInRootTrans(rt, rt);
  EXPECT_NEAR(centre.x, rt->rect().center().x, 1e-4f);
}

}  // namespace

namespace {

TEST_F(NodeExtensionTest, DemonstrationsRunCleanly) {
  std::vector<std::string> console;
  // The sink writes into the local console vector, so the previous one must be put back before
  // this test returns. That is why it is restored ahead of the ASSERT checks, which leave the
  // function on failure.
  auto previous = host::Debug::SetSink([&](host::LogType, std::string_view text) { console.emplace_back(text); });
  fw::ColorExtension::Example();
  fw::GameObjectExtension::Example();
  fw::ObjectExtension::Example();
  fw::BehaviourExtension::Example();
  fw::TransformExtension::Example();
  // 90 frames of 1/60 s make 1.5 s of running time.
  host::Application::RunFrames(90, 1 / 60.0f);  // past the one-second delayed destroys
  host::Debug::SetSink(previous);
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console[0], "RGBA(0.773, 0.337, 0.235, 1.000)");
  // The count is asserted before index 5 is read, since a shorter log would put that index out of
  // range.
  ASSERT_EQ(console.size(), 6u);
  EXPECT_EQ(console[1], "ExtensionExample(Clone)");
  EXPECT_EQ(console[5], "ExtensionExample");
  EXPECT_NE(host::Node::FindGlobal("TestObj"), nullptr);  // named, never destroyed
  EXPECT_NE(host::Node::FindGlobal("BehaviourExtensionExample"), nullptr);
}

}  // namespace
