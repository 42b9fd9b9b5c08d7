#pragma once

// Node templates: a JSON-free description of a node tree (the ".prefab" files, parsed by a higher
// layer), the registry of component kinds that can appear in one, and the builder.
// Sections: NodeTemplate · TemplateContext · FieldTable · ComponentRegistry · InstantiateTemplate.
//
// Field encoding, as the setters read it: values per FieldValue's readers; an asset reference is
// its key as a string (or {"asset": key}); a reference to a node of the same template is
// {"node": "a/b"} (a path from the template's root, "" for the root), to a component
// {"node": "a/b", "component": "Kind"}; null is "no reference".
// Templates and the registry are plain data; the registry is process-wide and filled at start-up.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/FieldValue.h"
#include "platform/core/Node.h"

namespace host {

// ------------------------------------------------------------------------------- NodeTemplate
struct ComponentTemplate {
  std::string kind;
  FieldValue fields;  // an object (or null for "no fields")
};

struct NodeTemplate {
  std::string name = "New Game Object";
  bool active = true;
  int layer = 0;
  std::string tag = "Untagged";
  int hideFlags = 0;
  bool rect = false;     // a RectTransform instead of a Transform
  FieldValue transform;  // fields of the Transform / RectTransform kind
  std::vector<ComponentTemplate> components;
  std::vector<NodeTemplate> children;
};

// Raised for a template that cannot be built; the text names the template, the node path, and the
// component kind and field where there is one.
class TemplateError : public NodeError {
 public:
  using NodeError::NodeError;
};

// ---------------------------------------------------------------------------- TemplateContext
// What a build needs besides the template: its source for messages and the asset resolver. Kept
// by the caller across builds; deferred references live only during one build.
class TemplateContext {
 public:
  // Key → asset of the asked type (nullptr when there is none). Set by the resources layer.
  using AssetResolver =
      std::function<std::shared_ptr<void>(const std::string& key, const std::type_info& type)>;

  TemplateContext() = default;
  explicit TemplateContext(std::string source, AssetResolver resolver = {})
      : source_(std::move(source)), resolver_(std::move(resolver)) {}

  const std::string& source() const { return source_; }
  void SetResolver(AssetResolver r) { resolver_ = std::move(r); }

  // The asset a field names; nullptr for null. Raises FieldError for a key that resolves to
  // nothing or when no resolver is set.
  template <typename T>
  std::shared_ptr<T> Asset(const FieldValue& ref) {
    return std::static_pointer_cast<T>(ResolveAsset(ref, typeid(T)));
  }
  std::shared_ptr<void> ResolveAsset(const FieldValue& ref, const std::type_info& type);

  // Deferred references within the template; resolved once the whole tree exists. `assign`
  // gets nullptr for a null reference.
  void ResolveNode(const FieldValue& ref, std::function<void(Node*)> assign);
  template <typename T>
  void ResolveComponent(const FieldValue& ref, std::function<void(T*)> assign) {
    DeferComponent(ref, [assign = std::move(assign)](Node* n, const std::string& kind) -> bool {
      if (n == nullptr) {
        assign(nullptr);
        return true;
      }
      T* c = n->GetComponent<T>();
      if (c == nullptr) return false;
      (void)kind;
      assign(c);
      return true;
    });
  }

  // For hand-written field setters: raises the error for a field the kind does not know.
  [[noreturn]] static void UnknownField(std::string_view field);

 private:
  friend struct TemplateBuilder;
  friend class ComponentRegistry;
  friend std::shared_ptr<Node> InstantiateTemplate(const NodeTemplate&, Node*, TemplateContext&);
  struct Deferred {
    FieldValue ref;
    std::string where;  // context for messages
    std::function<bool(Node*, const std::string& kind)> assign;
  };
  void DeferComponent(const FieldValue& ref, std::function<bool(Node*, const std::string&)> assign);

  std::string source_;
  AssetResolver resolver_;
  std::string where_;  // set by the builder while a component's fields are applied
  std::string field_;  // the field being applied, for deferred references' messages
  std::vector<Deferred> deferred_;
};

// --------------------------------------------------------------------------------- FieldTable
// Field name → setter for one component kind; the registry reports unknown fields.
template <typename T>
class FieldTable {
 public:
  using Setter = std::function<void(T&, const FieldValue&, TemplateContext&)>;
  FieldTable& Add(std::string name, Setter setter) {
    entries_.push_back({std::move(name), std::move(setter)});
    return *this;
  }
  const Setter* Find(std::string_view name) const {
    for (const auto& e : entries_) {
      if (e.name == name) return &e.setter;
    }
    return nullptr;
  }

 private:
  struct Entry {
    std::string name;
    Setter setter;
  };
  std::vector<Entry> entries_;
};

// -------------------------------------------------------------------------- ComponentRegistry
class ComponentRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;
  // Applies a whole fields object; must reject fields it does not know (TemplateContext::UnknownField).
  using Applier = std::function<void(Component&, const FieldValue& fields, TemplateContext&)>;

  // A kind registered again replaces the earlier entry.
  static void Register(std::string kind, Factory factory, Applier applier);
  template <typename T>
  static void Register(std::string kind, FieldTable<T> table) {
    Register(
        std::move(kind), [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); },
        [table = std::move(table)](Component& c, const FieldValue& fields, TemplateContext& ctx) {
          ApplyTable(static_cast<T&>(c), table, fields, ctx);
        });
  }
  static bool IsRegistered(std::string_view kind);
  static std::shared_ptr<Component> Create(std::string_view kind);  // nullptr for unknown kinds
  static void Apply(std::string_view kind, Component& c, const FieldValue& fields, TemplateContext& ctx);
  // Registers "Transform" and "RectTransform"; done on first use of the registry.
  static void RegisterCoreKinds();

 private:
  template <typename T>
  static void ApplyTable(T& c, const FieldTable<T>& table, const FieldValue& fields, TemplateContext& ctx) {
    if (fields.IsNull()) return;
    for (const auto& m : fields.AsObject()) {
      const auto* setter = table.Find(m.key);
      if (setter == nullptr) TemplateContext::UnknownField(m.key);
      ctx.field_ = m.key;
      try {
        (*setter)(c, m.value, ctx);
      } catch (const FieldError& e) {
        ctx.field_.clear();
        throw FieldError("field '" + m.key + "': " + e.what());
      }
      ctx.field_.clear();
    }
  }
};

// ------------------------------------------------------------------------ InstantiateTemplate
// Builds the tree detached, applies every field, resolves the in-template references, then places
// it under `parent` (local values kept) or as a root of the active scene and wakes it. Any error
// raises TemplateError and leaves nothing in the tree.
std::shared_ptr<Node> InstantiateTemplate(const NodeTemplate& tmpl, Node* parent, TemplateContext& ctx);

}  // namespace host
