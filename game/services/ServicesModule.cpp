/*
 * Appends the three service managers to the caller's type list in one chain.
 */
#include "game/services/ServicesModule.h"

#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"

namespace game {

void ServicesModule::Register(fw::TypeList& types) {
  types.Add<TDAnalyticsManager>().Add<GoogleAdsManager>().Add<FirebaseManager>();
}

}  // namespace game
