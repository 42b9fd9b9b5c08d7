#pragma once

// The services layer's registration: its managers for the type registry, in start-up order.
// Start-up adds TDAnalyticsManager before GoogleAdsManager and FirebaseManager after it.

#include "framework/kernel/TypeRegistry.h"

namespace game {

class ServicesModule {
 public:
  ServicesModule() = delete;
  static void Register(fw::TypeList& types);
};

}  // namespace game
