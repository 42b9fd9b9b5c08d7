#pragma once

// Makes scenes. Every scene but the root scene gets its managers (resources, node-template pool,
// windows) from the adders the higher layers install at start-up, called in installation order.
//
// Lifetime: static; the adders stay installed until ClearSceneManagers.

#include <functional>
#include <memory>

#include "framework/kernel/Scene.h"

namespace fw {

class EntitySceneFactory {
 public:
  using SceneManagerAdder = std::function<void(Scene& scene)>;

  // A new scene named after its type, entered under the parent (which may be null).
  static std::shared_ptr<Scene> CreateScene(SceneType sceneType, Entity* parent);

  static void AddSceneManagers(SceneManagerAdder adder);
  static void ClearSceneManagers();
};

}  // namespace fw
