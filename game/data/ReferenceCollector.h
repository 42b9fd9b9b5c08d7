#pragma once

// Named objects a node template hands to code: the template's author lists pairs of a key and an
// object (a node of the template, or an asset such as a texture or material), and code fetches
// them by key instead of searching the tree.
//
// Template form (component kind "ReferenceCollector"):
//   {"data": [{"key": "Top", "gameObject": {"node": "Tips/Top"}},
//             {"key": "DefaultTex", "gameObject": {"asset": "Assets/Res/Tools/SnapShot.png", "type": "Texture"}}]}
// Asset types are the names registered with RegisterObjectType ("Texture", "Sprite", "TextAsset"
// and "Prefab" from the start).
// Lifetime: a host component; it holds nodes weakly (a destroyed node answers none) and assets
// strongly.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/Texture.h"

namespace game {

// A node (weakly) or an asset of a known type.
class ReferenceObject {
 public:
  ReferenceObject() = default;
  ReferenceObject(host::Node* node);                          // NOLINT(google-explicit-constructor)
  ReferenceObject(const std::shared_ptr<host::Node>& node);   // NOLINT(google-explicit-constructor)
  template <typename T>
  static ReferenceObject Asset(std::shared_ptr<T> asset) {
    static_assert(!std::is_same_v<T, host::Node>, "nodes are held weakly: pass the node itself");
    ReferenceObject o;
    o.asset_ = std::move(asset);
    o.type_ = &typeid(T);
    o.as_ = &CastAs<T>;
    return o;
  }

  bool IsNode() const { return isNode_; }
  // Nothing set, or a node that is gone.
  bool IsNone() const { return isNode_ ? !node_.IsAlive() : asset_ == nullptr; }
  host::Node* Node() const { return node_.Get(); }
  const std::type_info& Type() const { return isNode_ ? typeid(host::Node) : *type_; }

  // The object as `type`; nullptr when it is none; InvalidCastError when it is of another type.
  std::shared_ptr<void> As(const std::type_info& type, std::string_view key) const;
  void RemapNode(const host::CloneMap& map);

 private:
  template <typename T>
  static std::shared_ptr<void> CastAs(const std::shared_ptr<void>& p, const std::type_info& want) {
    if (want == typeid(T)) return p;
    if constexpr (std::is_base_of_v<host::Texture, T> && !std::is_same_v<host::Texture, T>) {
      if (want == typeid(host::Texture)) {
        return std::static_pointer_cast<host::Texture>(std::static_pointer_cast<T>(p));
      }
    }
    return nullptr;
  }

  bool isNode_ = false;
  host::NodeRef node_;
  std::shared_ptr<void> asset_;
  const std::type_info* type_ = &typeid(void);
  std::shared_ptr<void> (*as_)(const std::shared_ptr<void>&, const std::type_info&) = nullptr;
};

struct ReferenceCollectorData {
  std::string key;
  ReferenceObject gameObject;
};

// Orders records by key, ordinal (byte) comparison; used when templates are edited.
struct ReferenceCollectorDataComparer {
  int Compare(const ReferenceCollectorData& a, const ReferenceCollectorData& b) const { return a.key.compare(b.key); }
  bool operator()(const ReferenceCollectorData& a, const ReferenceCollectorData& b) const { return Compare(a, b) < 0; }
};

class ReferenceCollector final : public host::Cloneable<ReferenceCollector> {
 public:
  // The pairs in the author's order.
  std::vector<ReferenceCollectorData> data;

  // The load hook: rebuilds the look-up from `data`; the first pair of a key wins.
  void OnAfterDeserialize();
  // The save hook: nothing to do.
  void OnBeforeSerialize() {}

  // The object under `key`, or nullptr when the key is absent (exact, case-sensitive match).
  const ReferenceObject* GetObject(std::string_view key) const;
  // The object under `key` as a T (host::Node for nodes); nullptr when the key is absent or its
  // node is gone; fw::InvalidCastError when the object is not a T.
  template <typename T>
  std::shared_ptr<T> Get(std::string_view key) const {
    const ReferenceObject* o = GetObject(key);
    if (o == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, host::Node>) {
      if (!o->IsNode() && !o->IsNone()) o->As(typeid(T), key);  // raises the cast error
      host::Node* n = o->Node();
      return n == nullptr ? nullptr : n->shared_from_this();
    } else {
      return std::static_pointer_cast<T>(o->As(typeid(T), key));
    }
  }

  void RemapReferences(const host::CloneMap& map) override;
  std::string TypeName() const override { return "ReferenceCollector"; }

  // Makes `typeName` usable as an asset "type" in templates.
  template <typename T>
  static void RegisterObjectType(const std::string& typeName) {
    RegisterObjectType(typeName, typeid(T), [](std::shared_ptr<void> p) { return ReferenceObject::Asset(std::static_pointer_cast<T>(p)); });
  }
  using Wrap = ReferenceObject (*)(std::shared_ptr<void>);
  static void RegisterObjectType(const std::string& typeName, const std::type_info& type, Wrap wrap);
  // Registers the component kind with the template loader; calling it again does no harm.
  static void RegisterKind();

 private:
  std::unordered_map<std::string, std::size_t> dict_;
};

}  // namespace game
