#pragma once

// The hooks by which an entity takes part in its life cycle and in the frame phases. An entity
// class opts in by deriving from the hook's interface; the entity is its own system.

#include <cstdint>

namespace fw {

class Entity;

// Marker base of every system interface.
class ISystemType {
 public:
  virtual ~ISystemType() = default;
};

// Awake with the creation arguments: IAwakeSystem<> for none, IAwakeSystem<int, Entity*> for two.
// A creation call reaches only the interface whose argument types equal the call's exactly.
template <typename... A>
class IAwakeSystem : public virtual ISystemType {
 public:
  virtual void Awake(A... a) = 0;
};

class IStartSystem : public virtual ISystemType {
 public:
  virtual void Start() = 0;
};

class IUpdateSystem : public virtual ISystemType {
 public:
  virtual void Update(float deltaTime) = 0;
};

class ILateUpdateSystem : public virtual ISystemType {
 public:
  virtual void LateUpdate() = 0;
};

class IFixedUpdateSystem : public virtual ISystemType {
 public:
  virtual void FixedUpdate(float deltaTime) = 0;
};

class IRendererUpdateSystem : public virtual ISystemType {
 public:
  virtual void RenderUpdate(float deltaTime) = 0;
};

class IDestroySystem : public virtual ISystemType {
 public:
  virtual void OnDestroy() = 0;
};

class IDeserializeSystem : public virtual ISystemType {
 public:
  virtual void OnDeserialize() = 0;
};

class IAddComponentSystem : public virtual ISystemType {
 public:
  virtual void OnAddComponent(Entity& component) = 0;
};

class IGetComponentSystem : public virtual ISystemType {
 public:
  virtual void OnGetComponent(Entity& component) = 0;
};

enum class InstanceQueueIndex : std::int32_t {
  None = -1,
  Update = 0,
  LateUpdate = 1,
  FixedUpdate = 2,
  RendererUpdate = 3,
  BattleUpdate = 4,
  BattleRendererUpdate = 5,
  Max = 6,
};

}  // namespace fw
