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

// Null before the player's state is loaded: the values are then kept here.
UserManager* Loaded() { return UserManager::Instance(); }

}  // namespace

bool ServicesPlayer::IsGM() { return Loaded() != nullptr ? Loaded()->IsGM().Value() : S().isGM; }

std::string ServicesPlayer::ABTest() { return Loaded() != nullptr ? Loaded()->ABTest().Value() : S().abTest; }

float ServicesPlayer::TotalAdsRevenue001() {
  return Loaded() != nullptr ? Loaded()->TotalAdsRevenue001().Value() : S().totalAdsRevenue001;
}

void ServicesPlayer::SetTotalAdsRevenue001(float value) {
  if (Loaded() != nullptr) {
    Loaded()->TotalAdsRevenue001().SetValue(value);
  } else {
    S().totalAdsRevenue001 = value;
  }
}

int ServicesPlayer::TotalAdsRevenue() {
  return Loaded() != nullptr ? Loaded()->TotalAdsRevenue().Value() : S().totalAdsRevenue;
}

void ServicesPlayer::SetTotalAdsRevenue(int value) {
  if (Loaded() != nullptr) {
    Loaded()->TotalAdsRevenue().SetValue(value);
  } else {
    S().totalAdsRevenue = value;
  }
}

void ServicesPlayer::SetIsGM(bool value) {
  if (Loaded() != nullptr) {
    Loaded()->IsGM().SetValue(value);
  } else {
    S().isGM = value;
  }
}

void ServicesPlayer::SetABTest(std::string value) {
  if (Loaded() != nullptr) {
    Loaded()->ABTest().SetValue(std::move(value));
  } else {
    S().abTest = std::move(value);
  }
}

void ServicesPlayer::Reset() { S() = State{}; }

}  // namespace game
