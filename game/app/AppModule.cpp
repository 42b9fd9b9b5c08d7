/*
 * Builds the type list by calling each layer's registration in turn, framework first and scene
 * classes last. CurrentScenesComponent later finds a scene class through the attribute attached
 * here.
 */
#include "game/app/AppModule.h"

#include "framework/res/ResModule.h"
#include "framework/ui/UIModule.h"
#include "game/app/Scenes.h"
#include "game/data/GameDataModule.h"
#include "game/paint/DrawScene.h"
#include "game/paint/PaintModule.h"
#include "game/services/ServicesModule.h"
#include "game/windows/WindowsModule.h"

namespace game {

void AddAppTypes(fw::TypeList& list) {
  // Give each scene type one class: on a duplicate, CurrentScenesComponent keeps the later one.
  list.Add<LaunchScene>(CustomSceneAttribute(fw::SceneType::Launch))
      .Add<MainScene>(CustomSceneAttribute(fw::SceneType::Main))
      .Add<DrawScene>(CustomSceneAttribute(fw::SceneType::Draw));
}

void AddAllTypes(fw::TypeList& list) {
  fw::ResModule::Register(list);
  fw::UIModule::Register(list);
  AddGameDataTypes(list);
  ServicesModule::Register(list);
  AddPaintTypes(list);
  AddGameWindowTypes(list);
  AddAppTypes(list);
}

}  // namespace game
