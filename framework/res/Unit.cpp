/*
 * Binds a unit to a host node and keeps the two placements in step. The Awake overloads store
 * their flags, then bind a given transform or start Load, whose callback ends in OnLoaded and,
 * through it, SetTransform. Setters update the cached values and push them to the node, while in
 * sync mode RenderUpdate pulls them back when the node's world stamp changes. UnitComponent maps
 * ids to units through EntityRef handles.
 */
#include "framework/res/Unit.h"

#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Scene.h"
#include "framework/res/PrefabPool.h"
#include "framework/res/ResComponent.h"
#include "framework/util/VectorExtension.h"

namespace fw {

// ------------------------------------------------------------------------------------- awake
void Unit::Awake(std::string path) { Load(path); }

void Unit::Awake(bool fromPool, std::string path) {
  // Must precede Load, which reads the flag to choose the pool or ResComponent; OnDestroy reads it
  // again to choose where the node goes.
  isFromPool_ = fromPool;
  Load(path);
}

void Unit::Awake(bool syncFromTran, bool isFromPool, std::string path) {
  syncFromTrans_ = syncFromTran;
  isFromPool_ = isFromPool;
  Load(path);
}

void Unit::Awake(host::Transform* go) { SetTransform(go); }

void Unit::Awake(bool syncFromTran, host::Transform* trans) {
  syncFromTrans_ = syncFromTran;
  SetTransform(trans);
}

// ------------------------------------------------------------------------------------ binding
host::Node* Unit::BoundNode() const { return host::IsAlive(node_.get()) ? node_.get() : nullptr; }

host::Transform* Unit::Transform() const {
  host::Node* n = BoundNode();
  return n ? n->transform() : nullptr;
}

void Unit::SetTransform(host::Transform* value) {
  host::Node* next = value ? value->node() : nullptr;
  if (next == node_.get()) {
    return;
  }
  // BoundNode gives null for a destroyed node, so only a living one has its owner id cleared.
  if (host::Node* old = BoundNode()) {
    old->GetOrAddComponent<GoConnectedUnitId>()->SetUnitId(0);
  }
  node_ = next ? next->shared() : nullptr;
  if (next != nullptr) {
    next->GetOrAddComponent<GoConnectedUnitId>()->SetUnitId(Id());
    seenStamp_ = next->transform()->worldStamp();
  }
}

host::Node& Unit::GameObject() const {
  host::Node* n = BoundNode();
  if (n == nullptr) {
    throw host::NodeError("unit " + ViewName() + " has no node bound");
  }
  return *n;
}

// ---------------------------------------------------------------------------------- placement
void Unit::SetPosition(const host::Vector3& value) {
  position_ = value;
  // In sync mode the node is left alone, and the value set here lasts only until RenderUpdate next
  // sees a new stamp.
  if (host::Node* n = syncFromTrans_ ? nullptr : BoundNode()) {
    n->transform()->SetPosition(value);
  }
}

void Unit::SetRotation(const host::Quaternion& value) {
  rotation_ = value;
  eulerAngle_ = ToEuler(value);
  if (host::Node* n = syncFromTrans_ ? nullptr : BoundNode()) {
    n->transform()->SetRotation(value);
  }
}

void Unit::SetEulerAngle(const host::Vector3& value) {
  // Keeps the angles exactly as given; going through ToEuler could return another triple for the
  // same rotation.
  eulerAngle_ = value;
  rotation_ = FromEuler(value);
  if (host::Node* n = syncFromTrans_ ? nullptr : BoundNode()) {
    n->transform()->SetRotation(rotation_);
  }
}

void Unit::SetScale(const host::Vector3& value) {
  scale_ = value;
  if (host::Node* n = syncFromTrans_ ? nullptr : BoundNode()) {
    n->transform()->SetLocalScale(value);
  }
}

host::Vector3 Unit::Forward() const { return rotation_ * host::Vector3::forward(); }

void Unit::SetForward(const host::Vector3& value) { SetRotation(host::Quaternion::LookRotation(value, host::Vector3::up())); }

host::Quaternion Unit::FromEuler(const host::Vector3& e) {
  // Works on half angles. For (π/2, π/2, 0) the x and y sines and cosines are about 0.707, sz is 0
  // and cz is 1, which gives (0.5, 0.5, -0.5, 0.5).
  const float sx = std::sin(e.x * 0.5f), cx = std::cos(e.x * 0.5f);
  const float sy = std::sin(e.y * 0.5f), cy = std::cos(e.y * 0.5f);
  const float sz = std::sin(e.z * 0.5f), cz = std::cos(e.z * 0.5f);
  return host::Quaternion(sx * cy * cz - sy * sz * cx, sy * cx * cz + sx * sz * cy, sz * cx * cy - sx * sy * cz,
                          cx * cy * cz + sy * sz * sx);
}

host::Vector3 Unit::ToEuler(const host::Quaternion& q) {
  const auto e = Float3Extension::EulerAngles(mathlib::quaternion{q.x, q.y, q.z, q.w});
  return {e.x, e.y, e.z};
}

// --------------------------------------------------------------------------------------- load
std::shared_ptr<NodeResult> Unit::Load(const std::string& path) {
  // A newer load replaces an unfinished one; if the cancelled load still delivers a node, the
  // callback below frees or destroys it instead of binding it.
  if (loadTransAsync_ && !loadTransAsync_->IsDone()) {
    loadTransAsync_->Cancel();
  }
  auto* scene = dynamic_cast<Scene*>(Domain());
  if (scene == nullptr) {
    throw std::logic_error("unit " + ViewName() + " has no domain scene to load " + path + " through");
  }
  // A node that arrives after the unit went is given back where it came from.
  EntityRef<PrefabPool> source;
  if (isFromPool_) {
    auto* pool = scene->GetComponent<PrefabPool>();
    if (pool == nullptr) {
      throw std::logic_error("scene " + scene->Name() + " has no PrefabPool to load " + path + " through");
    }
    // Set only for pool loads, so an empty handle in the callback means the node is destroyed
    // rather than freed to a pool.
    source = pool;
    loadTransAsync_ = pool->Allocate(path);
  } else {
    auto* res = scene->GetComponent<ResComponent>();
    if (res == nullptr) {
      throw std::logic_error("scene " + scene->Name() + " has no ResComponent to load " + path + " through");
    }
    loadTransAsync_ = res->Instantiate(path, nullptr, false);
  }
  // The load may outlive the unit, so the callback holds a handle that it must test, not a bare
  // this.
  EntityRef<Unit> self(this);
  loadTransAsync_->Callbackable()->OnCallback([self, source](IProgressResult<float, NodePtr>& done) {
    if (done.Exception()) {
      Log::Error(FullErrorText(done.Exception()));
      return;
    }
    Unit* unit = self.Get();
    NodePtr node = done.Result();
    if (unit == nullptr || done.IsCancelled()) {
      if (!node) {
        return;
      }
      if (PrefabPool* pool = source.Get()) {
        pool->Free(node.get());
      } else {
        host::Destroy(node.get());
      }
      return;
    }
    unit->OnLoaded(done);
  });
  return loadTransAsync_;
}

void Unit::OnLoaded(IProgressResult<float, NodePtr>& done) {
  NodePtr node = done.Result();
  if (!node) {
    return;
  }
  SetTransform(node->transform());
  // Pushes the placement set while loading. scale_ is not pushed: it starts as zero, which would
  // collapse a node whose unit never had a scale set.
  node->transform()->SetPosition(position_);
  node->transform()->SetRotation(rotation_);
  node->transform()->SetRotation(host::Quaternion::LookRotation(Forward(), host::Vector3::up()));
  // Reads the stamp after the writes above, so that RenderUpdate does not take them for outside
  // movement.
  seenStamp_ = node->transform()->worldStamp();
}

void Unit::RenderUpdate(float) {
  if (!syncFromTrans_) {
    return;
  }
  host::Node* n = BoundNode();
  if (n == nullptr) {
    return;
  }
  const std::uint64_t stamp = n->transform()->worldStamp();
  if (stamp == seenStamp_) {
    return;
  }
  position_ = n->transform()->position();
  rotation_ = n->transform()->rotation();
  eulerAngle_ = ToEuler(rotation_);
  scale_ = n->transform()->localScale();
  seenStamp_ = stamp;
}

// ------------------------------------------------------------------------------------ destroy
void Unit::OnDestroy() {
  // A load still running is not stopped here; its callback finds the unit gone and disposes of the
  // node.
  if (isFromPool_) {
    DestroyGameObjectToPool();
  } else {
    DestroyGameObject();
  }
}

void Unit::DestroyGameObjectToPool() {
  if (!node_) {
    return;
  }
  auto* scene = dynamic_cast<Scene*>(Domain());
  if (scene != nullptr && !scene->IsDisposed()) {
    if (auto* pool = scene->GetComponent<PrefabPool>()) {
      pool->Free(node_.get());
    }
  }
  node_.reset();
}

void Unit::DestroyGameObject() {
  if (!node_) {
    return;
  }
  host::Destroy(node_.get());
  node_.reset();
}

std::string Unit::ViewName() const { return fmt::format("{0} ({1})", "Unit", Id()); }

std::string Unit::ToString() const {
  if (host::Node* n = BoundNode()) {
    return n->name();
  }
  return KObject::ToString();
}

// ------------------------------------------------------------------------------ UnitComponent
void UnitComponent::Add(Unit& unit) {
  // An entry whose unit has gone still occupies its id, so adding that id again throws until the
  // entry is removed.
  if (!idUnits_.emplace(unit.Id(), EntityRef<Unit>(&unit)).second) {
    throw std::invalid_argument("An item with the same key has already been added. Key: " + std::to_string(unit.Id()));
  }
}

Unit* UnitComponent::Get(std::int64_t id) const {
  auto it = idUnits_.find(id);
  return it == idUnits_.end() ? nullptr : it->second.Get();
}

void UnitComponent::Remove(std::int64_t id) {
  auto it = idUnits_.find(id);
  if (it == idUnits_.end()) {
    return;
  }
  Unit* unit = it->second.Get();
  // Erased before Dispose, so code run by the disposal no longer finds this id.
  idUnits_.erase(it);
  if (unit != nullptr) {
    unit->Dispose();
  }
}

void UnitComponent::RemoveAll() {
  // Moves the map out first, so a disposal that calls Remove or Add cannot disturb this loop;
  // units already gone are skipped.
  auto units = std::move(idUnits_);
  idUnits_.clear();
  for (auto& [id, ref] : units) {
    if (Unit* unit = ref.Get()) {
      unit->Dispose();
    }
  }
}

void UnitComponent::RemoveNoDispose(std::int64_t id) { idUnits_.erase(id); }

}  // namespace fw
