#pragma once

// Nodes from the main scene's pool for an entity of a level, and the snapshot camera both kinds
// of level photograph their picture with.
// Lifetime: the pool and its scene are held across the wait, so a node that arrives after its
// entity was disposed (which then has no scene to ask) still goes back to the pool.

#include <memory>
#include <optional>
#include <string>

#include "framework/kernel/Entity.h"
#include "framework/kernel/KTask.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace game {

// A node of `path` from the pool of `owner`'s scene; null when `owner` was disposed during the
// wait, the node then given back. std::logic_error when the scene has no pool.
fw::KTask<std::shared_ptr<host::Node>> AllocateFromScenePool(std::shared_ptr<fw::Entity> owner, std::string path);
// Gives a node back to the pool of `owner`'s scene, or destroys it when there is none.
void FreeToScenePool(fw::Entity& owner, host::Node& node);

// The pooled snapshot camera, rendering into its 256-pixel target once acquired.
struct SnapshotCamera {
  static constexpr const char* Path = "Assets/Res/Tools/SnapShotCamera.prefab";

  host::NodeRef node;
  std::shared_ptr<host::Texture> snapShot;
  host::RenderTexturePtr rt256, rt512;

  host::Camera* camera() const;
  // None when `owner` was disposed during the wait (the camera is then back in the pool).
  static fw::KTask<std::optional<SnapshotCamera>> Acquire(std::shared_ptr<fw::Entity> owner);
  // Shows the picture at 512 pixels from now on (the settlement's view).
  void UseLargeTarget();
  // Gives the camera back to `owner`'s scene pool (or destroys it) and forgets it.
  void Return(fw::Entity& owner);
};

}  // namespace game
