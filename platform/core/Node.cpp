// Nodes, components, handles and the object functions (destroy, instantiate, keep-alive, layers).

#include "platform/core/Node.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <typeinfo>

#include <cxxabi.h>

#include "platform/core/Application.h"
#include "platform/core/Runtime.h"

namespace host {

// Nodes and components draw from this one counter, so a node and a component do not share an id.
// The first id is 1.
int NextInstanceId() {
  static int next = 0;
  return ++next;
}

// ----------------------------------------------------------------------------------- Component
Component::~Component() = default;

// rawNode_ is handed out only while the weak pointer shows the node's memory is still there; a
// component held by an outside shared_ptr can outlive its node.
Node* Component::node() const { return node_.expired() ? nullptr : rawNode_; }

Transform* Component::transform() const {
  Node* n = node();
  return n != nullptr ? n->transform() : nullptr;
}

const std::string& Component::name() const {
  static const std::string kEmpty;
  Node* n = node();
  return n != nullptr ? n->name() : kEmpty;
}

// A component that was never attached has no node and so also counts as destroyed.
bool Component::IsDestroyed() const {
  if (destroyRequested_) return true;
  Node* n = node();
  return n == nullptr || n->IsDestroyed();
}

// The flag is stored even when no hook may run yet, for instance before Awake or under an inactive
// node. enableCalled_ keeps OnEnable and OnDisable in strict alternation.
void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  Node* n = node();
  if (n == nullptr || destroyRequested_ || !awoken_ || !n->activeInHierarchy()) return;
  if (value && !enableCalled_) {
    // Set before the hook runs, so an OnEnable that calls SetEnabled(false) still gets its
    // matching OnDisable.
    enableCalled_ = true;
    Runtime::Guard("OnEnable", [this] { OnEnable(); });
  } else if (!value && enableCalled_) {
    enableCalled_ = false;
    Runtime::Guard("OnDisable", [this] { OnDisable(); });
  }
}

bool Component::isActiveAndEnabled() const {
  Node* n = node();
  return enabled_ && !destroyRequested_ && n != nullptr && n->activeInHierarchy();
}

std::shared_ptr<Component> Component::Clone() const {
  Node* n = node();
  throw NodeError("Cannot clone component of unknown kind '" + TypeName() + "' on node '" +
                  (n != nullptr ? n->GetPath() : std::string("?")) + "'");
}

// typeid on a polymorphic object gives the most derived type. The demangled text is allocated with
// malloc, hence the free; when demangling fails the mangled name is returned instead.
std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return out;
}

