/*
 * Each getter looks the player state up afresh, so a changed setting counts at the next call;
 * without that state the numbers are 70, 70 and 7, and GroupA is false.
 */
#include "game/paint/PaintPlayer.h"

#include "game/data/UserManager.h"

namespace game {

float PaintPlayer::CurrentPenDrawRange() {
  auto* user = UserManager::Instance();
  return user ? user->CurrentPenDrawRange().Value() : 70.0f;
}

float PaintPlayer::CurrentDrawSpeed() {
  auto* user = UserManager::Instance();
  return user ? user->CurrentDrawSpeed().Value() : 70.0f;
}

int PaintPlayer::CurrentLerpCount() {
  auto* user = UserManager::Instance();
  return user ? user->CurrentLerpCount().Value() : 7;
}

bool PaintPlayer::GroupA() {
  auto* user = UserManager::Instance();
  return user != nullptr && user->ABTest().Value() == "A";
}

}  // namespace game
