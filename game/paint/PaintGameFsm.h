#pragma once

// A line level: one entity on the main scene whose states are components added in turn
// (tracing, painting, finish), each adding the next. Replacing the machine (StartNew) disposes
// every state, unit and resource of the old level with it.
// Lifetime: a component of the main scene's entity; states reach it through their parent and
// the level's resources through Res(), never through pointers kept across an await.

#include <functional>
#include <string>

#include "framework/kernel/Entity.h"
#include "framework/kernel/Scene.h"
#include "framework/res/ResComponent.h"

namespace game {

class PaintGameFsm final : public fw::Entity, public fw::IAwakeSystem<> {
 public:
  static constexpr const char* NoNetworkText = "Please check your connection and try again!";

  void Awake() override;
  // Replaces this machine by a new one on the same parent (the level the player state names).
  void StartNew();
  void CheckNoHasNetwork();
  void CheckNetworkConnection();

  // The level's resource facade; std::logic_error once it is gone.
  fw::ResComponent& Res() const;
  // The machine an entity of the level belongs to (itself or an ancestor), or nullptr.
  static PaintGameFsm* Of(fw::Entity& entity);
  // The machine of a scene, or nullptr.
  static PaintGameFsm* OfScene(fw::Scene& scene) { return scene.GetComponent<PaintGameFsm>(); }
};

// Whether a skip-level reward asked for while line level `levelAtRequest` was played may still
// skip it: not once that level has reached its finish state or the player's level has moved on
// (the reward would count the level a second time and start a level under the settlement).
bool SkipRewardApplies(fw::Scene& scene, int levelAtRequest);

// The level's resource facade for an entity of the level; std::logic_error outside a level.
fw::ResComponent& LevelRes(fw::Entity& entity);
// The domain scene of an entity; std::logic_error when it has none.
fw::Scene& SceneOf(fw::Entity& entity);

// What the level asks of windows it cannot name (they are built above it); the window layer sets
// these at registration. Unset, a guide window counts as closed and closing it does nothing.
struct LineLevelWindows {
  static inline std::function<bool(fw::Scene&)> IsGuideOpen;
  static inline std::function<void(fw::Scene&)> CloseGuide;
  // For the scene of `entity`, an entity of the level; one already out of its scene asks nothing.
  static bool GuideOpen(fw::Entity& entity) {
    auto* scene = dynamic_cast<fw::Scene*>(entity.Domain());
    return IsGuideOpen && scene != nullptr && IsGuideOpen(*scene);
  }
  static void Close(fw::Entity& entity) {
    if (auto* scene = dynamic_cast<fw::Scene*>(entity.Domain()); CloseGuide && scene != nullptr) CloseGuide(*scene);
  }
};

}  // namespace game
