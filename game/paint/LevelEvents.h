#pragma once

// What a level tells the rest of the game: events published on its scene, and analytics events
// carrying the current level's number.

#include <string>
#include <string_view>

#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Scene.h"
#include "game/data/UserManager.h"
#include "game/services/Analytics.h"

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

}  // namespace game::line_level
