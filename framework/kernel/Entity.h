#pragma once

// The entity tree's node. Sections: EntityStatus · Entity · EntityRef<T>.
//
// Lifetime: an entity is owned by a shared_ptr from its parent (child or component map) and, for a
// scene, by whoever holds the scene. Dispose is logical: it runs the destroy hooks bottom-up,
// leaves the root index, detaches, and marks the entity (Id 0, IsDisposed); the memory goes with
// the last shared_ptr. Code that keeps an entity across an await holds a shared_ptr (Shared())
// and checks IsDisposed() after each await; code that merely refers to one keeps an EntityRef.
//
// Hooks (awake, start, destroy, ...) are the entity's own system interfaces (EntitySystems.h). An
// exception from one hook is logged at error level and the tree operation goes on.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/KObject.h"
#include "framework/kernel/OrderedMap.h"
#include "framework/kernel/TypeName.h"

namespace fw {

class TypeInfo;

enum class EntityStatus : std::uint8_t {
  None = 0,
  IsFromPool = 1,
  IsRegister = 2,
  IsComponent = 4,
  IsCreated = 8,
  IsNew = 16,
};

// Marker: children and components that implement it are also kept in the owner's marker sets.
class ISerializeToEntity {
 public:
  virtual ~ISerializeToEntity() = default;
};

class Entity : public DisposeKObject, public std::enable_shared_from_this<Entity> {
 public:
  using ChildrenMap = OrderedMap<std::int64_t, std::shared_ptr<Entity>>;
  using ComponentsMap = OrderedMap<std::type_index, std::shared_ptr<Entity>>;
  using MarkerSet = std::unordered_set<Entity*>;

  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  ~Entity() override;

  // --- status and identity
  bool IsFromPool() const { return HasFlag(EntityStatus::IsFromPool); }
  void SetIsFromPool(bool value) { SetFlag(EntityStatus::IsFromPool, value); }
  bool IsRegister() const { return HasFlag(EntityStatus::IsRegister); }
  // Entering the root index and the phase queues (true) or leaving the index (false).
  void SetIsRegister(bool value);
  bool IsComponent() const { return HasFlag(EntityStatus::IsComponent); }
  void SetIsComponent(bool value) { SetFlag(EntityStatus::IsComponent, value); }
  bool IsCreated() const { return HasFlag(EntityStatus::IsCreated); }
  void SetIsCreated(bool value) { SetFlag(EntityStatus::IsCreated, value); }
  bool IsNew() const { return HasFlag(EntityStatus::IsNew); }
  void SetIsNew(bool value) { SetFlag(EntityStatus::IsNew, value); }
  EntityStatus Status() const { return static_cast<EntityStatus>(status_); }

  bool IsDisposed() const { return id_ == 0; }
  std::int64_t Id() const { return id_; }
  void SetId(std::int64_t id) { id_ = id; }
  // The id under which the root index and the phase queues know the entity (0: not registered).
  std::int64_t RegisteredId() const { return registeredId_; }

  Entity* Parent() const { return parent_; }
  Entity* Domain() const { return domain_; }

  // The maps, made (empty) when absent.
  const ChildrenMap& Children();
  const ComponentsMap& Components();
  std::size_t ChildCount() const { return children_ ? children_->size() : 0; }
  std::size_t ComponentCount() const { return components_ ? components_->size() : 0; }

  // The simple name of the entity's class.
  virtual std::string ViewName() const;

  template <typename T = Entity>
  std::shared_ptr<T> Shared() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

  // --- creation. The creation arguments reach IAwakeSystem<decayed argument types...> only; pass
  // std::string("x") (not "x") to reach IAwakeSystem<std::string>.
  std::shared_ptr<Entity> AddChild(const TypeInfo& type, bool isFromPool = false);

  template <typename T, typename... Args>
  std::shared_ptr<T> AddChild(Args&&... args) {
    auto child = Create<T>();
    child->id_ = NewEntityId();
    child->AttachAsChild(this, child);
    Awake<T, std::decay_t<Args>...>(*child, std::forward<Args>(args)...);
    QueueStart(*child);
    return child;
  }

  template <typename T, typename... Args>
  std::shared_ptr<T> AddChildWithId(std::int64_t id, Args&&... args) {
    auto child = Create<T>();
    child->id_ = id;
    child->AttachAsChild(this, child);
    Awake<T, std::decay_t<Args>...>(*child, std::forward<Args>(args)...);
    QueueStart(*child);
    return child;
  }

  std::shared_ptr<Entity> AddComponent(const TypeInfo& type, bool isFromPool = false);

  template <typename K, typename... Args>
  std::shared_ptr<K> AddComponent(Args&&... args) {
    RefuseSecondComponent(typeid(K));
    auto component = Create<K>();
    component->id_ = id_;
    component->AttachAsComponent(this, component);
    Awake<K, std::decay_t<Args>...>(*component, std::forward<Args>(args)...);
    QueueStart(*component);
    NotifyAddComponent(*component);
    return component;
  }

  // Attaches an existing entity as a component: no awake and no start.
  std::shared_ptr<Entity> AddComponent(std::shared_ptr<Entity> component);

  // --- lookup
  template <typename K>
  K* GetComponent() {
    return static_cast<K*>(GetComponent(typeid(K)));
  }
  // The component of exactly that class, or nullptr.
  Entity* GetComponent(std::type_index type);

