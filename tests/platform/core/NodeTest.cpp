/*
 * Exercises the node tree: hierarchy, transforms, component lifecycle, destruction, cloning and
 * scenes. HostTest supplies the running host, and Recorder components write their hooks into a
 * Journal, so whole sequences of calls can be compared. Creation and activation act at once, while
 * Start, the updates and the hooks of an ordinary Destroy wait for a frame, which is why the tests
 * check both before and after Frame or RunFrames. Several tests hold nodes by shared pointer past
 * their destruction in order to look at what is left of them.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "tests/platform/core/HostFixture.h"

namespace host {
namespace {

using testing_host::HostTest;
using testing_host::Recorder;
using Journal = std::vector<std::string>;

::testing::AssertionResult Near(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
  if ((got - want).magnitude() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

class NodeTest : public HostTest {};

TEST_F(NodeTest, HierarchyPathsSiblingsAndErrors) {
  auto root = Node::Create("Root");
  // The shared pointer returned by Create is dropped here, and the raw pointer stays usable
  // because the parent keeps its children alive. The tree is Root with a and a2, b under a, and c
  // under b.
  Node* a = Node::Create("a", root.get()).get();
  Node* b = Node::Create("b", a).get();
  Node::Create("c", b);
  Node* a2 = Node::Create("a2", root.get()).get();
  b->SetActive(false);

  EXPECT_EQ(root->Find("a/b/c")->GetPath(), "Root/a/b/c");  // inactive nodes are found by path
  // An empty path means the node itself. A missing path gives null from Find, while FindOrThrow
  // reports the full path and the node it started from.
  EXPECT_EQ(root->Find(""), root.get());
  EXPECT_EQ(root->Find("a/x"), nullptr);
  try {
    root->FindOrThrow("a/x/c");
    FAIL() << "missing path accepted";
  } catch (const NodeError& e) {
    EXPECT_STREQ(e.what(), "Node path 'a/x/c' not found under 'Root'");
  }
  EXPECT_THROW(root->GetChild(5), NodeError);

  // A bare name is searched for through the active nodes; a leading slash makes it a path from a
  // root. c is active itself but is skipped because its parent b is not.
  EXPECT_EQ(Node::FindGlobal("a2"), a2);
  EXPECT_EQ(Node::FindGlobal("c"), nullptr) << "global find skips inactive nodes";
  EXPECT_EQ(Node::FindGlobal("/Root/a2"), a2);

  a2->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), a2);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  // An index past the end is clamped to the last place, here 1 of two children.
  a2->SetSiblingIndex(99);
  EXPECT_EQ(a2->GetSiblingIndex(), 1);

  EXPECT_THROW(a->SetParent(b), NodeError) << "a node cannot go under its own descendant";
  EXPECT_TRUE(b->IsChildOf(root.get()));
  // The two flags differ: b is switched off, and c below it keeps its own activeSelf, ready for
  // when b comes back.
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_TRUE(b->Find("c")->activeSelf());
}

TEST_F(NodeTest, SetParentKeepsWorldOrLocalPose) {
  auto parent = Node::Create("P");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 2, 2});
  struct Case {
    bool stays;
    Vector3 wantWorld;
    Vector3 wantLocal;
  };
  const Case cases[] = {
      {true, {1, 0, 0}, {0, 4.5f, 0}},  // world (1,0,0) kept: local is (1-10)/2 rotated back
      {false, {10, 2, 0}, {1, 0, 0}},   // local (1,0,0) kept: scaled by 2, turned to +y
  };
  // A fresh child for each case, since SetParent with stays rewrites the local pose. Keeping the
  // world offset of -9 under a scale of 2 gives -4.5 along x, which turned back by 90 degrees is
  // (0, 4.5). A world scale of 1 is kept in the same way.
  for (const auto& c : cases) {
    auto child = Node::Create("C");
    child->transform()->SetPosition({1, 0, 0});
    child->SetParent(parent.get(), c.stays);
    EXPECT_TRUE(Near(child->transform()->position(), c.wantWorld)) << "stays=" << c.stays;
    EXPECT_TRUE(Near(child->transform()->localPosition(), c.wantLocal)) << "stays=" << c.stays;
    Vector3 wantScale = c.stays ? Vector3(1, 1, 1) : Vector3(2, 2, 2);
    EXPECT_TRUE(Near(child->transform()->lossyScale(), wantScale)) << "stays=" << c.stays;
    Vector3 wantEuler = c.stays ? Vector3(0, 0, 0) : Vector3(0, 0, 90);
    EXPECT_TRUE(Near(child->transform()->eulerAngles(), wantEuler, 1e-3f)) << "stays=" << c.stays;
  }
  // Directions are only rotated, vectors are rotated and scaled, and points also take the
  // position. The point case checks that the inverse undoes all three.
  Transform* t = parent->transform();
  EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint({3, -1, 2})), {3, -1, 2}));
  EXPECT_TRUE(Near(t->TransformDirection({1, 0, 0}), {0, 1, 0}));
  EXPECT_TRUE(Near(t->TransformVector({1, 0, 0}), {0, 2, 0}));
}

// World poses are read before each change so that the cache is filled; otherwise a forgotten
// invalidation would go unnoticed.
TEST_F(NodeTest, CachedWorldPoseFollowsEveryAncestorChange) {
  auto a = Node::Create("A");
  auto b = Node::Create("B", a.get());
  auto c = Node::Create("C", b.get());
  c->transform()->SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(Near(c->transform()->position(), {1, 0, 0}));
  // The stamp lets a caller detect a changed world pose without comparing matrices. Reading it
  // must not alter it.
  std::uint64_t stamp = c->transform()->worldStamp();
  EXPECT_EQ(c->transform()->worldStamp(), stamp) << "no change, no new stamp";

  // The change is two levels above c, so it has to reach grandchildren and not just direct
  // children.
  a->transform()->SetLocalPosition({0, 5, 0});
  EXPECT_TRUE(Near(c->transform()->position(), {1, 5, 0}));
  EXPECT_NE(c->transform()->worldStamp(), stamp);
  // c sits at local x = 1 under b, so a scale of 3 moves it to 3, while the 5 in y still comes
  // from a.
  b->transform()->SetLocalScale({3, 3, 3});
  EXPECT_TRUE(Near(c->transform()->position(), {3, 5, 0}));
  EXPECT_TRUE(Near(c->transform()->InverseTransformPoint({3, 5, 0}), {0, 0, 0}));
  auto d = Node::Create("D");
  d->transform()->SetPosition({-10, 0, 0});
  // Without keeping the world pose, b retains its local zero position and its scale of 3. c lands
  // at -10 + 3 = -7, and the 5 from the old ancestor a is gone.
  b->SetParent(d.get(), false);
  EXPECT_TRUE(Near(c->transform()->position(), {-7, 0, 0}));

  // Rect children follow a grandparent's resize through their parent's stretched rectangle.
  auto canvas = Node::CreateUI("Canvas");
  canvas->rectTransform()->SetSizeDelta({100, 100});
  // Anchors at 0 and 1 with a zero size delta make Mid fill its parent. Corner is pinned to Mid's
  // upper right, so widening the canvas from 100 to 300 moves it from x = 50 to 150 though neither
  // node in between was touched.
  auto mid = Node::Create("Mid", canvas.get(), true);
  mid->rectTransform()->SetAnchorMin({0, 0});
  mid->rectTransform()->SetAnchorMax({1, 1});
  mid->rectTransform()->SetSizeDelta({0, 0});
  auto corner = Node::Create("Corner", mid.get(), true);
  corner->rectTransform()->SetAnchorMin({1, 1});
  corner->rectTransform()->SetAnchorMax({1, 1});
  EXPECT_TRUE(Near(corner->transform()->position(), {50, 50, 0}));
  canvas->rectTransform()->SetSizeDelta({300, 100});
  EXPECT_TRUE(Near(corner->transform()->position(), {150, 50, 0}));
}

TEST_F(NodeTest, RectTransformAnchorsOffsetsAndCorners) {
  auto canvas = Node::CreateUI("Canvas");
  auto* crt = canvas->rectTransform();
  crt->SetSizeDelta({400, 200});

  auto panel = Node::Create("Panel", canvas.get(), true);
  auto* rt = panel->rectTransform();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  // The edges are -200 + 10 = -190 and 200 - 30 = 170 across, -100 + 20 = -80 and 100 - 40 = 60
  // up, giving 360 x 140 around a central pivot. The size delta is offsetMax - offsetMin, and the
  // anchored position is their midpoint: (10 - 30) / 2 = -10.
  EXPECT_EQ(rt->rect(), Rect(-180, -70, 360, 140));
  EXPECT_EQ(rt->sizeDelta(), Vector2(-40, -60));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-10, -10));
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));

  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  EXPECT_TRUE(Near(corners[0], {-190, -80, 0}));  // canvas spans -200..200 x -100..100
  EXPECT_TRUE(Near(corners[2], {170, 60, 0}));

  // A stretched child follows its parent's resize; a point-anchored one keeps its size.
  crt->SetSizeDelta({800, 200});
  // The offsets stay fixed while the parent grows, so the width is 800 - 40 = 760.
  EXPECT_FLOAT_EQ(rt->rect().width, 760.0f);
  auto icon = Node::Create("Icon", panel.get(), true);
  auto* irt = icon->rectTransform();
  irt->SetAnchorMin({1, 1});
  irt->SetAnchorMax({1, 1});
  irt->SetAnchoredPosition({-5, -5});
  // The anchor is the panel's upper right corner, at (760 / 2, 140 / 2) = (380, 70) from its
  // centre, and the anchored position is added to that.
  EXPECT_TRUE(Near(irt->localPosition(), {380 - 5, 70 - 5, 0}));
  irt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
  EXPECT_FLOAT_EQ(irt->rect().width, 50.0f);
  // Setting the local position updates the anchored one: the centre lies (-380, -70) from the
  // corner anchor.
  irt->SetLocalPosition({0, 0, 0});
  EXPECT_EQ(irt->anchoredPosition(), Vector2(-380, -70));

  // Adding a RectTransform to a plain node replaces its transform and keeps the pose.
  auto plain = Node::Create("Plain");
  plain->transform()->SetLocalPosition({3, 4, 0});
  // After this call the node's transform is a different object, so a Transform pointer taken
  // earlier must be fetched again. A second plain Transform is refused.
  auto* upgraded = plain->AddComponent<RectTransform>();
  EXPECT_EQ(plain->transform(), upgraded);
  EXPECT_TRUE(Near(upgraded->localPosition(), {3, 4, 0}));
  EXPECT_THROW(plain->AddComponent<Transform>(), NodeError);
}

TEST_F(NodeTest, LifecycleFollowsActivationEnableAndDestroy) {
  Journal j;
  auto n = Node::Create("N");
  // On an active node Awake and OnEnable run inside AddComponent, while Start is held back until
  // the next frame, just ahead of the component's first updates.
  auto* r = n->AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable"}));
  j.clear();
  Frame(0.02f);
  EXPECT_EQ(j, (Journal{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

  // An inactive node wakes its components only once it becomes active.
  j.clear();
  auto off = Node::Create("Off");
  off->SetActive(false);
  off->AddComponent<Recorder>(&j, "o");
  EXPECT_TRUE(j.empty());
  off->SetActive(true);
  EXPECT_EQ(j, (Journal{"o.Awake", "o.OnEnable"}));

  j.clear();
  r->SetEnabled(false);
  // Disabling twice leaves a single OnDisable in the journal, because hooks answer a change of
  // state and not the call.
  r->SetEnabled(false);
  r->SetEnabled(true);
  n->SetActive(false);
  EXPECT_EQ(j, (Journal{"r.OnDisable", "r.OnEnable", "r.OnDisable"}));

  j.clear();
  n->SetActive(true);
  NodeRef handle(n.get());
  ComponentRef<Recorder> cref(r);
  // Marks the node as dead but leaves the hooks for the end of the next frame. The journal
  // therefore still holds just the OnEnable from the reactivation above.
  Destroy(n.get());
  EXPECT_FALSE(handle.IsAlive()) << "a destroy answers at once";
  EXPECT_FALSE(cref.IsAlive());
  EXPECT_EQ(n->GetComponent<Recorder>(), r) << "the component stays reachable until the frame ends";
  EXPECT_EQ(j, (Journal{"r.OnEnable"}));
  j.clear();
  Frame(0.02f);
  // Destroyed this frame: no more Update, and the hooks run at the frame's end.
  EXPECT_EQ(j,
            (Journal{"o.Start", "o.FixedUpdate", "o.Update", "o.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  // n still owns the object, which is now detached, inactive and closed to new components. The one
  // root left in the scene is Off.
  EXPECT_EQ(n->parent(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
  EXPECT_FALSE(n->activeInHierarchy());
  EXPECT_THROW(n->AddComponent<Recorder>(), NodeError);
}

TEST_F(NodeTest, ComponentQueriesAndComponentDestroy) {
  struct Base : Component {};
  struct Derived : Base {};
  auto root = Node::Create("R");
  auto child = Node::Create("C", root.get());
  auto inactive = Node::Create("I", child.get());
  inactive->SetActive(false);
  auto* d = child->AddComponent<Derived>();
  inactive->AddComponent<Derived>();

  // A lookup by base type also finds derived components, but GetComponent looks at the one node
  // alone. The searches through children skip inactive nodes unless asked with true.
  EXPECT_EQ(root->GetComponent<Base>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Base>(), d);
  EXPECT_EQ(root->GetComponentsInChildren<Base>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Base>(true).size(), 2u);
  // The upward search starts at the node itself and finds the component although that node is
  // inactive.
  EXPECT_EQ(inactive->GetComponentInParent<Derived>(), inactive->GetComponent<Derived>());
  EXPECT_EQ(child->GetOrAddComponent<Derived>(), d);

  // A removed component disappears from lookups at once, unlike the components of a destroyed
  // node. Its object lives on until the frame ends, so d can still be asked here.
  EXPECT_TRUE(child->RemoveComponent<Base>());
  EXPECT_FALSE(child->RemoveComponent<Base>()) << "already on its way out";
  EXPECT_EQ(child->GetComponent<Base>(), nullptr);
  EXPECT_TRUE(d->IsDestroyed());
  Frame();
  // What remains is the transform, which cannot be destroyed by itself.
  EXPECT_EQ(child->components().size(), 1u);
  EXPECT_THROW(Destroy(child->transform()), NodeError);
}

TEST_F(NodeTest, DelayedAndNestedDestroys) {
  Journal j;
  auto a = Node::Create("A");
  a->AddComponent<Recorder>(&j, "a");
  auto kid = Node::Create("Kid", a.get());
  kid->AddComponent<Recorder>(&j, "kid");
  NodeRef kidRef(kid.get());
  // Five frames of 0.016 s make 0.08 s, short of the delay; seven make 0.112 s and pass it. The
  // child dies with its parent, and its handle then refuses to lock although kid still holds the
  // object.
  Destroy(a.get(), 0.1f);
  Application::RunFrames(5, 0.016f);
  EXPECT_TRUE(kidRef.IsAlive());
  Application::RunFrames(2, 0.016f);
  EXPECT_FALSE(kidRef.IsAlive());
  EXPECT_FALSE(kidRef.Lock());
  EXPECT_NE(std::find(j.begin(), j.end(), "kid.OnDestroy"), j.end());
  // A node kept alive by someone else is cut off cleanly from its destroyed parent.
  EXPECT_EQ(kid->parent(), nullptr);
  EXPECT_EQ(kid->transform()->position(), Vector3(0, 0, 0));
  Destroy(a.get());  // second destroy: nothing
  Frame();

  // Hooks of a dying node cannot smuggle nodes in or out of its subtree.
  struct Spawner : Component {
    std::shared_ptr<Node> spawned;
    bool refused = false;
    // Runs while the node is being torn down. It adds a child to the dying node and tries to move
    // an existing one out; the first goes through, the second is expected to throw.
    void OnDestroy() override {
      spawned = Node::Create("Late", node());
      try {
        node()->GetChild(0)->SetParent(nullptr);
      } catch (const NodeError&) {
        refused = true;
      }
    }
  };
  auto dying = Node::Create("Dying");
  Node::Create("Inside", dying.get());
  auto* spawner = dying->AddComponent<Spawner>();
  // Shares ownership of the component so that its fields can be read after the node has let go of
  // it.
  auto keepSpawner = std::static_pointer_cast<Spawner>(spawner->shared_from_this());
  Destroy(dying.get());
  Frame();
  EXPECT_TRUE(keepSpawner->refused);
  ASSERT_NE(keepSpawner->spawned, nullptr);
  EXPECT_EQ(keepSpawner->spawned->parent(), nullptr) << "a child made during the hooks is cut off too";
  EXPECT_FALSE(IsAlive(keepSpawner->spawned.get()));
  // Releases the last reference held here to the dead parent. The late child must not be left
  // pointing at it.
  dying.reset();
  EXPECT_EQ(keepSpawner->spawned->parent(), nullptr);

  auto now = Node::Create("Now");
  now->AddComponent<Recorder>(&j, "now");
  j.clear();
  // The hooks run inside this call, with no frame in between. Start is absent because no frame has
  // run since the component was added.
  DestroyImmediate(now.get());
  EXPECT_EQ(j, (Journal{"now.OnDisable", "now.OnDestroy"}));
}

// A component that can be copied. The copy takes over the field values, so target would still
// point into the template if RemapReferences did not pass it through the map. Map gives the
// matching copy for a node inside the cloned tree and hands back a node outside it unchanged.
struct Holder : Cloneable<Holder> {
  Node* target = nullptr;
  int value = 0;
  void RemapReferences(const CloneMap& map) override { target = map.Map(target); }
};

// Deliberately not Cloneable, which makes Instantiate refuse a tree containing it.
struct Opaque : Component {};

TEST_F(NodeTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
  Journal j;
  auto tmpl = Node::Create("Tmpl");
  tmpl->transform()->SetPosition({1, 2, 0});
  auto inner = Node::Create("Inner", tmpl.get());
  inner->SetActive(false);
  inner->SetLayer(NameToLayer("UI"));
  auto* h = tmpl->AddComponent<Holder>();
  h->target = inner.get();
  h->value = 7;
  auto outside = Node::Create("Outside");
  inner->AddComponent<Holder>()->target = outside.get();
  tmpl->AddComponent<Recorder>(&j);

  auto parent = Node::Create("Parent");
  parent->transform()->SetPosition({100, 0, 0});
  // Drops the template's own Awake and OnEnable, so that what the journal gets next comes from the
  // copy, which records into the same journal.
  j.clear();
  auto copy = Instantiate(*tmpl, parent.get());
  EXPECT_EQ(copy->name(), "Tmpl(Clone)");
  EXPECT_EQ(copy->parent(), parent.get());
  // The local position (1, 2, 0) is carried over and not the world one, so under a parent at x =
  // 100 the copy stands at 101.
  EXPECT_TRUE(Near(copy->transform()->position(), {101, 2, 0})) << "local values kept under the parent";
  Node* copyInner = copy->Find("Inner");
  ASSERT_NE(copyInner, nullptr);
  EXPECT_FALSE(copyInner->activeSelf());
  EXPECT_EQ(copyInner->layer(), 5);
  auto* ch = copy->GetComponent<Holder>();
  EXPECT_EQ(ch->value, 7);
  EXPECT_NE(ch->GetInstanceID(), h->GetInstanceID());
  EXPECT_NE(copy->GetInstanceID(), tmpl->GetInstanceID());
  EXPECT_EQ(ch->target, copyInner) << "reference into the tree follows the copy";
  EXPECT_EQ(copyInner->GetComponent<Holder>()->target, outside.get()) << "outside reference kept";
  EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable"}));

  // Without a parent the copy becomes a root, where local and world position agree.
  auto free = Instantiate(*tmpl);
  EXPECT_TRUE(Near(free->transform()->position(), {1, 2, 0}));

  // An uncloneable component refuses the whole copy with its kind named; nothing is added.
  tmpl->Find("Inner")->AddComponent<Opaque>();
  // Taken before the attempt, so that a half-built copy left in the scene would show as an extra
  // root.
  int roots = SceneManager::GetActiveScene().rootCount();
  try {
    Instantiate(*tmpl);
    FAIL() << "uncloneable component accepted";
  } catch (const NodeError& e) {
    EXPECT_NE(std::string(e.what()).find("Opaque"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Tmpl/Inner"), std::string::npos) << e.what();
  }
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), roots);
}

// Counts before it throws, through a pointer to the test's own variable, so a failed Update is
// still counted.
struct Thrower : Component {
  int* updates;
  explicit Thrower(int* u) : updates(u) {}
  void Awake() override { throw std::runtime_error("awake failed"); }
  void Update() override {
    ++*updates;
    throw std::runtime_error("update failed");
  }
};

struct Counter : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(NodeTest, FailingHookIsLoggedAndOthersGoOn) {
  int thrown = 0;
  auto n = Node::Create("N");
  // The exception from Awake is logged and does not reach this caller. The component stays in
  // place and keeps receiving Update, hence three throws in three frames.
  n->AddComponent<Thrower>(&thrown);
  // Shares the node with the failing component, so its full count shows that one throwing hook
  // does not end the update round.
  auto* c = n->AddComponent<Counter>();
  EXPECT_TRUE(Logged("error: Awake: awake failed"));
  Application::RunFrames(3, 0.016f);
  EXPECT_EQ(thrown, 3);
  EXPECT_EQ(c->updates, 3);
  EXPECT_TRUE(Logged("Update: update failed"));
}

TEST_F(NodeTest, LayersAndDontDestroyOnLoad) {
  EXPECT_EQ(NameToLayer("Default"), 0);
  EXPECT_EQ(NameToLayer("Paint"), 8);
  EXPECT_EQ(NameToLayer("Nope"), -1);
  SetLayerName(9, "Extra");
  EXPECT_EQ(LayerToName(9), "Extra");
  EXPECT_THROW(SetLayerName(32, "x"), NodeError);

  // Each loader builds its scene's content when LoadScene is called. The returned pointers are
  // dropped, so the scene alone keeps these nodes alive.
  SceneManager::RegisterScene("One", [](HostScene) { Node::Create("FromOne"); });
  SceneManager::RegisterScene("Two", [](HostScene) { Node::Create("FromTwo"); });
  SceneManager::LoadScene("One");
  auto keep = Node::Create("Keep");
  auto kid = Node::Create("KeepKid", keep.get());
  // Given a child, the call moves the root and everything below it, which is why keep changes
  // scene as well.
  DontDestroyOnLoad(kid.get());  // the whole tree goes
  SceneManager::LoadScene("Two");
  EXPECT_TRUE(IsAlive(keep.get()));
  EXPECT_EQ(keep->scene(), SceneManager::DontDestroyOnLoadScene());
  // No frame has run since LoadScene, so the old scene's nodes are already out of reach when it
  // returns. The global search covers the persistent scene too and still finds KeepKid.
  EXPECT_EQ(Node::FindGlobal("FromOne"), nullptr);
  EXPECT_NE(Node::FindGlobal("FromTwo"), nullptr);
  EXPECT_EQ(Node::FindGlobal("KeepKid"), kid.get());
}

}  // namespace
}  // namespace host
