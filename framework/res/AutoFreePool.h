#pragma once

// Ties objects taken from the reference pool to an entity: whatever the entity allocates through
// its AutoFreePoolComponent goes back to the reference pool when the entity is disposed.
// Lifetime: the component holds the objects it handed out until they are freed or it goes.

#include <functional>
#include <memory>
#include <unordered_map>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/ReferencePool.h"

namespace fw {

class AutoFreePoolComponent : public Entity, public IAwakeSystem<>, public IDestroySystem {
 public:
  void Awake() override { needFreeObj_.clear(); }
  void OnDestroy() override;

  template <typename T>
  std::shared_ptr<T> Allocate() {
    auto obj = ReferencePool::Allocate<T>();
    needFreeObj_[obj.get()] = [held = obj]() mutable { ReferencePool::Free(std::move(held)); };
    return obj;
  }
  // Gives `obj` back to the reference pool (any object is accepted) and forgets it.
  template <typename T>
  void Free(std::shared_ptr<T> obj) {
    if (!obj) {
      return;
    }
    needFreeObj_.erase(obj.get());
    ReferencePool::Free(std::move(obj));
  }

  std::size_t Count() const { return needFreeObj_.size(); }

 private:
  std::unordered_map<const void*, std::function<void()>> needFreeObj_;
};

class AutoFreePoolExtension {
 public:
  AutoFreePoolExtension() = delete;

  template <typename T>
  static std::shared_ptr<T> AllocateObject(Entity& entity) {
    return Component(entity).template Allocate<T>();
  }
  template <typename T>
  static void FreeObject(Entity& entity, std::shared_ptr<T> obj) {
    Component(entity).Free(std::move(obj));
  }

 private:
  static AutoFreePoolComponent& Component(Entity& entity) {
    if (auto* c = entity.GetComponent<AutoFreePoolComponent>()) {
      return *c;
    }
    return *entity.AddComponent<AutoFreePoolComponent>();
  }
};

}  // namespace fw
