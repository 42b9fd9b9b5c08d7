#pragma once

// Ties subscription handles to an entity's life: the entity's AutoUnRegisterComponent runs every
// handle given to it, in order of adding, when the entity is disposed.
//
// Lifetime: the component belongs to its entity (made at the first AddUnRegister); the handles it
// holds reach their observables weakly, so running them after an observable went is harmless.

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/Recyclable.h"
#include "framework/ui/ListenerChain.h"

namespace fw {

class AutoUnRegisterComponent : public Entity, public IAwakeSystem<>, public IDestroySystem {
 public:
  void Awake() override;
  // Runs every handle, first added first; a failing one stops the walk and reaches the caller.
  void OnDestroy() override;
  void AddUnRegister(UnRegister unRegister);
  std::size_t Count() const { return unRegisters_ ? unRegisters_->size() : 0; }

 private:
  RecyclableList<UnRegister>::Owner unRegisters_;
};

class AutoUnRegisterExtension {
 public:
  // Adds the entity's AutoUnRegisterComponent when it has none, then the handle to it.
  static void AddUnRegister(Entity& entity, UnRegister unRegister);
};

}  // namespace fw
