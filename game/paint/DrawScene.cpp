/*
 * Looks up the owning scene through Domain and adds the components to that scene rather than to
 * this entity; without a scene it throws before anything is added.
 */
#include "game/paint/DrawScene.h"

#include "framework/kernel/Scene.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "game/paint/PainterProgressComponent.h"

namespace game {

void DrawScene::Awake() {
  auto* scene = dynamic_cast<fw::Scene*>(Domain());
  if (scene == nullptr) throw std::logic_error("DrawScene must be a component of its scene");
  scene->AddComponent<PainterProgressComponent>();
  scene->AddComponent<PainterComponent>();
  scene->AddComponent<PainterMoveCheckComponent>();
  scene->AddComponent<DrawState>();
}

}  // namespace game
