/*
 * Fills a collector from its template field and answers look-ups by key. ApplyData wraps assets
 * through a process-wide table of named types and leaves nodes to the template context, which
 * hands them over through a callback. The look-up stores positions in the pair list, not objects,
 * so it has to be rebuilt whenever keys or their order change, but not when an object is replaced.
 */
#include "game/data/ReferenceCollector.h"

#include <mutex>

#include "framework/kernel/TypeName.h"
#include "framework/res/IRes.h"
#include "framework/ui/UIErrors.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"

namespace game {

// A null node yields the same state as a default object: not a node, no asset, so IsNone is true.
ReferenceObject::ReferenceObject(host::Node* node) : isNode_(node != nullptr), node_(node) {}
ReferenceObject::ReferenceObject(const std::shared_ptr<host::Node>& node) : isNode_(node != nullptr), node_(node) {}

// A live node is refused here whatever type is asked for; Get fetches nodes through Node()
// instead.
std::shared_ptr<void> ReferenceObject::As(const std::type_info& type, std::string_view key) const {
  if (IsNone()) return nullptr;
  if (!isNode_) {
    // The cast function answers null for a type it does not know, which leads on to the throw. An
    // asset of a class derived from host::Texture also answers to host::Texture.
    if (auto cast = as_(asset_, type)) return cast;
  }
  throw fw::InvalidCastError("ReferenceCollector: \"" + std::string(key) + "\" holds a " +
                             fw::RuntimeTypeName(Type()) + ", not a " + fw::RuntimeTypeName(type));
}

// Only nodes are mapped to their counterparts; a clone goes on sharing the assets.
void ReferenceObject::RemapNode(const host::CloneMap& map) {
  if (isNode_) node_ = host::NodeRef(map.Map(node_.Get()));
}

// try_emplace leaves an existing key alone: keys a, b, a give a at 0 and b at 1.
void ReferenceCollector::OnAfterDeserialize() {
  dict_.clear();
  for (std::size_t i = 0; i < data.size(); ++i) {
    dict_.try_emplace(data[i].key, i);
  }
}

// The range test covers a list that has shrunk since the look-up was built. The pointer leads into
// `data` and holds only until that list is changed.
const ReferenceObject* ReferenceCollector::GetObject(std::string_view key) const {
  auto it = dict_.find(std::string(key));
  return it == dict_.end() || it->second >= data.size() ? nullptr : &data[it->second].gameObject;
}

void ReferenceCollector::RemapReferences(const host::CloneMap& map) {
  for (auto& d : data) d.gameObject.RemapNode(map);
}

namespace {

struct ObjectType {
  std::string name;
  const std::type_info* type;
  ReferenceCollector::Wrap wrap;
};

std::mutex& TypesLock() {
  static std::mutex lock;
  return lock;
}

std::vector<ObjectType>& Types() {
  static std::vector<ObjectType> types;
  return types;
}

const ObjectType* FindType(const std::string& name) {
  std::lock_guard guard(TypesLock());
  for (const auto& t : Types()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// Sizes the list before reading so that each entry's position is fixed from the start.
void ApplyData(ReferenceCollector& c, const host::FieldValue& v, host::TemplateContext& ctx) {
  c.data.clear();
  c.data.resize(v.AsArray().size());
  host::ComponentRef<ReferenceCollector> self(&c);
  std::size_t i = 0;
  for (const auto& entry : v.AsArray()) {
    const std::size_t at = i++;
    for (const auto& m : entry.AsObject()) {
      if (m.key == "key") {
        c.data[at].key = m.value.AsString();
      } else if (m.key == "gameObject") {
        const host::FieldValue& ref = m.value;
        // The key stays in the list with an empty object, so GetObject finds it while IsNone is
        // true.
        if (ref.IsNull()) continue;
        if (ref.IsObject() && ref.Find("asset") != nullptr) {
          const host::FieldValue* typeName = ref.Find("type");
          if (typeName == nullptr || !typeName->IsString()) {
            throw host::FieldError("an asset reference needs its \"type\", got " + ref.Describe());
          }
          const ObjectType* type = FindType(typeName->AsString());
          if (type == nullptr) throw host::FieldError("unknown object type \"" + typeName->AsString() + "\"");
          c.data[at].gameObject = type->wrap(ctx.ResolveAsset(ref, *type->type));
        } else {
          // The callback keeps a component reference and a position, not a pointer into the list,
          // and tests both before writing, so it does nothing once the collector is gone.
          ctx.ResolveNode(ref, [self, at](host::Node* n) {
            if (auto* collector = self.Get(); collector != nullptr && at < collector->data.size()) {
              collector->data[at].gameObject = ReferenceObject(n);
            }
          });
        }
      } else {
        host::TemplateContext::UnknownField(m.key);
      }
    }
  }
  c.OnAfterDeserialize();
}

}  // namespace

// A known name is replaced in place, so names stay unique and registering again adds nothing.
void ReferenceCollector::RegisterObjectType(const std::string& typeName, const std::type_info& type, Wrap wrap) {
  std::lock_guard guard(TypesLock());
  for (auto& t : Types()) {
    if (t.name == typeName) {
      t.type = &type;
      t.wrap = wrap;
      return;
    }
  }
  Types().push_back({typeName, &type, wrap});
}

void ReferenceCollector::RegisterKind() {
  RegisterObjectType<host::Texture>("Texture");
  RegisterObjectType<host::Sprite>("Sprite");
  RegisterObjectType<fw::TextAsset>("TextAsset");
  RegisterObjectType<fw::PrefabAsset>("Prefab");
  host::FieldTable<ReferenceCollector> table;
  table.Add("data", ApplyData);
  host::ComponentRegistry::Register<ReferenceCollector>("ReferenceCollector", table);
}

}  // namespace game
