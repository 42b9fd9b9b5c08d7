/*
 * Builds a scene under a fresh instance id and then, unless it is the root scene, passes it to the
 * installed adders one after another.
 */
#include "framework/kernel/EntitySceneFactory.h"

#include <utility>
#include <vector>

#include "framework/kernel/IdGenerator.h"

namespace fw {

namespace {
// Built on the first call, so an adder installed from another static's initialiser finds a ready
// list.
std::vector<EntitySceneFactory::SceneManagerAdder>& Adders() {
  static std::vector<EntitySceneFactory::SceneManagerAdder> adders;
  return adders;
}
}  // namespace

std::shared_ptr<Scene> EntitySceneFactory::CreateScene(SceneType sceneType, Entity* parent) {
  IdGenerator* ids = IdGenerator::Instance();
  if (ids == nullptr) {
    throw std::logic_error("IdGenerator not registered: add it with Game::AddSingleton before making scenes");
  }
  auto scene = Scene::Create(ids->GenerateInstanceId(), sceneType, SceneTypeName(sceneType), parent);
  if (sceneType != SceneType::Root) {
    // A copy: an adder may install further adders; those serve the next scene.
    auto adders = Adders();
    for (const auto& adder : adders) {
      adder(*scene);
    }
  }
  return scene;
}

// An adder installed twice runs twice per scene.
void EntitySceneFactory::AddSceneManagers(SceneManagerAdder adder) { Adders().push_back(std::move(adder)); }

void EntitySceneFactory::ClearSceneManagers() { Adders().clear(); }

}  // namespace fw
