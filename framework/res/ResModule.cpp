/*
 * Installs a callback that equips scenes with resource managers, and lists their types.
 */
#include "framework/res/ResModule.h"

#include <fmt/format.h>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/res/PrefabPool.h"
#include "framework/res/ResComponent.h"

namespace fw {

void ResModule::InstallSceneManagers() {
  EntitySceneFactory::AddSceneManagers([](Scene& scene) {
    // Added first because the pool's constructor arguments include this component's pointer.
    auto res = scene.AddComponent<ResComponent>();
    scene.AddComponent<PrefabPool>(res.get(), fmt::format("{0}_PrefabPool", scene.Name()));
  });
}

void ResModule::Register(TypeList& types) {
  types.Add<ResComponent>().Add<PrefabPool>();
}

}  // namespace fw
