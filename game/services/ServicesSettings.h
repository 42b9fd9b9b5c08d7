#pragma once

// Account settings of the ads, audio-ad and analytics services. The values shipped here are
// obviously fake placeholders in each network's id form; a release build puts the real account
// values in before start-up adds the managers.

#include <string>

namespace game {

struct AdUnitIds {
  std::string appOpen;
  std::string bannerOutGame;
  std::string bannerInGame;
  std::string interstitial;
  std::string interstitialNew;
  std::string rewarded;
  std::string rewardedNew;
};

struct ServicesSettings {
  // The network's scheme prefix and the application's 16-digit publisher number.
  std::string adPublisher = "ca-app-pub-0000000000000000";
  AdUnitIds units = MakeUnits("ca-app-pub-0000000000000000");
  // Audio-ad network: application key (a UUID) and the icon placement (9 digits).
  std::string audioAppKey = "00000000-0000-0000-0000-000000000000";
  std::string audioIconPlacementId = "000000000";
  // First analytics service: project id (32 lowercase hex digits) and collection server.
  std::string analyticsAppId = "00000000000000000000000000000000";
  std::string analyticsServerUrl = "https://analytics.invalid";

  // "<publisher>/000000000N", one unit number per slot.
  static AdUnitIds MakeUnits(const std::string& publisher);

  static ServicesSettings& Current();
};

}  // namespace game
