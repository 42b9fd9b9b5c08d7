#pragma once

// The painter test scene's class: it carries the three painting services and an empty state,
// so the painting can be tried without a level. Nothing in the game switches to it.
// Lifetime: a component of its scene; what it adds goes with the scene.

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"

namespace game {

class DrawScene final : public fw::Entity, public fw::IAwakeSystem<> {
 public:
  // Adds the coverage measure, the painter, the move check and DrawState, in that order.
  void Awake() override;
};

class DrawState final : public fw::Entity, public fw::IAwakeSystem<> {
 public:
  void Awake() override {}
};

}  // namespace game
