#pragma once

#include <cstdint>

namespace fw {

// Where a recycling list's or grid's snap move stands.
enum class SnapStatus : std::int32_t { NoTargetSet = 0, TargetHasSet = 1, SnapMoving = 2, SnapMoveFinish = 3 };

}  // namespace fw
