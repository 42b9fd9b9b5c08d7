#pragma once

// Units: entities that stand for one visible thing of the game and own the host node that shows
// it. Sections: GoConnectedUnitId and EditorVisibleUnit · Unit · UnitComponent.
//
// A unit keeps its own copy of the node's placement and writes every change through to the bound
// node, or, with syncFromTrans, follows a node that something else moves. The node is given, or
// loaded from a template path (cloned through the domain scene's ResComponent or taken from its
// PrefabPool); when the unit is disposed the node is destroyed or given back to the pool.
// Lifetime: a unit holds its node strongly but checks that it is alive before touching it; a
// load that arrives after the unit was disposed gives its node back to the pool it came from
// (through a handle to that pool) or destroys it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/res/IRes.h"
#include "platform/core/Node.h"

namespace fw {

// -------------------------------------------------------------------------- node components
// Records which unit owns a node (0: none).
class GoConnectedUnitId final : public host::Cloneable<GoConnectedUnitId> {
 public:
  std::int64_t UnitId() const { return unitId_; }
  void SetUnitId(std::int64_t unitId) { unitId_ = unitId; }
  std::string TypeName() const override { return "GoConnectedUnitId"; }

 private:
  std::int64_t unitId_ = 0;
};

class EditorVisibleUnit final : public host::Cloneable<EditorVisibleUnit> {
 public:
  std::string TypeName() const override { return "EditorVisibleUnit"; }
};

// --------------------------------------------------------------------------------------- Unit
class Unit final : public Entity,
                   public IAwakeSystem<std::string>,
                   public IAwakeSystem<bool, std::string>,
                   public IAwakeSystem<bool, bool, std::string>,
                   public IAwakeSystem<host::Transform*>,
                   public IAwakeSystem<bool, host::Transform*>,
                   public IRendererUpdateSystem,
                   public IDestroySystem {
 public:
  void Awake(std::string path) override;
  void Awake(bool fromPool, std::string path) override;
  void Awake(bool syncFromTran, bool isFromPool, std::string path) override;
  void Awake(host::Transform* go) override;
  void Awake(bool syncFromTran, host::Transform* trans) override;
  void RenderUpdate(float deltaTime) override;
  void OnDestroy() override;

  // The bound node's transform, or nullptr (also once the node was destroyed).
  host::Transform* Transform() const;
  void SetTransform(host::Transform* value);
  // The bound node; NodeError when none is bound.
  host::Node& GameObject() const;
  void SetGameObject(host::Node* node) { SetTransform(node ? node->transform() : nullptr); }
  const std::shared_ptr<NodeResult>& LoadTransAsync() const { return loadTransAsync_; }

  host::Vector3 Position() const { return position_; }
  void SetPosition(const host::Vector3& value);
  host::Quaternion Rotation() const { return rotation_; }
  void SetRotation(const host::Quaternion& value);
  // Radians, composed X first, then Y, then Z.
  host::Vector3 EulerAngle() const { return eulerAngle_; }
  void SetEulerAngle(const host::Vector3& value);
  host::Vector3 Scale() const { return scale_; }
  void SetScale(const host::Vector3& value);
  host::Vector3 Forward() const;
  void SetForward(const host::Vector3& value);
  bool SyncFromTrans() const { return syncFromTrans_; }
  bool IsFromPool() const { return isFromPool_; }

  std::shared_ptr<NodeResult> Load(const std::string& path);
  void DestroyGameObject();
  void DestroyGameObjectToPool();

  std::string ViewName() const override;
  std::string ToString() const;

  // The quaternion of Euler angles in radians, X first, then Y, then Z.
  static host::Quaternion FromEuler(const host::Vector3& radians);
  // Euler angles in radians of a quaternion (the inverse of FromEuler).
  static host::Vector3 ToEuler(const host::Quaternion& q);

 private:
  host::Node* BoundNode() const;
  void OnLoaded(IProgressResult<float, NodePtr>& done);

  std::shared_ptr<host::Node> node_;
  std::shared_ptr<NodeResult> loadTransAsync_;
  bool syncFromTrans_ = false;
  bool isFromPool_ = false;
  std::uint64_t seenStamp_ = 0;
  host::Vector3 position_{0, 0, 0};
  host::Quaternion rotation_{0, 0, 0, 0};
  host::Vector3 eulerAngle_{0, 0, 0};
  host::Vector3 scale_{0, 0, 0};
};

// ------------------------------------------------------------------------------ UnitComponent
// Indexes units by id; it does not own them (its destruction leaves them as they are).
class UnitComponent final : public Entity, public IAwakeSystem<>, public IDestroySystem {
 public:
  void Awake() override {}
  void OnDestroy() override {}

  const std::map<std::int64_t, EntityRef<Unit>>& Units() const { return idUnits_; }
  // std::invalid_argument naming the id when it is present already.
  void Add(Unit& unit);
  Unit* Get(std::int64_t id) const;
  void Remove(std::int64_t id);
  void RemoveAll();
  void RemoveNoDispose(std::int64_t id);

 private:
  std::map<std::int64_t, EntityRef<Unit>> idUnits_;
};

}  // namespace fw
