#pragma once

// The level's sounds: one-shot effects, and the one looping sound (the pen's) that a level starts
// and stops.

#include <string>

#include "framework/res/AudioManager.h"

namespace game::line_level {

inline void PlayOnce(const std::string& clip) {
  if (auto* audio = fw::AudioManager::Instance()) audio->PlayMultipleSound(clip, false, 1.0f);
}
inline void PlayLoopSingle(const std::string& clip) {
  if (auto* audio = fw::AudioManager::Instance(); audio && !audio->IsPlayingSingleSound()) audio->PlaySingleSound(clip, true, 1.0f);
}
inline void StopSingle() {
  if (auto* audio = fw::AudioManager::Instance()) audio->StopSingleSound();
}

}  // namespace game::line_level
