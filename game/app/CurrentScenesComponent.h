#pragma once

// Replaces the current scene by a new one of a registered scene class. A component of the root
// scene; lives as long as it.
//
// A replaced scene is disposed at once but its memory is kept until the end of the frame: the
// awake step of a scene class may itself switch scenes (the launch scene does), and the code
// still running in the old scene must not find itself freed.

#include <map>
#include <memory>
#include <vector>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/Scene.h"
#include "platform/core/Application.h"

namespace game {

class CurrentScenesComponent final : public fw::Entity, public fw::IAwakeSystem<>, public fw::IDestroySystem {
 public:
  void Awake() override;
  void OnDestroy() override;

  // `value` is accepted for callers that pass one; no scene reads it.
  void ChangeScene(fw::SceneType type, const void* value = nullptr);

  fw::Scene* Scene() const { return scene_.get(); }
  // Replaced scenes waiting for the end of the frame.
  std::size_t RetiredCount() const { return retired_.size(); }

 private:
  std::shared_ptr<fw::Scene> scene_;
  std::map<fw::SceneType, const fw::TypeInfo*> scenes_;
  std::vector<std::shared_ptr<fw::Scene>> retired_;
  host::HookToken frameEnd_;
};

}  // namespace game
