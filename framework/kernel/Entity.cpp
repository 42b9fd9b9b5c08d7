/*
 * Runs the life of a node in the entity tree: creation, attaching, awake, start, disposal.
 * Attaching first passes CheckNewParent, then enters the entity in a parent map and calls
 * SetDomain, which renumbers and registers it and carries the domain down the subtree. Disposal
 * zeroes id_ early, and the attach and remove methods read that zero as "being disposed" and leave
 * the maps alone. Maps come from ReferencePool on first use and go back once emptied, so a null
 * map pointer means no entries.
 */
#include "framework/kernel/Entity.h"

#include <exception>
#include <vector>

#include <fmt/format.h>

#include "framework/kernel/EventSystem.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/ReferencePool.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TypeRegistry.h"

namespace fw {

namespace {

std::string NameOf(const Entity& entity) { return RuntimeTypeName(typeid(entity)); }

// Entities cannot be numbered without a generator, so its absence throws; a null Root or
// EventSystem instance is merely skipped below.
IdGenerator& Ids() {
  IdGenerator* ids = IdGenerator::Instance();
  if (ids == nullptr) {
    throw std::logic_error(
        "IdGenerator not registered: add it with Game::AddSingleton before making entities");
  }
  return *ids;
}

template <typename Map>
std::shared_ptr<Map> TakeMap() {
  return ReferencePool::Allocate<Map>();
}

template <typename Map>
void GiveBack(std::shared_ptr<Map>& map) {
  // Drops the shared_ptrs first, so a pooled map neither keeps entities alive nor shows old
  // entries to its next user.
  map->clear();
  ReferencePool::Free(std::move(map));
  // Leaves the owner's pointer null whether or not Free moved from it; null is what the methods
  // below test for.
  map.reset();
}

}  // namespace

Entity::~Entity() {
  // Freed without Dispose (its last owner let go): leave the index and give survivors below it
  // no dangling parent or domain.
  if (IsRegister()) {
    if (Root* root = Root::Instance()) {
      root->Remove(registeredId_);
    }
  }
  ForgetDeadDomain(this);
  auto orphan = [this](Entity& below) {
    if (below.parent_ == this) {
      below.parent_ = nullptr;
    }
  };
  if (children_) {
    for (auto& [key, child] : *children_) {
      orphan(*child);
    }
  }
  if (components_) {
    for (auto& [type, component] : *components_) {
      orphan(*component);
    }
  }
}

// Clears domain_ down the subtree as long as it equals `dead`, without descending past an entity
// of another domain. When the dying entity is nobody's domain, the walk ends at the first level.
void Entity::ForgetDeadDomain(Entity* dead) {
  auto visit = [dead](Entity& below) {
    if (below.domain_ == dead) {
      below.domain_ = nullptr;
      below.ForgetDeadDomain(dead);
    }
  };
  if (children_) {
    for (auto& [key, child] : *children_) {
      visit(*child);
    }
  }
  if (components_) {
    for (auto& [type, component] : *components_) {
      visit(*component);
    }
  }
}

void Entity::SetIsRegister(bool value) {
  if (IsRegister() == value) {
    return;
  }
  if (value) {
    if (Root* root = Root::Instance()) {
      root->Add(*this);
    }
    SetFlag(EntityStatus::IsRegister, true);
    // Kept apart from id_ because a later domain change replaces id_: an entity registered as 40
    // and renumbered to 55 must still leave the index as 40.
    registeredId_ = id_;
    if (EventSystem* system = EventSystem::Instance()) {
      system->RegisterSystem(*this);
    }
  } else {
    SetFlag(EntityStatus::IsRegister, false);
    if (Root* root = Root::Instance()) {
      root->Remove(registeredId_);
    }
    registeredId_ = 0;
  }
}

// The reference is good until the map is given back, which happens when the last child goes; do
// not hold it across removals.
const Entity::ChildrenMap& Entity::Children() {
  if (!children_) {
    children_ = TakeMap<ChildrenMap>();
  }
  return *children_;
}

const Entity::ComponentsMap& Entity::Components() {
  if (!components_) {
    components_ = TakeMap<ComponentsMap>();
  }
  return *components_;
}

std::string Entity::ViewName() const { return NameOf(*this); }

std::int64_t Entity::NewEntityId() { return Ids().GenerateId(); }
std::int64_t Entity::NewInstanceId() { return Ids().GenerateInstanceId(); }

void Entity::QueueStart(Entity& entity) {
  if (EventSystem* system = EventSystem::Instance()) {
    system->Start(entity);
  }
}

// Call it from inside a catch block; elsewhere current_exception() is null and the log entry loses
// its cause.
void Entity::ReportHookFailure(const Entity& entity, const char* hook) {
  Log::Error(fmt::format("{0}.{1} failed: ", NameOf(entity), hook), std::current_exception());
}

void Entity::AbandonCreation(Entity& entity) {
  // The awake error is the one the caller gets; a cleanup failure is only logged.
  try {
    entity.Dispose();
  } catch (...) {
    ReportHookFailure(entity, "Dispose");
  }
}

std::shared_ptr<Entity> Entity::Create(const TypeInfo& type, bool isFromPool) {
  auto entity = std::dynamic_pointer_cast<Entity>(type.CreateInstance());
  if (!entity) {
    throw std::invalid_argument("type not is Entity: " + type.Name());
  }
  entity->id_ = 0;
  // With IsCreated already set, SetDomain skips the Deserialize hook for a new entity; one that
  // arrives without the flag gets that hook on its first attach.
  entity->SetFlag(EntityStatus::IsCreated, true);
  entity->SetFlag(EntityStatus::IsNew, true);
  // Entities are never recycled: a disposed entity may still be held by a coroutine or a handle,
  // so handing it out again could give one object to two owners. The flag is kept as asked.
  entity->SetFlag(EntityStatus::IsFromPool, isFromPool);
  return entity;
}

std::shared_ptr<Entity> Entity::AddChild(const TypeInfo& type, bool isFromPool) {
  auto child = Create(type, isFromPool);
  // This id becomes the key in children_, after which SetDomain replaces id_. With entity id 100
  // and instance id 7, FindChild(100) finds the child although its Id() is 7.
  child->id_ = NewEntityId();
  child->AttachAsChild(this, child);
  // Awake follows the attach so that the hook already sees a parent and a domain.
  EventSystem::Awake<>(*child);
  QueueStart(*child);
  return child;
}

std::shared_ptr<Entity> Entity::AddComponent(const TypeInfo& type, bool isFromPool) {
  // Checked before Create, so a refusal leaves no half-made component behind.
  RefuseSecondComponent(type.TypeId());
  auto component = Create(type, isFromPool);
  component->id_ = id_;
  component->AttachAsComponent(this, component);
  EventSystem::Awake<>(*component);
  QueueStart(*component);
  NotifyAddComponent(*component);
  return component;
}

std::shared_ptr<Entity> Entity::AddComponent(std::shared_ptr<Entity> component) {
  if (!component) {
    throw std::invalid_argument("cant set parent null: " + NameOf(*this));
  }
  RefuseSecondComponent(typeid(*component));
  component->AttachAsComponent(this, component);
  NotifyAddComponent(*component);
  return component;
}

// Compares exact classes: a component of a derived class does not block one of its base class.
void Entity::RefuseSecondComponent(const std::type_info& type) const {
  if (components_ && components_->contains(type)) {
    throw std::runtime_error("entity already has component: " + RuntimeFullTypeName(type));
  }
}

void Entity::NotifyAddComponent(Entity& component) { EventSystem::AddComponent(*this, component); }

// Runs before the tree is touched, so a refused move leaves the entity where it was.
void Entity::CheckNewParent(Entity* parent) const {
  if (parent == nullptr) {
    throw std::invalid_argument("cant set parent null: " + NameOf(*this));
  }
  if (parent == this) {
    throw std::invalid_argument("cant set parent self: " + NameOf(*this));
  }
  // A parent that is being disposed still has its domain until its last step; adding below it
  // then would change the maps its disposal is walking.
  if (parent->domain_ == nullptr || parent->IsDisposed()) {
    throw std::invalid_argument("cant set parent because parent domain is null: " + NameOf(*this) + " " +
                                NameOf(*parent));
  }
  // Moving out would erase an entry from the map that the old parent's disposal is walking.
  if (parent_ != nullptr && parent_ != parent && parent_->IsDisposed()) {
    throw std::invalid_argument("cant move an entity out of a parent being disposed: " + NameOf(*this) +
                                "; make a new entity under the new parent instead");
  }
  // Hanging an entity below its own subtree would make a cycle that disposal and writers never leave.
  for (const Entity* above = parent->parent_; above != nullptr; above = above->parent_) {
    // With A above B above C, moving A under C starts at B, then meets A and throws.
    if (above == this) {
      throw std::invalid_argument("cant set parent to own descendant: " + NameOf(*this) + " " +
                                  NameOf(*parent));
    }
  }
}

// Needs a non-null parent_ and the old IsComponent flag, which picks the map; callers change both
// afterwards. Their shared_ptr keeps the entity alive once the map entry is gone.
void Entity::DetachFromParent() {
  if (IsComponent()) {
    parent_->RemoveFromComponents(*this);
  } else {
    parent_->RemoveFromChildren(*this);
  }
}

void Entity::AttachAsChild(Entity* parent, const std::shared_ptr<Entity>& self) {
  CheckNewParent(parent);
  if (parent_ != nullptr) {
    if (parent_ == parent) {
      Log::Error("重复设置了Parent: " + NameOf(*this) + " parent: " + NameOf(*parent));
      return;
    }
  }
  // Tested before detaching, so a duplicate id leaves the entity under its old parent; the check
  // in EnterChild would come too late for that.
  if (parent->children_ && parent->children_->contains(id_)) {
    throw std::invalid_argument(fmt::format("child id already present: {0} {1}", NameOf(*this), id_));
  }
  if (parent_ != nullptr) {
    DetachFromParent();
  }
  parent_ = parent;
  SetIsComponent(false);
  parent->EnterChild(id_, self);
  SetDomain(parent->domain_);
}

void Entity::EnterChild(std::int64_t key, std::shared_ptr<Entity> child) {
  if (!children_) {
    children_ = TakeMap<ChildrenMap>();
  }
  if (!children_->try_emplace(key, child).second) {
    throw std::invalid_argument(fmt::format("child id already present: {0} {1}", NameOf(*child), key));
  }
  // RemoveFromChildren needs this key, since id_ no longer matches it after SetDomain.
  child->parentKey_ = key;
  if (dynamic_cast<ISerializeToEntity*>(child.get()) != nullptr) {
    if (!childrenDB_) {
      childrenDB_ = ReferencePool::Allocate<MarkerSet>();
    }
    // A raw pointer: the map entry owns the child, so code that erases the entry must erase the
    // marker too.
    childrenDB_->insert(child.get());
  }
}

void Entity::AttachAsComponent(Entity* parent, const std::shared_ptr<Entity>& self) {
  CheckNewParent(parent);
  if (parent_ == parent) {
    Log::Error("重复设置了Parent: " + NameOf(*this) + " parent: " + NameOf(*parent));
    return;
  }
  if (parent_ != nullptr) {
    DetachFromParent();
  }
  parent_ = parent;
  SetIsComponent(true);
  if (!parent->components_) {
    parent->components_ = TakeMap<ComponentsMap>();
  }
  parent->components_->try_emplace(typeid(*this), self);
  if (dynamic_cast<ISerializeToEntity*>(this) != nullptr) {
    if (!parent->componentsDB_) {
      parent->componentsDB_ = ReferencePool::Allocate<MarkerSet>();
    }
    parent->componentsDB_->insert(this);
  }
  SetDomain(parent->domain_);
}

void Entity::SetDomain(Entity* domain) {
  if (domain == nullptr) {
    throw std::invalid_argument("domain cant set null: " + NameOf(*this));
  }
  if (domain_ == domain) {
    return;
  }
  Entity* previous = domain_;
  domain_ = domain;
  // An EntityRef made under the old Id goes empty from here on. The new id must be in place before
  // SetIsRegister, which records id_ as registeredId_.
  id_ = NewInstanceId();
  if (previous == nullptr) {
    SetIsRegister(true);
  }
  // A snapshot: hooks run below may add or dispose entries of these maps.
  if (children_ || components_) {
    std::vector<std::shared_ptr<Entity>> below;
    below.reserve(ChildCount() + ComponentCount());
    if (children_) {
      for (auto& entry : *children_) {
        below.push_back(entry.second);
      }
    }
    if (components_) {
      for (auto& entry : *components_) {
        below.push_back(entry.second);
      }
    }
    for (auto& entity : below) {
      // A hook may have disposed or moved a snapshot entry meanwhile; its parent_ then differs and
      // it is left alone.
      if (entity->parent_ == this) {
        entity->SetDomain(domain_);
      }
    }
  }
  if (!IsCreated()) {
    // Set before the hook, so a nested SetDomain does not deserialize twice. Coming after the
    // loop, the hook finds the entities below already in the new domain.
    SetIsCreated(true);
    EventSystem::Deserialize(*this);
  }
}

Entity* Entity::GetComponent(std::type_index type) {
  if (!components_) {
    return nullptr;
  }
  auto it = components_->find(type);
  if (it == components_->end()) {
    return nullptr;
  }
  auto component = it->second;  // the hook may remove it; keep it for the caller's return
  // Both RemoveComponent overloads look up through here, so a removal runs this hook too.
  EventSystem::GetComponent(*this, *component);
  return component.get();
}

Entity* Entity::FindChild(std::int64_t key) const {
  if (!children_) {
    return nullptr;
  }
  auto it = children_->find(key);
  return it == children_->end() ? nullptr : it->second.get();
}

void Entity::RemoveComponent(std::type_index type) {
  if (IsDisposed() || !components_) {
    return;
  }
  Entity* found = GetComponent(type);
  if (found == nullptr) {
    return;
  }
  // Erasing the map entry may drop the last owner; this reference carries the component through
  // Dispose.
  auto keep = found->weak_from_this().lock();
  // Detached first, so the RemoveComponent call that Dispose makes on the parent finds no such
  // entry and returns.
  RemoveFromComponents(*found);
  found->Dispose();
}

void Entity::RemoveComponent(Entity& component) {
  if (IsDisposed() || !components_) {
    return;
  }
  Entity* found = GetComponent(typeid(component));
  // The same object, not merely an equal id: two disposed entities both have Id 0.
  if (found != &component) {
    return;
  }
  auto keep = found->weak_from_this().lock();
  RemoveFromComponents(*found);
  found->Dispose();
}

void Entity::RemoveFromComponents(Entity& component) {
  if (!components_) {
    return;
  }
  auto it = components_->find(typeid(component));
  if (it == components_->end() || it->second.get() != &component) {
    return;
  }
  components_->erase(it);
  if (components_->empty()) {
    GiveBack(components_);
  }
  // An emptied marker set goes back to the pool only while IsNew holds; otherwise it stays in
  // place, empty.
  if (componentsDB_ && componentsDB_->erase(&component) > 0 && componentsDB_->empty() && IsNew()) {
    GiveBack(componentsDB_);
  }
}

void Entity::RemoveChild(std::int64_t key) {
  // During this entity's own disposal its children are disposed by it; removing one here would
  // change the map being walked.
  if (IsDisposed() || !children_) {
    return;
  }
  auto it = children_->find(key);
  if (it == children_->end()) {
    return;
  }
  auto child = it->second;
  children_->erase(it);
  if (childrenDB_ && childrenDB_->erase(child.get()) > 0 && childrenDB_->empty() && IsNew()) {
    GiveBack(childrenDB_);
  }
  child->Dispose();
  // Looked at again after Dispose, because destroy hooks may have added children or caused the map
  // to be given back.
  if (children_ && children_->empty()) {
    GiveBack(children_);
  }
}

void Entity::RemoveFromChildren(Entity& child) {
  if (!children_) {
    return;
  }
  auto it = children_->find(child.parentKey_);
  // The key may have been reused: RemoveChild(5) erases A, A's destroy hook adds B with id 5, and
  // A's disposal then finds B here and must leave it.
  if (it == children_->end() || it->second.get() != &child) {
    return;
  }
  children_->erase(it);
  if (children_->empty()) {
    GiveBack(children_);
  }
  if (childrenDB_ && childrenDB_->erase(&child) > 0 && childrenDB_->empty() && IsNew()) {
    GiveBack(childrenDB_);
  }
}

void Entity::Dispose() { DisposeEntity(); }

void Entity::DisposeEntity() {
  if (id_ == 0) {
    return;
  }
  // Detaching below drops the parent's reference, which may be the last.
  auto self = weak_from_this().lock();
  SetIsRegister(false);
  // From here CheckNewParent refuses this entity as a parent, and RemoveChild and RemoveComponent
  // return at once. Entities disposed below see a disposed parent and skip detaching, which keeps
  // the walked map unchanged.
  id_ = 0;

  auto disposeAll = [this](auto& map, auto& markers) {
    if (map) {
      // Nothing can add to or remove from these maps now: this entity counts as disposed.
      auto held = map;
      for (auto& entry : *held) {
        entry.second->Dispose();
      }
      held.reset();
      GiveBack(map);
    }
    if (markers) {
      markers->clear();
      if (IsNew()) {
        GiveBack(markers);
      } else {
        markers.reset();
      }
    }
  };
  disposeAll(components_, componentsDB_);
  disposeAll(children_, childrenDB_);

  // Everything below is disposed by now, while parent_ and domain_ are still set for the hook to
  // use.
  EventSystem::Destroy(*this);
  domain_ = nullptr;

  if (parent_ != nullptr && !parent_->IsDisposed()) {
    if (IsComponent()) {
      // The parent's removal calls Dispose on this entity again, which returns at once because id_
      // is 0.
      parent_->RemoveComponent(*this);
    } else {
      parent_->RemoveFromChildren(*this);
    }
  }
  parent_ = nullptr;
  // Cleared last, since the steps above still read IsNew and IsComponent.
  status_ = static_cast<std::uint8_t>(EntityStatus::None);
}

// Reads the map pointers directly, so writing creates no maps; an entity with nothing below it
// yields just its Id.
void Entity::VisitMembers(KObjectVisitor& visitor) const {
  visitor.Int("Id", id_);
  if (components_ && !components_->empty()) {
    visitor.BeginList("Components");
    for (const auto& entry : *components_) {
      visitor.Item(*entry.second);
    }
    visitor.EndList();
  }
  if (children_ && !children_->empty()) {
    visitor.BeginList("Children");
    for (const auto& entry : *children_) {
      visitor.Item(*entry.second);
    }
    visitor.EndList();
  }
}

}  // namespace fw
