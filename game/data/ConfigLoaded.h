#pragma once

// The set-up steps of the game data that need the tables wait on the configuration load.

#include <functional>
#include <memory>
#include <string_view>

namespace game {

// Runs `step` when the configuration load completes, in the order registered (at once when it
// already has). A failed load logs and skips the step; a step that throws is logged and the later
// steps still run. `who` names the step in messages. The step is dropped once `owner` is gone, so
// a service destroyed before the tables arrive is never reached.
void WhenConfigLoaded(std::string_view who, std::weak_ptr<const void> owner, std::function<void()> step);

}  // namespace game
