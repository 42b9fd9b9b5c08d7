#include "game/services/ServicesPlayer.h"

namespace game {
namespace {

struct State {
  bool isGM = false;
  std::string abTest;
  float totalAdsRevenue001 = 0.0f;
  int totalAdsRevenue = 1;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool ServicesPlayer::IsGM() { return S().isGM; }
std::string ServicesPlayer::ABTest() { return S().abTest; }
float ServicesPlayer::TotalAdsRevenue001() { return S().totalAdsRevenue001; }
void ServicesPlayer::SetTotalAdsRevenue001(float value) { S().totalAdsRevenue001 = value; }
int ServicesPlayer::TotalAdsRevenue() { return S().totalAdsRevenue; }
void ServicesPlayer::SetTotalAdsRevenue(int value) { S().totalAdsRevenue = value; }
void ServicesPlayer::SetIsGM(bool value) { S().isGM = value; }
void ServicesPlayer::SetABTest(std::string value) { S().abTest = std::move(value); }
void ServicesPlayer::Reset() { S() = State{}; }

}  // namespace game
