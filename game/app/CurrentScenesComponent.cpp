/*
 * Maps scene types to scene classes on waking and swaps the current scene on request. ChangeScene
 * moves the old scene to retired_, disposes it, creates the new one and adds the registered class
 * as its component. The end-of-frame hook then drops the retired references.
 */
#include "game/app/CurrentScenesComponent.h"

#include <stdexcept>
#include <string>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Root.h"
#include "game/app/AppModule.h"

namespace game {

void CurrentScenesComponent::Awake() {
  scenes_.clear();
  if (auto* events = fw::EventSystem::Instance()) {
    for (const auto& [attribute, type] : events->GetTypesAndAttribute<CustomSceneAttribute>()) {
      scenes_[attribute->SceneType] = type;  // a later class of the same type replaces an earlier one
    }
  }
  frameEnd_ = host::Application::AddHook(host::FramePhase::EndOfFrame, [this] { retired_.clear(); });
}

void CurrentScenesComponent::OnDestroy() {
  // The hook captures this, so it must be removed before the component goes away.
  host::Application::RemoveHook(frameEnd_);
  frameEnd_ = {};
  if (scene_) scene_->Dispose();
  scene_.reset();
  retired_.clear();
}

void CurrentScenesComponent::ChangeScene(fw::SceneType type, const void* /*value*/) {
  auto found = scenes_.find(type);
  // An unregistered type is refused before the current scene is touched.
  if (found == scenes_.end()) {
    throw std::invalid_argument("ChangeScene: no scene class is registered for scene type " +
                                std::to_string(static_cast<int>(type)));
  }
  if (scene_) {
    // Holds a reference before scene_ lets go, and scene_ is empty during Dispose, so Scene()
    // returns null then.
    retired_.push_back(scene_);
    scene_.reset();
    retired_.back()->Dispose();
  }
  auto* root = fw::Root::Instance();
  if (root == nullptr || root->Scene() == nullptr) throw std::logic_error("ChangeScene: there is no root scene");
  auto scene = fw::EntitySceneFactory::CreateScene(type, root->Scene());
  // Stored before the scene class wakes, so a switch made from its awake step wins.
  scene_ = scene;
  // May re-enter ChangeScene. Afterwards scene_ can already be another scene, so code added below
  // must not assume it equals the local one.
  scene->AddComponent(*found->second);
}

}  // namespace game
