/*
 * Passes vibration requests to the platform service, reading the player's switch on every call so
 * that a change counts at once.
 */
#include "game/data/ShakeManager.h"

#include "game/data/UserManager.h"
#include "platform/services/Vibration.h"

namespace game {

void ShakeManager::Awake() { host::Vibration::Current()->Init(); }

void ShakeManager::ShakeVibrate(std::int64_t milliseconds) {
  UserManager* user = UserManager::Instance();
  if (user != nullptr && user->ShakeSet().Value()) {
    host::Vibration::Current()->Vibrate(milliseconds);
  }
}

}  // namespace game
