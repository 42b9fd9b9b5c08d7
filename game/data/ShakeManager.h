#pragma once

// Vibration that honours the player's vibration switch.
// Lifetime: a process-wide service registered early at start-up.

#include <cstdint>

#include "framework/kernel/Singleton.h"

namespace game {

class ShakeManager final : public fw::Singleton<ShakeManager>, public fw::ISingletonAwake {
 public:
  // Initialises the platform vibration service.
  void Awake() override;
  // Vibrates for `milliseconds` while the player's ShakeSet is on; without player state, nothing.
  void ShakeVibrate(std::int64_t milliseconds);
};

}  // namespace game
