#pragma once

// The start-up layer's registration: the scene classes with the scene type each one builds.
// AddGameTypes lists the whole game after the framework's list, in start-up order.

#include "framework/kernel/Scene.h"
#include "framework/kernel/TypeRegistry.h"

namespace game {

class CustomSceneAttribute : public fw::AttributeOf<CustomSceneAttribute> {
 public:
  explicit CustomSceneAttribute(fw::SceneType type) : SceneType(type) {}
  fw::SceneType SceneType;
  friend bool operator==(const CustomSceneAttribute& a, const CustomSceneAttribute& b) {
    return a.SceneType == b.SceneType;
  }
};

void AddAppTypes(fw::TypeList& list);
// The framework's modules, then game data, services and this layer.
void AddAllTypes(fw::TypeList& list);

}  // namespace game