  template <typename K>
  K* GetChild(std::int64_t key) const {
    return dynamic_cast<K*>(FindChild(key));
  }

  template <typename T>
  T* GetParent() const {
    return dynamic_cast<T*>(parent_);
  }

  // --- removal
  template <typename K>
  void RemoveComponent() {
    RemoveComponent(typeid(K));
  }
  void RemoveComponent(std::type_index type);
  // Removes and disposes `component` if it is this entity's component of its class.
  void RemoveComponent(Entity& component);
  void RemoveChild(std::int64_t key);

  // Disposes this entity and everything below it; a second call does nothing.
  void Dispose() override;

  // Members for writers: Id, then Components and Children as nested objects (never the parent or
  // the domain, so writing ends).
  void VisitMembers(KObjectVisitor& visitor) const override;

 protected:
  // For Scene: attaching, registering and contexts without the checks of the public operations.
  void SetDomainDirect(Entity* domain) { domain_ = domain; }
  void SetParentDirect(Entity* parent) { parent_ = parent; }
  void EnterChild(std::int64_t key, std::shared_ptr<Entity> child);
  // Disposes as an entity (Scene wraps it).
  void DisposeEntity();

 private:
  friend class EventSystem;
  friend class Scene;

  struct PhaseHooks {
    IUpdateSystem* update = nullptr;
    ILateUpdateSystem* late = nullptr;
    IFixedUpdateSystem* fixed = nullptr;
    IRendererUpdateSystem* renderer = nullptr;
  };

  bool HasFlag(EntityStatus flag) const { return (status_ & static_cast<std::uint8_t>(flag)) != 0; }
  void SetFlag(EntityStatus flag, bool value) {
    if (value) {
      status_ |= static_cast<std::uint8_t>(flag);
    } else {
      status_ &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(flag));
    }
  }

  template <typename T>
  static std::shared_ptr<T> Create() {
    static_assert(std::is_base_of_v<Entity, T>, "entities derive from fw::Entity");
    auto entity = std::make_shared<T>();
    entity->id_ = 0;
    entity->SetFlag(EntityStatus::IsCreated, true);
    entity->SetFlag(EntityStatus::IsNew, true);
    return entity;
  }
  static std::shared_ptr<Entity> Create(const TypeInfo& type, bool isFromPool);

  template <typename T, typename... P, typename... Args>
  static void Awake(T& entity, Args&&... args) {
    if constexpr (std::is_base_of_v<IAwakeSystem<P...>, T>) {
      try {
        static_cast<IAwakeSystem<P...>&>(entity).Awake(std::forward<Args>(args)...);
      } catch (...) {
        AbandonCreation(entity);
        throw;
      }
    }
  }

  static std::int64_t NewEntityId();
  static std::int64_t NewInstanceId();
  static void QueueStart(Entity& entity);
  // Logs the exception in flight at error level, naming the entity and the hook.
  static void ReportHookFailure(const Entity& entity, const char* hook);
  // Disposes an entity whose awake hook threw, so that the failing creation leaves nothing behind.
  static void AbandonCreation(Entity& entity);

  void AttachAsChild(Entity* parent, const std::shared_ptr<Entity>& self);
  void AttachAsComponent(Entity* parent, const std::shared_ptr<Entity>& self);
  void CheckNewParent(Entity* parent) const;
  void DetachFromParent();
  void SetDomain(Entity* domain);
  void RemoveFromChildren(Entity& child);
  void RemoveFromComponents(Entity& component);
  void RefuseSecondComponent(const std::type_info& type) const;
  void NotifyAddComponent(Entity& component);
  Entity* FindChild(std::int64_t key) const;
  void ForgetDeadDomain(Entity* dead);

  std::uint8_t status_ = 0;
  Entity* parent_ = nullptr;
  std::int64_t id_ = 0;
  std::int64_t registeredId_ = 0;
  std::int64_t parentKey_ = 0;  // key in the parent's children map
  Entity* domain_ = nullptr;
  std::shared_ptr<MarkerSet> childrenDB_;
  std::shared_ptr<ChildrenMap> children_;
  std::shared_ptr<MarkerSet> componentsDB_;
  std::shared_ptr<ComponentsMap> components_;
  PhaseHooks hooks_;
};

// A reference that goes empty once its entity is disposed, freed or given another Id.
// Lifetime: holds the entity weakly; never keeps it alive.
template <typename T>
class EntityRef {
 public:
  EntityRef() = default;
  EntityRef(T* entity)  // NOLINT: implicit, like the reference it stands for
      : entity_(entity ? std::static_pointer_cast<T>(entity->weak_from_this().lock()) : nullptr),
        entityId_(entity ? entity->Id() : 0) {}
  EntityRef(const std::shared_ptr<T>& entity)  // NOLINT
      : entity_(entity), entityId_(entity ? entity->Id() : 0) {}

  // The entity, or nullptr when it is gone; once empty it stays empty.
  T* Get() const {
    auto strong = entity_.lock();
    if (!strong || strong->IsDisposed() || strong->Id() != entityId_) {
      entity_.reset();
      return nullptr;
    }
    return strong.get();
  }
  std::shared_ptr<T> Lock() const { return Get() ? entity_.lock() : nullptr; }
  operator T*() const { return Get(); }  // NOLINT
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  mutable std::weak_ptr<T> entity_;
  std::int64_t entityId_ = 0;
};

}  // namespace fw
