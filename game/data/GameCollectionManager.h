#pragma once

// Collections: colour-fill pictures of unlock type Royal, won card by card at the line-level
// counts in their UnlockRoyal. Counts sets and cards for the collection windows, says whether a
// complete collection waits to be opened, and builds a collection's theme art paths and colours.
// Lifetime: a process-wide service; the counts are computed once, when the tables have loaded.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/kernel/OrderedMap.h"
#include "framework/kernel/Singleton.h"
#include "framework/ui/ObservableProperty.h"

namespace game {

class FillColorData;

class GameCollectionManager final : public fw::Singleton<GameCollectionManager>, public fw::ISingletonAwake {
 public:
  static constexpr std::string_view bgPath = "Assets/Res/LoadArt/UI/Window_Collection/bg_";
  static constexpr std::string_view bottpmPath = "Assets/Res/LoadArt/UI/Window_Collection/bottom_";
  static constexpr std::string_view royalBgPath = "Assets/Res/LoadArt/UI/Window_FillColorRoyal/title_";
  static constexpr std::string_view royalTitlePath = "Assets/Res/LoadArt/UI/Window_FillColorRoyal/bg_";

  // Colour-fill level → collection picture, in gallery order.
  fw::OrderedMap<int, const FillColorData*> CollectionData;
  fw::ObservableProperty<bool> IsCollectionSuccess;
  int TotalSets = 0;
  int CurrentSets = 0;
  int TotalCards = 0;
  std::vector<int> PassLevelList;
  int CurrentCards = 0;

  void Awake() override;

  // Recomputes IsCollectionSuccess (listeners see false, then true again when a complete
  // collection remains). The flag has no effect.
  bool CheckIsCanGetFillColor(bool isNeedGuide);
  // False for a level that is not a collection picture.
  bool GetIsCollectionSuccessById(int level) const;
  const FillColorData* GetJsonData(int level) const;

  static std::string GetBgPath(std::string_view key) { return Join(bgPath, key); }
  static std::string GetBottomPath(std::string_view key) { return Join(bottpmPath, key); }
  // The names pair with the folders as the art is laid out: "title_" art here, "bg_" below.
  static std::string GetRoyalBgPath(std::string_view key) { return Join(royalBgPath, key); }
  static std::string GetRoyalTitlePath(std::string_view key) { return Join(royalTitlePath, key); }
  static std::string GetRoyalTitleColor(std::string_view key);
  static std::string GetRoyalBgColor(std::string_view key);

 private:
  static std::string Join(std::string_view prefix, std::string_view key) {
    return std::string(prefix).append(key).append(".png");
  }
  void OnConfigLoaded();

  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace game
