#pragma once

// Every few finished line levels the game offers a pen or artboard skin that a rewarded ad
// unlocks; offers alternate between pens and skins. All lasting state is in the player state.
// Lifetime: a process-wide service.

#include <memory>
#include <vector>

#include "framework/kernel/Singleton.h"
#include "game/data/SkinConfig.h"

namespace game {

struct PassLevelPropressData {
  int RwdType = 1;  // 1 pen skin, 2 artboard skin
  int RwdId = -1;   // below 1: no offer
  float Progress = 0;
};

class GamePassProgressRwd final : public fw::Singleton<GamePassProgressRwd>, public fw::ISingletonAwake {
 public:
  // Levels per offer: 3 while the player owns fewer than 2 pens, else 4 (set on every query).
  int NeedCompleCount = 4;
  std::vector<int> CanRandomBrushIds;
  std::vector<int> CanRandomArtboardIds;

  void Awake() override;

  // Counts a finished picture of the main road.
  void ClearanceCount();
  PassLevelPropressData GetPassProgressRwdAd();
  void RefreshCanRandomList();

  // The loaded tables' records; nullptr until they have loaded.
  static const BrushDataFactory::Dict* BrushJsonData() {
    return BrushDataFactory::Instance() == nullptr ? nullptr : &BrushDataFactory::Instance()->GetAll();
  }
  static const SkinDataFactory::Dict* ArtboardJsonData() {
    return SkinDataFactory::Instance() == nullptr ? nullptr : &SkinDataFactory::Instance()->GetAll();
  }

 private:
  int GetRandomBrushId();
  int GetRandomArtBoardId();

  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace game