Coroutine Component::StartCoroutine(std::shared_ptr<IEnumerator> routine) {
  return Runtime::Get().Start(this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& coroutine) {
  if (!coroutine) return;
  auto& state = *coroutine.state();
  // A handle to a coroutine owned by another component is ignored, as is one whose owner is gone.
  if (state.owner.lock().get() != this) return;
  Runtime::Get().Stop(state);
}

// Finds the coroutine by the identity of its root routine. The loop walks the runtime's own list,
// so it relies on Stop leaving that list's entries in place.
void Component::StopCoroutine(const std::shared_ptr<IEnumerator>& routine) {
  if (!routine) return;
  for (const auto& s : Runtime::Get().coroutines) {
    if (s->running && s->root == routine && s->owner.lock().get() == this) Runtime::Get().Stop(*s);
  }
}

void Component::StopAllCoroutines() { Runtime::Get().StopOwnedBy(this); }

// ---------------------------------------------------------------------------------------- Node
Node::Node(PrivateTag, std::string name, bool /*rect*/) : name_(std::move(name)) {}

Node::~Node() = default;

std::shared_ptr<Node> Node::Create(std::string name) {
  auto n = std::make_shared<Node>(PrivateTag{}, std::move(name), false);
  // Attach needs weak_from_this, which works only once a shared_ptr owns the node, so the
  // transform is added here and not in the constructor. It is in place before the node enters a
  // scene.
  n->Attach(std::make_shared<Transform>());
  Runtime& rt = Runtime::Get();
  rt.AddRoot(*rt.SceneForNewRoots(), n);
  return n;
}

std::shared_ptr<Node> Node::CreateUI(std::string name) {
  auto n = std::make_shared<Node>(PrivateTag{}, std::move(name), true);
  n->Attach(std::make_shared<RectTransform>());
  Runtime& rt = Runtime::Get();
  rt.AddRoot(*rt.SceneForNewRoots(), n);
  return n;
}

std::shared_ptr<Node> Node::Create(std::string name, Node* parent, bool rect) {
  if (parent == nullptr) return rect ? CreateUI(std::move(name)) : Create(std::move(name));
  if (parent->gone_)
    throw NodeError("Cannot create node '" + name + "' under destroyed node '" + parent->name_ + "'");
  auto n = std::make_shared<Node>(PrivateTag{}, std::move(name), rect);
  if (rect) {
    n->Attach(std::make_shared<RectTransform>());
  } else {
    n->Attach(std::make_shared<Transform>());
  }
  n->parent_ = parent;
  parent->children_.push_back(n);
  // The layer is copied once at creation; later changes to the parent's layer do not reach the
  // child.
  n->layer_ = parent->layer_;
  return n;
}

// Every node up to the root must have its own flag set, and the root must belong to a scene. A
// detached tree has sceneId_ 0 at its root and is therefore inactive, which keeps a clone asleep
// while it is being built.
bool Node::activeInHierarchy() const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (!n->activeSelf_) return false;
    if (n->parent_ == nullptr) return n->sceneId_ != 0;
  }
  return false;
}

// Compares the effective state before and after the flag changes, so hooks are triggered only on a
// real transition. Under an inactive parent only the flag changes.
void Node::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool was = activeInHierarchy();
  activeSelf_ = value;
  bool now = activeInHierarchy();
  if (!was && now) Runtime::Get().Activate(this);
  if (was && !now) Runtime::Get().Deactivate(this);
}

RectTransform* Node::rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }

HostScene Node::scene() const {
  SceneData* s = Runtime::Get().SceneOf(this);
  return HostScene(s != nullptr ? s->handle : 0);
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_ != nullptr) n = n->parent_;
  return n;
}

Node* Node::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    throw NodeError("Child index " + std::to_string(index) + " is out of range for node '" + GetPath() +
                    "' with " + std::to_string(childCount()) + " children");
  }
  return children_[static_cast<std::size_t>(index)].get();
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n != nullptr; n = n->parent_) {
    if (n == ancestor) return true;
  }
  return false;
}

