#pragma once

// The host's node tree: nodes, components, transforms and rect transforms, handles, cloning and
// end-of-frame destruction.
// Sections: Component · Node · Transform · RectTransform · handles · object functions.
//
// Ownership: a root node is owned by its host scene, a child by its parent, a component by its
// node, all through std::shared_ptr. Destroy is logical and deferred: it marks the subtree at
// once (handles and IsDestroyed answer "destroyed"), and at the end of the frame runs the
// disable and destroy hooks and detaches it; memory goes with the last shared_ptr. Raw pointers
// returned here are valid only while the object is in the tree; keep a NodeRef / ComponentRef
// or a shared_ptr across frames.
// Changes are made on the main thread only.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace host {

class Node;
class Transform;
class RectTransform;

// Maps originals to their copies during Instantiate, so cloned components can point into the
// cloned tree instead of the original one. Lives for one Instantiate call.
class CloneMap {
 public:
  Node* Map(Node* original) const;
  template <typename T>
  T* MapComponent(T* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? original : static_cast<T*>(it->second);
  }
  void AddNode(const Node* from, Node* to) { nodes_[from] = to; }
  void AddComponent(const void* from, void* to) { components_[from] = to; }

 private:
  std::unordered_map<const Node*, Node*> nodes_;
  std::unordered_map<const void*, void*> components_;
};

// Raised by misuse of the tree (bad path, uncloneable component, change of a destroyed node).
class NodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int NextInstanceId();

// ----------------------------------------------------------------------------------- Component
// Base of everything that lives on a node. The hooks are driven by the frame loop: Awake once
// when the node is first active, OnEnable / OnDisable when it becomes active and enabled or stops
// being so, Start before its first Update, OnDestroy when the destroy is carried out. An error
// raised by a hook is logged at error level and the loop goes on.
// Owned by its node; a shared_ptr kept elsewhere keeps the memory, which then answers IsDestroyed.
class Component : public std::enable_shared_from_this<Component> {
 public:
  virtual ~Component();

  // The node, or nullptr once the node's memory is gone.
  Node* node() const;
  Transform* transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  // True from the moment Destroy was asked for, on the component or its node.
  bool IsDestroyed() const;

  // Copies this component for Instantiate. The default refuses with an error naming the kind;
  // derive from Cloneable<T> to get a field-wise copy.
  virtual std::shared_ptr<Component> Clone() const;
  // After a clone, points references into the cloned tree.
  virtual void RemapReferences(const CloneMap&) {}
  // A readable kind name for messages.
  virtual std::string TypeName() const;
  // Unique in the process and never reused.
  int GetInstanceID() const { return instanceId_; }

  // Host coroutines owned by this component; they stop when its node is deactivated or destroyed.
  Coroutine StartCoroutine(std::shared_ptr<IEnumerator> routine);
  Coroutine StartCoroutine(Routine routine) { return StartCoroutine(std::move(routine).Share()); }
  void StopCoroutine(const Coroutine& coroutine);
  void StopCoroutine(const std::shared_ptr<IEnumerator>& routine);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Component() = default;
  // A copy starts detached and fresh: only the enabled flag is copied.
  Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class Node;
  friend class Runtime;

  std::weak_ptr<Node> node_;
  Node* rawNode_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable did not yet
  bool destroyRequested_ = false;
  bool destroyed_ = false;  // OnDestroy ran
  int instanceId_ = NextInstanceId();
};

// Gives a component a field-wise Clone through its copy constructor.
template <typename Derived, typename Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::shared_ptr<Component> Clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

// ---------------------------------------------------------------------------------------- Node
// Owned by its parent, or by its scene when it is a root; after its destroy it is out of every
// scene and answers IsDestroyed, while shared_ptrs kept elsewhere keep its memory.
class Node final : public std::enable_shared_from_this<Node> {
  struct PrivateTag {};

 public:
  // A new active root node of the active scene (or of the scene being built).
  static std::shared_ptr<Node> Create(std::string name = "New Game Object");
  // The same with a RectTransform, for UI nodes.
  static std::shared_ptr<Node> CreateUI(std::string name = "New Game Object");
  // A new node under `parent` (keeps its local values).
  static std::shared_ptr<Node> Create(std::string name, Node* parent, bool rect = false);

