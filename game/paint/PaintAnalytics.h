#pragma once

// The set-up markers of the painting services: sent on every normal run, so a crash report
// shows how far the painting set-up got.

#include <optional>
#include <string>

namespace game {

// "Crash_Test" with "function_name" and, when given, "grid_count" as decimal text. The
// parameters come from the pool and go back to it even when the send fails.
void TrackCrashTest(const std::string& functionName, std::optional<int> gridCount = std::nullopt) noexcept;

}  // namespace game