// All checks come before the first change, so a NodeError leaves the tree as it was. After that
// the order is: sample state and pose, unlink, link, restore the pose, then wake or put to sleep.
void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (destroyRequested_) {
    throw NodeError("Cannot re-parent node '" + name_ +
                    "': it is being destroyed; re-parent it before Destroy, or Instantiate a copy");
  }
  if (parent == parent_) return;
  if (parent != nullptr) {
    if (parent->gone_) {
      throw NodeError("Cannot re-parent node '" + name_ + "' under destroyed node '" + parent->name_ + "'");
    }
    // IsChildOf also answers true for the node itself, so this one test rejects both
    // self-parenting and cycles.
    if (parent->IsChildOf(this)) {
      throw NodeError("Cannot make node '" + name_ + "' a child of itself or of its descendant '" +
                      parent->name_ + "'");
    }
  }
  Runtime& rt = Runtime::Get();
  bool was = activeInHierarchy();
  Vector3 pos, scale;
  Quaternion rot;
  // The world pose depends on the old parent, so it has to be read before the node is unlinked.
  if (worldPositionStays) {
    pos = transform_->position();
    rot = transform_->rotation();
    scale = transform_->lossyScale();
  }
  SceneData* oldScene = rt.SceneOf(this);
  // Holds a share of this node while it is in no list; erasing the parent's entry could otherwise
  // free it in the middle of the call.
  std::shared_ptr<Node> self;
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    self = *it;
    siblings.erase(it);
  } else {
    self = rt.RemoveRoot(this);
  }
  if (parent != nullptr) {
    parent_ = parent;
    // Only roots carry a scene id; a child finds its scene through its root.
    sceneId_ = 0;
    parent->children_.push_back(self);
  } else {
    parent_ = nullptr;
    // A node that loses its parent becomes a root of the scene it was already in. The scene for
    // new roots is used only when it was in none.
    rt.AddRoot(oldScene != nullptr ? *oldScene : *rt.SceneForNewRoots(), self);
  }
  if (worldPositionStays) {
    transform_->SetPosition(pos);
    transform_->SetRotation(rot);
    // The local scale is worked out per axis from the world scale: world 2 under a parent of 4
    // becomes 0.5. Where the parent's axis is 0 the world value is taken undivided, which avoids a
    // division by zero.
    Vector3 parentScale = parent != nullptr ? parent->transform_->lossyScale() : Vector3::one();
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    transform_->SetLocalScale(
        {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y), safeDiv(scale.z, parentScale.z)});
  }
  // Moving between two active parents leaves both values true, so neither Activate nor Deactivate
  // is called.
  bool now = activeInHierarchy();
  if (!was && now) rt.Activate(this);
  if (was && !now) rt.Deactivate(this);
}

// Roots are ordered by their scene's root list, children by their parent's. A node in neither list
// gets 0, the same answer as a first sibling.
int Node::GetSiblingIndex() const {
  const std::vector<std::shared_ptr<Node>>* list = nullptr;
  if (parent_ != nullptr) {
    list = &parent_->children_;
  } else if (SceneData* s = Runtime::Get().SceneOf(this)) {
    list = &s->roots;
  }
  if (list == nullptr) return 0;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

// The index is the position after the node has been taken out. With A, B, C, moving A to 1 leaves
// B, C and then gives B, A, C; an index of 9 is clamped to 2 and puts A last.
void Node::SetSiblingIndex(int index) {
  std::vector<std::shared_ptr<Node>>* list = nullptr;
  if (parent_ != nullptr) {
    list = &parent_->children_;
  } else if (SceneData* s = Runtime::Get().SceneOf(this)) {
    list = &s->roots;
  }
  if (list == nullptr || list->empty()) return;
  auto it = std::find_if(list->begin(), list->end(), [this](const auto& c) { return c.get() == this; });
  if (it == list->end()) return;
  // Keeps the node alive between the erase and the insert.
  std::shared_ptr<Node> self = *it;
  list->erase(it);
  int clamped = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + clamped, std::move(self));
  // Raises the transform's version although no local value changed, so code that watches the
  // version notices the new order.
  transform_->Touch();
}

// Any index beyond the list is clamped to its end, so a very large one means last.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Walks one name per level and takes the first child that matches, without going back: with two
// children "a" of which only the second has "b", "a/b" gives nullptr. Empty parts are skipped, so
// "/a//b" equals "a/b", and an empty path gives this node.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (const auto& c : cur->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (next == nullptr) return nullptr;
    cur = next;
  }
  return const_cast<Node*>(cur);
}

Node& Node::FindOrThrow(std::string_view path) const {
  Node* n = Find(path);
  if (n == nullptr)
    throw NodeError("Node path '" + std::string(path) + "' not found under '" + GetPath() + "'");
  return *n;
}

namespace {

// Depth-first, parent before children. An inactive node ends the search of its branch, since
// nothing below it can be active.
Node* FindActiveByName(Node* n, std::string_view name) {
  if (!n->activeInHierarchy()) return nullptr;
  if (n->name() == name && !n->IsDestroyed()) return n;
  for (const auto& c : n->children()) {
    if (Node* f = FindActiveByName(c.get(), name)) return f;
  }
  return nullptr;
}

}  // namespace

