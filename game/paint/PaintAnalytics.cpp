#include "game/paint/PaintAnalytics.h"

#include <fmt/format.h>

#include "framework/kernel/Recyclable.h"
#include "game/services/Analytics.h"

namespace game {

void TrackCrashTest(const std::string& functionName, std::optional<int> gridCount) noexcept {
  try {
    auto params = fw::RecyclableList<host::ServiceParam>::Create();
    params->push_back({"function_name", functionName});
    if (gridCount) params->push_back({"grid_count", fmt::format("{}", *gridCount)});
    TDAnalyticsManager::Track("Crash_Test", *params);
  } catch (...) {
    // Only the pool can throw here (out of memory); a marker is not worth failing set-up for.
  }
}

}  // namespace game
