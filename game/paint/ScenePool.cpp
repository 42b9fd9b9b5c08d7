/*
 * Borrows nodes from the prefab pool of the scene an entity belongs to and returns them,
 * destroying a node when no live pool can take it. SnapshotCamera builds on this: Acquire borrows
 * the camera and points it at rt256, UseLargeTarget switches it to rt512, and Return detaches the
 * target and gives the node back.
 */
#include "game/paint/ScenePool.h"

#include <stdexcept>

#include <fmt/format.h>

#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Scene.h"
#include "framework/res/PrefabPool.h"
#include "game/data/ReferenceCollector.h"

namespace game {

namespace {

// Null when the owner's domain is not a scene, or the scene has no pool or a disposed one; callers
// treat the three cases alike.
fw::PrefabPool* PoolOf(const fw::Entity& owner) {
  auto* scene = dynamic_cast<fw::Scene*>(owner.Domain());
  auto* pool = scene ? scene->GetComponent<fw::PrefabPool>() : nullptr;
  return pool && !pool->IsDisposed() ? pool : nullptr;
}

}  // namespace

fw::KTask<std::shared_ptr<host::Node>> AllocateFromScenePool(std::shared_ptr<fw::Entity> owner, std::string path) {
  fw::PrefabPool* found = PoolOf(*owner);
  if (found == nullptr) throw std::logic_error(fmt::format("{0} has no scene pool for {1}", owner->ViewName(), path));
  auto pool = found->Shared<fw::PrefabPool>();
  auto node = co_await pool->Allocate(path);
  if (!owner->IsDisposed()) co_return node;
  if (!pool->IsDisposed()) {
    pool->Free(node);
  } else {
    // The pool went during the wait as well, so nobody else would dispose of this node.
    host::Destroy(node.get());
  }
  co_return nullptr;
}

void FreeToScenePool(fw::Entity& owner, host::Node& node) {
  if (fw::PrefabPool* pool = PoolOf(owner)) {
    pool->Free(&node);
  } else {
    host::Destroy(&node);
  }
}

host::Camera* SnapshotCamera::camera() const {
  host::Node* n = node.Get();
  return n ? n->GetComponent<host::Camera>() : nullptr;
}

fw::KTask<std::optional<SnapshotCamera>> SnapshotCamera::Acquire(std::shared_ptr<fw::Entity> owner) {
  auto n = co_await AllocateFromScenePool(owner, Path);
  if (!n) co_return std::nullopt;
  SnapshotCamera got;
  got.node = n;
  n->SetActive(true);
  if (auto* rc = n->GetComponent<ReferenceCollector>()) {
    got.snapShot = rc->Get<host::Texture>("SnapShot256");
    got.rt256 = rc->Get<host::RenderTexture>("RT256");
    got.rt512 = rc->Get<host::RenderTexture>("RT512");
  }
  if (host::Camera* cam = got.camera()) cam->targetTexture = got.rt256;
  co_return got;
}

void SnapshotCamera::UseLargeTarget() {
  if (host::Camera* cam = camera()) cam->targetTexture = rt512;
}

void SnapshotCamera::Return(fw::Entity& owner) {
  if (host::Node* n = node.Get()) {
    // Cleared first, so the pooled camera does not keep drawing into this user's texture.
    if (auto* cam = n->GetComponent<host::Camera>()) cam->targetTexture = nullptr;
    FreeToScenePool(owner, *n);
  }
  node = {};
}

}  // namespace game
