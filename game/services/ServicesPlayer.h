#pragma once

// What the services read and change of the player's saved state: the tester flag, the A/B
// group and the ad-revenue accumulators. One seam, so the managers do not care where the
// player's state lives.

#include <string>

namespace game {

class ServicesPlayer {
 public:
  ServicesPlayer() = delete;
  static bool IsGM();
  static std::string ABTest();
  static float TotalAdsRevenue001();
  static void SetTotalAdsRevenue001(float value);
  static int TotalAdsRevenue();
  static void SetTotalAdsRevenue(int value);
  static void SetIsGM(bool value);
  static void SetABTest(std::string value);
  // Back to a fresh player's values.
  static void Reset();
};

}  // namespace game
