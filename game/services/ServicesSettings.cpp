/*
 * Numbers the ad units of a publisher and holds the one settings object shared by the services.
 */
#include "game/services/ServicesSettings.h"

namespace game {

AdUnitIds ServicesSettings::MakeUnits(const std::string& publisher) {
  auto unit = [&](int n) { return publisher + "/000000000" + std::to_string(n); };
  // Order must match AdUnitIds: for publisher "p", interstitial is the fourth field and gets
  // "p/0000000004".
  return {unit(1), unit(2), unit(3), unit(4), unit(5), unit(6), unit(7)};
}

ServicesSettings& ServicesSettings::Current() {
  static ServicesSettings settings;
  return settings;
}

}  // namespace game
