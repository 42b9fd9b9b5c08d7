#pragma once

// What the painting services read of the player's saved state. The player state (UserManager)
// fills it when it starts and on every change of these values; until then the defaults of a
// fresh install apply.

#include <string>

namespace game {

struct PaintPlayerState {
  float CurrentPenDrawRange = 70.0f;
  float CurrentDrawSpeed = 70.0f;
  int CurrentLerpCount = 7;
  std::string ABTest = "B";

  bool GroupA() const { return ABTest == "A"; }
};

// The process-wide values.
PaintPlayerState& PaintPlayer();

}  // namespace game
