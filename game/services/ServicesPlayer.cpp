#include "game/services/ServicesPlayer.h"

#include "game/data/UserManager.h"

namespace game {
namespace {

// Stands in for the player's state while no UserManager is registered (the services' own
// tests, tools); a registered UserManager is always the one read and changed.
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

UserManager* User() { return UserManager::Instance(); }

}  // namespace

bool ServicesPlayer::IsGM() { return User() != nullptr ? User()->IsGM().Value() : S().isGM; }

std::string ServicesPlayer::ABTest() { return User() != nullptr ? User()->ABTest().Value() : S().abTest; }

float ServicesPlayer::TotalAdsRevenue001() {
  return User() != nullptr ? User()->TotalAdsRevenue001().Value() : S().totalAdsRevenue001;
}

void ServicesPlayer::SetTotalAdsRevenue001(float value) {
  if (User() != nullptr) {
    User()->TotalAdsRevenue001().SetValue(value);
  } else {
    S().totalAdsRevenue001 = value;
  }
}

int ServicesPlayer::TotalAdsRevenue() {
  return User() != nullptr ? User()->TotalAdsRevenue().Value() : S().totalAdsRevenue;
}

void ServicesPlayer::SetTotalAdsRevenue(int value) {
  if (User() != nullptr) {
    User()->TotalAdsRevenue().SetValue(value);
  } else {
    S().totalAdsRevenue = value;
  }
}

void ServicesPlayer::SetIsGM(bool value) {
  if (User() != nullptr) {
    User()->IsGM().SetValue(value);
  } else {
    S().isGM = value;
  }
}

void ServicesPlayer::SetABTest(std::string value) {
  if (User() != nullptr) {
    User()->ABTest().SetValue(std::move(value));
  } else {
    S().abTest = std::move(value);
  }
}

void ServicesPlayer::Reset() { S() = State{}; }

}  // namespace game