// Searches loaded scenes in list order, then the scene that survives loads. With a slash the first
// part must name a root: "/Root/a/b" splits into "Root" and "a/b". Without one, every active node
// is a candidate, not just roots.
Node* Node::FindGlobal(std::string_view nameOrPath) {
  Runtime& rt = Runtime::Get();
  std::vector<SceneData*> all;
  for (auto& s : rt.scenes) {
    if (s->loaded) all.push_back(s.get());
  }
  if (rt.dontDestroy) all.push_back(rt.dontDestroy.get());
  if (nameOrPath.find('/') != std::string_view::npos) {
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    std::size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    // "/Root" has no slash left once the first is dropped, so the rest is empty and Find returns
    // the root itself.
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (SceneData* s : all) {
      for (const auto& r : s->roots) {
        // Roots may share a name, so a failed path in one does not end the search.
        if (r->name() != rootName) continue;
        Node* f = r->Find(rest);
        if (f != nullptr && f->activeInHierarchy() && !f->IsDestroyed()) return f;
      }
    }
    return nullptr;
  }
  for (SceneData* s : all) {
    for (const auto& r : s->roots) {
      if (Node* f = FindActiveByName(r.get(), nameOrPath)) return f;
    }
  }
  return nullptr;
}

std::string Node::GetPath() const {
  std::string path = name_;
  for (const Node* n = parent_; n != nullptr; n = n->parent_) path = n->name_ + "/" + path;
  return path;
}

// A transform goes to slot 0 and returns early, without being registered or awakened. Any other
// component is appended and registered, and gets Awake and OnEnable right here if the node is
// already active.
void Node::Attach(std::shared_ptr<Component> component) {
  if (gone_) {
    throw NodeError("Cannot add component '" + component->TypeName() + "' to destroyed node '" + name_ + "'");
  }
  auto* asTransform = dynamic_cast<Transform*>(component.get());
  if (asTransform != nullptr) {
    if (transform_ != nullptr) {
      auto* asRect = dynamic_cast<RectTransform*>(component.get());
      // The only replacement allowed is a plain transform by a rect transform; a second plain one,
      // or a second rect one, is refused.
      if (asRect == nullptr || rectTransform() != nullptr) {
        throw NodeError("Node '" + name_ + "' already has a " + transform_->TypeName());
      }
      // A plain transform gives way to a rect transform, keeping its pose.
      asRect->SetLocalScale(transform_->localScale());
      asRect->SetLocalRotation(transform_->localRotation());
      // The node link must be set before SetLocalPosition, because a rect transform's local
      // position depends on the parent's rectangle, which is reached through the node.
      component->node_ = weak_from_this();
      component->rawNode_ = this;
      asRect->SetLocalPosition(transform_->localPosition());
      // This gives up the node's share of the old transform, so raw Transform pointers taken
      // before the swap may no longer be valid.
      components_[0] = component;
      transform_ = asRect;
      return;
    }
    component->node_ = weak_from_this();
    component->rawNode_ = this;
    // Slot 0 is reserved for the transform; CloneTree relies on this when it starts its component
    // loop at 1.
    components_.insert(components_.begin(), component);
    transform_ = asTransform;
    return;
  }
  component->node_ = weak_from_this();
  component->rawNode_ = this;
  components_.push_back(component);
  Runtime& rt = Runtime::Get();
  rt.Register(component);
  if (activeInHierarchy()) {
    rt.Awaken(component.get());
    // The state is checked afresh because code run by Awaken may have disabled or destroyed the
    // component or deactivated the node. enableCalled_ prevents a second OnEnable.
    if (component->enabled_ && !component->enableCalled_ && !component->destroyRequested_ &&
        activeInHierarchy()) {
      component->enableCalled_ = true;
      Runtime::Guard("OnEnable", [&] { component->OnEnable(); });
    }
  }
}

void Node::DestroyComponentLater(Component* c) { Destroy(c); }

// ------------------------------------------------------------------------------------- handles
NodeRef::NodeRef(Node* node) {
  if (node != nullptr) node_ = node->shared();
}

