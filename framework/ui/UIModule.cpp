/*
 * Connects the UI layer to the kernel: it lists the UI types with their attributes, gives scenes
 * their window manager and forwards the registration of component kinds. The scene-change handler
 * then releases what the root scene's manager loaded.
 */
#include "framework/ui/UIModule.h"

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/Root.h"
#include "framework/ui/AlertDialog.h"
#include "framework/ui/Toast.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIKinds.h"

namespace fw {

KTask<> ChangeSceneCleanEvent::Run(std::shared_ptr<Scene>, SceneChangedData) {
  Scene* root = SceneHelper::RootScene();
  auto* ui = root != nullptr ? root->GetComponent<UIComponent>() : nullptr;
  // Each link may be missing, and the release is then skipped. The handler ignores its scene
  // argument and works on the root scene.
  if (auto* res = ui != nullptr ? ui->GetResComponent() : nullptr) res->Release();
  co_return;
}

void UIModule::Register(TypeList& types) {
  types.Add<GlobalReferenceComponent>()
      .Add<UIComponent>()
      .Add<ChangeSceneCleanEvent>(EventAttribute(SceneType::Root))
      .Add<AlertDialogWindow>(UIAttribute("Assets/Res/UI/AlertDialog.prefab", false, false, true))
      .Add<ToastContent>(UIAttribute("Assets/Res/UI/ToastContent.prefab", false, false, true))
      .Add<ToastWindow>(UIAttribute("Assets/Res/UI/Toast.prefab", false, false, true));
}

void UIModule::InstallSceneManagers() {
  EntitySceneFactory::AddSceneManagers([](Scene& scene) { scene.AddComponent<UIComponent>(); });
}

void UIModule::RegisterComponentKinds() { RegisterUIKinds(); }

}  // namespace fw
