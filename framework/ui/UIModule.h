#pragma once

// The UI layer's registration: its classes for the type registry (windows with their template
// and flags, the scene-change clean-up handler), the window manager every non-root scene gets,
// and the host component kinds its node templates may carry.

#include "framework/kernel/AEvent.h"
#include "framework/kernel/Scene.h"
#include "framework/kernel/TypeRegistry.h"

namespace fw {

// On a scene change, releases what the root scene's window manager loaded.
class ChangeSceneCleanEvent : public AEvent<SceneChangedData> {
 public:
  KTask<> Run(std::shared_ptr<Scene> scene, SceneChangedData data) override;
};

class UIModule {
 public:
  UIModule() = delete;
  static void Register(TypeList& types);
  // Adds a UIComponent to every non-root scene; install after the resource layer's managers.
  static void InstallSceneManagers();
  // The framework's component kinds for node templates; calling it again does no harm.
  static void RegisterComponentKinds();
};

}  // namespace fw