bool NodeRef::IsAlive() const {
  auto n = node_.lock();
  return n && !n->IsDestroyed();
}

// A node outside the cloned tree maps to itself, so references to it stay as they were; nullptr
// stays nullptr.
Node* CloneMap::Map(Node* original) const {
  auto it = nodes_.find(original);
  return it == nodes_.end() ? original : it->second;
}

// ---------------------------------------------------------------------------- object functions
bool IsAlive(const Node* node) { return node != nullptr && !node->IsDestroyed(); }
bool IsAlive(const Component* component) { return component != nullptr && !component->IsDestroyed(); }

void Destroy(Node* node, float delaySeconds) {
  if (node == nullptr) return;
  Runtime::Get().RequestDestroy(node, delaySeconds);
}

void Destroy(Component* component, float delaySeconds) {
  if (component == nullptr) return;
  // The cast matches RectTransform as well, since it derives from Transform.
  if (dynamic_cast<Transform*>(component) != nullptr) {
    throw NodeError("Cannot destroy the Transform of node '" + component->name() +
                    "'; destroy the node instead");
  }
  Runtime::Get().RequestDestroy(component, delaySeconds);
}

void DestroyImmediate(Node* node) {
  // Tests gone_ rather than destroyRequested_, so a node already waiting for the end of the frame
  // can still be finished now.
  if (node == nullptr || node->gone_) return;
  Runtime::Get().FinalizeNode(node->shared());
}

// Unlike Node::Create, this adds the node to no scene. Its sceneId_ stays 0, so components
// attached to it are not awakened.
std::shared_ptr<Node> Runtime::CreateDetached(std::string name, bool rect) {
  auto n = std::make_shared<Node>(Node::PrivateTag{}, std::move(name), rect);
  if (rect) {
    n->Attach(std::make_shared<RectTransform>());
  } else {
    n->Attach(std::make_shared<Transform>());
  }
  return n;
}

