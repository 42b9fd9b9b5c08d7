#pragma once

// What the painting services read of the player's saved state: the player state's values when
// it is registered, a fresh install's otherwise (painting set up before the player state, and
// tools).

namespace game {

struct PaintPlayer {
  static float CurrentPenDrawRange();
  static float CurrentDrawSpeed();
  static int CurrentLerpCount();
  // The player's A/B group is "A".
  static bool GroupA();
};

}  // namespace game
