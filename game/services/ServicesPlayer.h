#pragma once

// What the services read and change of the player's saved state (UserManager): the tester
// flag, the A/B group and the ad-revenue accumulators. Without a registered UserManager the
// values live in memory here, so the services can run without the player's state.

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
  // Back to a fresh player's in-memory values.
  static void Reset();
};

}  // namespace game
