#pragma once

// Small steps every state of the line level takes: publishing on its scene, analytics with the
// level number, sounds, node layers and checked list look-ups.

#include <string>
#include <vector>

#include "framework/kernel/EventSystem.h"
#include "framework/res/AudioManager.h"
#include "game/data/DrawingConstants.h"
#include "game/data/UserManager.h"
#include "game/paint/PaintGameFsm.h"
#include "game/services/Analytics.h"
#include "platform/core/Node.h"

namespace game::line_level {

template <typename T>
void Publish(fw::Entity& from, T event) {
  auto* scene = dynamic_cast<fw::Scene*>(from.Domain());
  if (scene != nullptr && fw::EventSystem::Instance() != nullptr) fw::EventSystem::Instance()->Publish(*scene, std::move(event));
}

inline int CurrentLevel() {
  UserManager* user = UserManager::Instance();
  return user ? user->CurrentGameLevel().Value() : 0;
}

inline void TrackLevel(std::string_view name) {
  TDAnalyticsManager::Track(name, {{"level", std::to_string(CurrentLevel() + 1)}});
}

inline void PlayOnce(const std::string& clip) {
  if (auto* audio = fw::AudioManager::Instance()) audio->PlayMultipleSound(clip, false, 1.0f);
}
inline void PlayLoopSingle(const std::string& clip) {
  if (auto* audio = fw::AudioManager::Instance(); audio && !audio->IsPlayingSingleSound()) audio->PlaySingleSound(clip, true, 1.0f);
}
inline bool SinglePlaying() {
  auto* audio = fw::AudioManager::Instance();
  return audio != nullptr && audio->IsPlayingSingleSound();
}
inline void StopSingle() {
  if (auto* audio = fw::AudioManager::Instance()) audio->StopSingleSound();
}

inline void SetLayerRecursive(host::Node& node, int layer) {
  node.SetLayer(layer);
  for (const auto& child : node.children()) SetLayerRecursive(*child, layer);
}

// Entry i, or `fallback` for a list the table left short.
template <typename T>
T ValueAt(const std::vector<T>& list, std::size_t i, T fallback = T{}) {
  return i < list.size() ? list[i] : fallback;
}

}  // namespace game::line_level
