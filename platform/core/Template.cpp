// The component-kind registry and the node-template builder.

#include "platform/core/Template.h"

#include <map>

#include <fmt/format.h>

#include "platform/core/Runtime.h"

namespace host {

// ---------------------------------------------------------------------------- TemplateContext
std::shared_ptr<void> TemplateContext::ResolveAsset(const FieldValue& ref, const std::type_info& type) {
  // Null passes before the resolver is looked at, so templates without asset references work with
  // no resolver set.
  if (ref.IsNull()) return nullptr;
  const FieldValue* keyValue = &ref;
  // The object form just wraps the key: {"asset": "k"} and "k" resolve alike. A null inside the
  // wrapper is an error, unlike a bare null.
  if (ref.IsObject()) {
    keyValue = ref.Find("asset");
    if (keyValue == nullptr) throw FieldError("expected an asset reference, got " + ref.Describe());
  }
  if (!keyValue->IsString()) throw FieldError("expected an asset key, got " + keyValue->Describe());
  const std::string& key = keyValue->AsString();
  if (!resolver_)
    throw FieldError(fmt::format("asset '{}' cannot be resolved: no asset resolver is set", key));
  // Asset<T> casts the untyped result straight to T, so the resolver must return an object of
  // exactly the type asked for.
  std::shared_ptr<void> asset = resolver_(key, type);
  if (!asset) throw FieldError(fmt::format("asset '{}' not found", key));
  return asset;
}

// Reuses the component path with a callback that accepts whatever node it gets, so resolution
// fails only when the path is not found or `assign` throws.
void TemplateContext::ResolveNode(const FieldValue& ref, std::function<void(Node*)> assign) {
  DeferComponent(ref, [assign = std::move(assign)](Node* n, const std::string&) {
    assign(n);
    return true;
  });
}

void TemplateContext::DeferComponent(const FieldValue& ref,
                                     std::function<bool(Node*, const std::string&)> assign) {
  // The shape is checked now, while the failing field is known; whether the path exists can be
  // told only after the tree is built.
  if (!ref.IsNull() && !(ref.IsObject() && ref.Find("node") != nullptr && ref.Find("node")->IsString())) {
    throw FieldError("expected a node reference {\"node\": path}, got " + ref.Describe());
  }
  // The location is stored as text because where_ and field_ will have moved on by then. It reads
  // like "node 'A/B', component 'K': field 'f'".
  deferred_.push_back(
      {ref, field_.empty() ? where_ : where_ + ": field '" + field_ + "'", std::move(assign)});
}

void TemplateContext::UnknownField(std::string_view field) {
  throw FieldError(fmt::format("unknown field '{}'", field));
}

// -------------------------------------------------------------------------- ComponentRegistry
namespace {

// An empty applier is allowed and means the kind takes no fields; Register refuses an empty
// factory.
struct KindEntry {
  ComponentRegistry::Factory factory;
  ComponentRegistry::Applier applier;
};

// The bare map, without the core kinds. RegisterCoreKinds must use this one: going through Kinds()
// would re-enter the initialization of `core` while it is running. The transparent comparator lets
// string_view keys be looked up without building a string.
std::map<std::string, KindEntry, std::less<>>& KindMap() {
  static std::map<std::string, KindEntry, std::less<>> kinds;
  return kinds;
}

// The map with the core kinds in it.
std::map<std::string, KindEntry, std::less<>>& Kinds() {
  // The static initializer runs the core registration once, before the first caller sees the map.
  static bool core = [] {
    ComponentRegistry::RegisterCoreKinds();
    return true;
  }();
  (void)core;
  return KindMap();
}

// Shared by both transform kinds; taking T lets the same setters fit either table. ApplyTable
// walks the fields object, so setters run in the order of the template's fields, not in the order
// added here.
template <typename T>
void AddTransformFields(FieldTable<T>& t) {
  t.Add("localPosition",
        [](T& c, const FieldValue& v, TemplateContext&) { c.SetLocalPosition(v.AsVector3()); })
      .Add("localRotation",
           [](T& c, const FieldValue& v, TemplateContext&) { c.SetLocalRotation(v.AsQuaternion()); })
      .Add("localEulerAngles",
           [](T& c, const FieldValue& v, TemplateContext&) { c.SetLocalEulerAngles(v.AsVector3()); })
      .Add("localScale", [](T& c, const FieldValue& v, TemplateContext&) { c.SetLocalScale(v.AsVector3()); });
}

}  // namespace

// The tables are locals, so the appliers capture copies that live on in the map.
void ComponentRegistry::RegisterCoreKinds() {
  auto& kinds = KindMap();
  FieldTable<Transform> plain;
  AddTransformFields(plain);
  FieldTable<RectTransform> rect;
  AddTransformFields(rect);
  rect.Add("anchorMin",
           [](RectTransform& c, const FieldValue& v, TemplateContext&) { c.SetAnchorMin(v.AsVector2()); })
      .Add("anchorMax",
           [](RectTransform& c, const FieldValue& v, TemplateContext&) { c.SetAnchorMax(v.AsVector2()); })
      .Add("pivot",
           [](RectTransform& c, const FieldValue& v, TemplateContext&) { c.SetPivot(v.AsVector2()); })
      .Add("sizeDelta",
           [](RectTransform& c, const FieldValue& v, TemplateContext&) { c.SetSizeDelta(v.AsVector2()); })
      .Add("anchoredPosition", [](RectTransform& c, const FieldValue& v,
                                  TemplateContext&) { c.SetAnchoredPosition(v.AsVector2()); })
      .Add("anchoredPosition3D", [](RectTransform& c, const FieldValue& v,
                                    TemplateContext&) { c.SetAnchoredPosition3D(v.AsVector3()); })
      .Add("offsetMin",
           [](RectTransform& c, const FieldValue& v, TemplateContext&) { c.SetOffsetMin(v.AsVector2()); })
      .Add("offsetMax",
           [](RectTransform& c, const FieldValue& v, TemplateContext&) { c.SetOffsetMax(v.AsVector2()); });
  // Straight into the map: this runs inside the first use of Kinds().
  kinds["Transform"] = {[] { return std::static_pointer_cast<Component>(std::make_shared<Transform>()); },
                        [plain](Component& c, const FieldValue& f, TemplateContext& ctx) {
                          // The cast is unchecked: Apply must be given a component that really is
                          // of the named kind.
                          ApplyTable(static_cast<Transform&>(c), plain, f, ctx);
                        }};
  kinds["RectTransform"] = {
      [] { return std::static_pointer_cast<Component>(std::make_shared<RectTransform>()); },
      [rect](Component& c, const FieldValue& f, TemplateContext& ctx) {
        ApplyTable(static_cast<RectTransform&>(c), rect, f, ctx);
      }};
}

// Kinds() puts the core entries in before this one is stored, so replacing "Transform" sticks and
// is not overwritten by a later core registration.
void ComponentRegistry::Register(std::string kind, Factory factory, Applier applier) {
  if (kind.empty() || !factory) throw std::invalid_argument("A component kind needs a name and a factory");
  Kinds()[std::move(kind)] = {std::move(factory), std::move(applier)};
}

bool ComponentRegistry::IsRegistered(std::string_view kind) { return Kinds().find(kind) != Kinds().end(); }

// The builder reports a factory that returns null the same way as an unknown kind.
std::shared_ptr<Component> ComponentRegistry::Create(std::string_view kind) {
  auto it = Kinds().find(kind);
  return it == Kinds().end() ? nullptr : it->second.factory();
}

void ComponentRegistry::Apply(std::string_view kind, Component& c, const FieldValue& fields,
                              TemplateContext& ctx) {
  auto it = Kinds().find(kind);
  // The kind is checked before the fields, so an unknown one fails even with null fields.
  if (it == Kinds().end()) throw FieldError(fmt::format("unknown component kind '{}'", kind));
  if (fields.IsNull()) return;
  if (!fields.IsObject()) throw FieldError("expected the fields as an object, got " + fields.Describe());
  if (it->second.applier) {
    it->second.applier(c, fields, ctx);
  } else if (!fields.AsObject().empty()) {
    TemplateContext::UnknownField(fields.AsObject().front().key);
  }
}

// ------------------------------------------------------------------------ InstantiateTemplate
struct TemplateBuilder {
  TemplateContext& ctx;

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw TemplateError(fmt::format("Template '{}': {}: {}", ctx.source_, where, what));
  }

