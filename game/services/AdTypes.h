#pragma once

#include <functional>

namespace game {

// An ad's completion: true when shown (interstitial, app-open) or watched to its reward.
using AdCallback = std::function<void(bool)>;

// Which part of the game the player is in, for the banner.
enum class GameMoudle { InGame = 1, OutGame = 2 };

}  // namespace game