  Node(PrivateTag, std::string name, bool rect);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int hideFlags() const { return hideFlags_; }
  void SetHideFlags(int flags) { hideFlags_ = flags; }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Unique in the process and never reused.
  int GetInstanceID() const { return instanceId_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  // True from the moment Destroy was asked for (or once this node is no longer in any scene).
  bool IsDestroyed() const { return destroyRequested_; }

  Transform* transform() const { return transform_; }
  // The RectTransform, or nullptr for a plain node.
  RectTransform* rectTransform() const;
  HostScene scene() const;

  // ---- hierarchy
  Node* parent() const { return parent_; }
  Node* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  // Raises NodeError naming the index and the node when out of range.
  Node* GetChild(int index) const;
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  // `worldPositionStays` keeps the world pose; else the local values are kept.
  void SetParent(Node* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Node* ancestor) const;
  // A descendant by a slash-separated path of child names ("a/b/c"), inactive ones included;
  // nullptr when absent.
  Node* Find(std::string_view path) const;
  // The same; raises NodeError naming the path and this node when absent.
  Node& FindOrThrow(std::string_view path) const;
  // The first active node with this name in the loaded scenes; a name with '/' is a path from a
  // root ("/Root/a" or "Root/a"). nullptr when absent.
  static Node* FindGlobal(std::string_view nameOrPath);
  // "Root/a/b".
  std::string GetPath() const;
  std::shared_ptr<Node> shared() { return shared_from_this(); }

  // ---- components
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // The first live component of type T (or derived), or nullptr.
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyRequested_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::shared_ptr<T> GetComponentShared() const {
    for (const auto& c : components_) {
      if (c->destroyRequested_) continue;
      if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroyRequested_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Destroys the first live component of type T at the end of the frame; false when none.
  template <typename T>
  bool RemoveComponent() {
    T* t = GetComponent<T>();
    if (t == nullptr) return false;
    DestroyComponentLater(t);
    return true;
  }
  template <typename T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  // Depth-first, this node first; inactive nodes are skipped unless asked for.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This node, then its ancestors.
  template <typename T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
      if (T* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  friend class Component;
  friend class Transform;
  friend class RectTransform;
  friend class Runtime;
  friend std::shared_ptr<Node> Instantiate(const Node&, Node*, bool);
  friend void DestroyImmediate(Node* node);

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
      if (c->destroyRequested_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::shared_ptr<Component> component);
  static void DestroyComponentLater(Component* c);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  int hideFlags_ = 0;
  int instanceId_ = NextInstanceId();
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  bool gone_ = false;  // the destroy was carried out; the node is out of every scene
  int sceneId_ = 0;    // for roots; children take their root's
  Node* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::shared_ptr<Component>> components_;  // [0] is the transform
};

// ----------------------------------------------------------------------------------- Transform
// Position, rotation and scale relative to the parent; the first component of every node, owned
// by it for the node's whole life. Hierarchy calls are the node's, offered here in the host's style.
class Transform : public Component {
  friend class Runtime;
  friend class Node;

 public:
  Transform() = default;

  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  // The world scale as far as a vector can say it (rotation and skew ignored).
  Vector3 lossyScale() const;

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  // Cached; recomputed only when this transform or an ancestor changed.
  const Matrix4x4& localToWorldMatrix() const;
  const Matrix4x4& worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  // Directions: rotation only. Vectors: rotation and scale.
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);

  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;

  // Bumped on every change of this transform's local values.
  std::uint64_t version() const { return version_; }
  // Changes whenever the world matrix changed (own, ancestor or parent change), so caches of
  // world-space data can tell.
  std::uint64_t worldStamp() const {
    localToWorldMatrix();
    return stamp_;
  }

  std::shared_ptr<Component> Clone() const override;
  std::string TypeName() const override { return "Transform"; }

 protected:
  void Touch() { ++version_; }
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  std::uint64_t version_ = 0;

 private:
  struct WorldCache {
    Matrix4x4 world;
    Matrix4x4 inverse;
    Quaternion rotation;
    Vector3 lossyScale{1, 1, 1};
    std::uint64_t localVersion = ~0ull;
    const Transform* parent = nullptr;
    std::uint64_t parentStamp = 0;
    bool inverseValid = false;
  };
  const WorldCache& World() const;
  mutable WorldCache cache_;
  mutable std::uint64_t stamp_ = 0;
};

// ------------------------------------------------------------------------------- RectTransform
// A transform placed by anchors in its parent's rectangle, for UI nodes. The anchored position is
// stored; the local position follows from it and the parent's rectangle, so a parent's resize
// moves its children as the host's layout does.
class RectTransform final : public Transform {
  friend class Runtime;

 public:
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  RectTransform() = default;

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v, Touch(); }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v, Touch(); }
  Vector2 pivot() const { return pivot_; }
  // Keeps the anchored position, so the rectangle moves around the new pivot.
  void SetPivot(Vector2 v) { pivot_ = v, Touch(); }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v, Touch(); }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v, Touch(); }
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, z_}; }
  void SetAnchoredPosition3D(const Vector3& v) { anchoredPosition_ = Vector2(v), z_ = v.z, Touch(); }
  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // The rectangle in local coordinates (origin at the pivot).
  Rect rect() const;
  // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  Vector3 localPosition() const override;
  void SetLocalPosition(const Vector3& p) override;

  std::shared_ptr<Component> Clone() const override;
  std::string TypeName() const override { return "RectTransform"; }

 private:
  friend class Node;
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;  // parent-local point the anchored position is measured from

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 anchoredPosition_;
  float z_ = 0.0f;
};