  std::shared_ptr<Node> Build(const NodeTemplate& t, Node* parent, const std::string& parentPath) {
    // Message paths include the root's name, unlike node references: under root "Panel", child
    // "Icon" is reported as "Panel/Icon" but referenced as "Icon".
    std::string path = parentPath.empty() ? t.name : parentPath + "/" + t.name;
    std::string where = fmt::format("node '{}'", path);
    auto node = Runtime::CreateDetached(t.name, t.rect);
    if (parent != nullptr) node->SetParent(parent, false);
    node->SetActive(t.active);
    node->SetLayer(t.layer);
    node->SetTag(t.tag);
    node->SetHideFlags(t.hideFlags);
    // The node's own transform fields go first, so a transform entry among the components can
    // override them.
    ApplyFields(t.rect ? "RectTransform" : "Transform", *node->transform(), t.transform, where);
    for (const auto& c : t.components) {
      // A node already has its transform, so these entries set fields on it and create no second
      // one. A RectTransform entry first makes sure the node has that type, because the kind's
      // applier casts without checking.
      if (c.kind == "Transform" || c.kind == "RectTransform") {
        if (c.kind == "RectTransform" && node->rectTransform() == nullptr)
          node->AddComponent<RectTransform>();
        ApplyFields(c.kind, *node->transform(), c.fields, where);
        continue;
      }
      std::shared_ptr<Component> comp;
      try {
        comp = ComponentRegistry::Create(c.kind);
      } catch (const std::exception& e) {
        Fail(where, fmt::format("component '{}' could not be made: {}", c.kind, e.what()));
      }
      if (!comp) Fail(where, fmt::format("unknown component kind '{}'", c.kind));
      // Taken before the move below empties `comp`. Fields are applied after attaching, so setters
      // work on a component that already belongs to its node.
      Component* raw = comp.get();
      Runtime::AttachComponent(*node, std::move(comp));
      ApplyFields(c.kind, *raw, c.fields, where);
    }
    // Children come after the node's own fields, so a setter cannot look up a child yet; this is
    // why references are deferred.
    for (const auto& child : t.children) Build(child, node.get(), path);
    return node;
  }