// Builds the copy top-down: node fields, transform, components, then children by recursion. Each
// pair of original and copy goes into the map, and cloned collects the components whose references
// must be adjusted once the whole tree exists.
std::shared_ptr<Node> Runtime::CloneTree(const Node& original, CloneMap& map,
                                         std::vector<Component*>& cloned) {
  auto copy = CreateDetached(original.name_, original.rectTransform() != nullptr);
  copy->layer_ = original.layer_;
  copy->tag_ = original.tag_;
  copy->hideFlags_ = original.hideFlags_;
  // Written directly and not through SetActive, which would compare states and might call the
  // runtime.
  copy->activeSelf_ = original.activeSelf_;
  map.AddNode(&original, copy.get());
  Transform* from = original.transform_;
  Transform* to = copy->transform_;
  // A rect transform stores anchors and an anchored position, from which its local position
  // follows; a plain one stores the local position itself. So each kind has its own fields to
  // copy.
  if (auto* rf = dynamic_cast<RectTransform*>(from)) {
    auto* rto = static_cast<RectTransform*>(to);
    rto->anchorMin_ = rf->anchorMin_;
    rto->anchorMax_ = rf->anchorMax_;
    rto->pivot_ = rf->pivot_;
    rto->sizeDelta_ = rf->sizeDelta_;
    rto->anchoredPosition_ = rf->anchoredPosition_;
    rto->z_ = rf->z_;
  } else {
    to->localPosition_ = from->localPosition_;
  }
  to->localRotation_ = from->localRotation_;
  to->localScale_ = from->localScale_;
  to->Touch();
  map.AddComponent(from, to);
  for (std::size_t i = 1; i < original.components_.size(); ++i) {
    const auto& c = original.components_[i];
    // Components and children with a pending destroy are left out of the copy.
    if (c->IsDestroyed()) continue;
    std::shared_ptr<Component> cc = c->Clone();
    if (!cc)
      throw NodeError("Component '" + c->TypeName() + "' on node '" + original.GetPath() + "' gave no clone");
    // The raw pointers are recorded before the shared_ptr is moved into Attach; the copy then owns
    // the component and keeps them valid.
    map.AddComponent(c.get(), cc.get());
    cloned.push_back(cc.get());
    copy->Attach(std::move(cc));
  }
  for (const auto& child : original.children_) {
    if (child->IsDestroyed()) continue;
    auto cc = CloneTree(*child, map, cloned);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

// Clones detached, adjusts references, places the copy, and wakes it last, so Awake already sees
// references into the new tree and the final parent.
std::shared_ptr<Node> Instantiate(const Node& original, Node* parent, bool worldPositionStays) {
  if (original.IsDestroyed()) throw NodeError("Cannot instantiate destroyed node '" + original.name() + "'");
  if (parent != nullptr && parent->IsDestroyed()) {
    throw NodeError("Cannot instantiate '" + original.name() + "' under destroyed node '" + parent->name() +
                    "'");
  }
  CloneMap map;
  std::vector<Component*> cloned;
  // The copy is built detached, so a failure leaves nothing in the tree and wakes nothing.
  std::shared_ptr<Node> copy = Runtime::CloneTree(original, map, cloned);
  copy->SetName(original.name() + "(Clone)");
  // Runs only after the full tree is cloned, because a component may point to a node that is
  // copied later than itself.
  for (Component* c : cloned) {
    Runtime::Guard("RemapReferences", [&] { c->RemapReferences(map); });
  }
  Vector3 worldPos = original.transform()->position();
  Quaternion worldRot = original.transform()->rotation();
  Runtime& rt = Runtime::Get();
  // The copy is linked by hand because it is in no root list yet, from which SetParent would first
  // remove it.
  if (parent != nullptr) {
    copy->parent_ = parent;
    parent->children_.push_back(copy);
    if (worldPositionStays) {
      copy->transform()->SetPosition(worldPos);
      copy->transform()->SetRotation(worldRot);
    }
  } else {
    // Without a parent the copy takes the original's world position and rotation whatever
    // worldPositionStays says. Scale stays local: an original with scale 2 under a parent of 3
    // gives a root of scale 2, not 6.
    rt.AddRoot(*rt.SceneForNewRoots(), copy);
    copy->transform()->SetPosition(worldPos);
    copy->transform()->SetRotation(worldRot);
  }
  if (copy->activeInHierarchy()) rt.Activate(copy.get());
  return copy;
}

// Position and rotation are in world space, even when a parent is given.
std::shared_ptr<Node> Instantiate(const Node& original, const Vector3& position, const Quaternion& rotation,
                                  Node* parent) {
  auto copy = Instantiate(original, parent, false);
  copy->transform()->SetPosition(position);
  copy->transform()->SetRotation(rotation);
  return copy;
}

void DontDestroyOnLoad(Node* node) {
  if (node == nullptr || node->IsDestroyed()) return;
  Runtime& rt = Runtime::Get();
  Node* root = node->root();
  SceneData& keep = rt.DontDestroyScene();
  if (rt.SceneOf(root) == &keep) return;
  std::shared_ptr<Node> self = rt.RemoveRoot(root);
  // The pointer is empty when the root was in no scene's list; the tree is then left alone.
  if (self) rt.AddRoot(keep, std::move(self));
}

namespace {

// Built on first use and shared by the three layer functions. Slots not named here hold empty
// strings.
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Paint";
    return n;
  }();
  return names;
}

}  // namespace

int NameToLayer(std::string_view name) {
  // Unnamed slots are empty strings, so without this test an empty name would match slot 3.
  if (name.empty()) return -1;
  auto& names = LayerNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names are not checked for duplicates when set; the lowest layer with the name wins.
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// An empty result means either an unnamed layer or a number outside 0..31; unlike SetLayerName,
// this does not raise an error.
std::string LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return LayerNames()[static_cast<std::size_t>(layer)];
}

void SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) throw NodeError("Layer " + std::to_string(layer) + " is outside 0..31");
  LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

}  // namespace host