// ------------------------------------------------------------------------------------- handles
// A weak handle to a node: answers "alive" only while the node exists and no destroy was asked.
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(Node* node);                                         // NOLINT(google-explicit-constructor)
  NodeRef(const std::shared_ptr<Node>& node) : node_(node) {}  // NOLINT

  bool IsAlive() const;
  explicit operator bool() const { return IsAlive(); }
  // The node while alive, else nullptr.
  Node* Get() const { return IsAlive() ? node_.lock().get() : nullptr; }
  std::shared_ptr<Node> Lock() const { return IsAlive() ? node_.lock() : nullptr; }
  Node* operator->() const { return Get(); }
  friend bool operator==(const NodeRef& a, const NodeRef& b) {
    return !a.node_.owner_before(b.node_) && !b.node_.owner_before(a.node_);
  }

 private:
  std::weak_ptr<Node> node_;
};
using NodeHandle = NodeRef;

// A weak handle to a component; alive while the component and its node are.
template <typename T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* c) {  // NOLINT(google-explicit-constructor)
    if (c != nullptr) ptr_ = std::static_pointer_cast<T>(static_cast<Component*>(c)->shared_from_this());
  }
  ComponentRef(const std::shared_ptr<T>& c) : ptr_(c) {}  // NOLINT

  bool IsAlive() const {
    auto p = ptr_.lock();
    return p && !p->IsDestroyed() && p->node() != nullptr && !p->node()->IsDestroyed();
  }
  explicit operator bool() const { return IsAlive(); }
  T* Get() const { return IsAlive() ? ptr_.lock().get() : nullptr; }
  std::shared_ptr<T> Lock() const { return IsAlive() ? ptr_.lock() : nullptr; }
  T* operator->() const { return Get(); }

 private:
  std::weak_ptr<T> ptr_;
};

// ---------------------------------------------------------------------------- object functions
// Alive: present and not destroyed (nullptr is not alive).
bool IsAlive(const Node* node);
bool IsAlive(const Component* component);

// Destroys the node (with its subtree) or the component at the end of the frame, or after
// `delaySeconds` of game time. A second call, or nullptr, does nothing. A transform cannot be
// destroyed on its own: that raises NodeError.
void Destroy(Node* node, float delaySeconds = 0.0f);
void Destroy(Component* component, float delaySeconds = 0.0f);
// At once, hooks included; for tools and tests.
void DestroyImmediate(Node* node);

// A deep copy of `original` with its components: named "<name>(Clone)", placed under `parent`
// (or as a root of the active scene), awake when active. Raises NodeError naming the component
// kind and node when a component cannot be cloned; nothing is left behind then.
std::shared_ptr<Node> Instantiate(const Node& original, Node* parent = nullptr,
                                  bool worldPositionStays = false);
std::shared_ptr<Node> Instantiate(const Node& original, const Vector3& position, const Quaternion& rotation,
                                  Node* parent = nullptr);

// Moves a root node (or the root of a child's tree) to the scene that survives scene loads.
void DontDestroyOnLoad(Node* node);

// The host's layer table: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5,
// and the game's "Paint" 8;
// -1 for unknown names.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
// Names a layer (0..31) for the game's own layers; NodeError outside that range.
void SetLayerName(int layer, std::string name);

}  // namespace host