  void ApplyFields(const std::string& kind, Component& c, const FieldValue& fields,
                   const std::string& where) {
    std::string here = fmt::format("{}, component '{}'", where, kind);
    // Lets DeferComponent record which node and component a reference came from.
    ctx.where_ = here;
    try {
      ComponentRegistry::Apply(kind, c, fields, ctx);
    } catch (const TemplateError&) {
      // Passed on unchanged, so the template name and location are not put in front twice.
      throw;
    } catch (const std::exception& e) {
      Fail(here, e.what());
    }
  }

  void ResolveDeferred(Node* root) {
    // Moved out first, so the loop does not walk the context's own list while callbacks run.
    auto deferred = std::move(ctx.deferred_);
    ctx.deferred_.clear();
    for (const auto& d : deferred) {
      if (d.ref.IsNull()) {
        d.assign(nullptr, {});
        continue;
      }
      // DeferComponent has already checked that a non-null reference has a string "node", so no
      // test is needed here.
      const std::string& path = d.ref.Find("node")->AsString();
      Node* target = root->Find(path);
      if (target == nullptr) Fail(d.where, fmt::format("node path '{}' not found in the template", path));
      std::string kind;
      if (const FieldValue* k = d.ref.Find("component"); k != nullptr && k->IsString()) kind = k->AsString();
      bool ok = false;
      try {
        // False means the node was found but lacks the wanted type. ResolveComponent searches by
        // its C++ type; the kind name serves the message below.
        ok = d.assign(target, kind);
      } catch (const std::exception& e) {
        Fail(d.where, e.what());
      }
      if (!ok) {
        Fail(d.where, fmt::format("node '{}' has no component{} of the referenced type", path,
                                  kind.empty() ? std::string() : " '" + kind + "'"));
      }
    }
  }
};

std::shared_ptr<Node> InstantiateTemplate(const NodeTemplate& tmpl, Node* parent, TemplateContext& ctx) {
  // Checked before building, so no node is made for a parent that cannot take it.
  if (parent != nullptr && parent->IsDestroyed()) {
    throw TemplateError(fmt::format("Template '{}': cannot be placed under destroyed node '{}'", ctx.source(),
                                    parent->name()));
  }
  ctx.deferred_.clear();
  TemplateBuilder b{ctx};
  std::shared_ptr<Node> root;
  try {
    // Built without the real parent, so a half-made tree is not visible in a scene and an error
    // simply drops it.
    root = b.Build(tmpl, nullptr, "");
    // References are settled before the tree is placed, so components find them set when they
    // wake.
    b.ResolveDeferred(root.get());
  } catch (...) {
    // The context outlives this call, so stale references and locations must not leak into its
    // next build.
    ctx.deferred_.clear();
    ctx.where_.clear();
    throw;
  }
  ctx.where_.clear();
  Runtime& rt = Runtime::Get();
  if (parent != nullptr) {
    root->SetParent(parent, false);  // wakes the tree when the parent is active
  } else {
    // During a scene build this is the scene under construction. `root` is copied, not moved,
    // because it is used again below.
    rt.AddRoot(*rt.SceneForNewRoots(), root);
    // Joining a scene does not wake the tree by itself here; a root that is inactive in the
    // template stays asleep.
    if (root->activeInHierarchy()) rt.Activate(root.get());
  }
  return root;
}

}  // namespace host
