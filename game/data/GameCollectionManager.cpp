/*
 * Gathers the Royal colour-fill pictures into CollectionData once the configuration tables have
 * loaded, and derives the set and card counts from the player state. The completeness checks work
 * on that map, so before it is filled they find nothing and answer false. The map points at the
 * picture table's own records and does not own them.
 */
#include "game/data/GameCollectionManager.h"

#include <algorithm>
#include <utility>

#include "game/data/ConfigLoaded.h"
#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/UserManager.h"

namespace game {

namespace {

// Key → (title colour, background colour); other keys take those of "1".
std::pair<const char*, const char*> Theme(std::string_view key) {
  static constexpr std::pair<std::string_view, std::pair<const char*, const char*>> themes[] = {
      {"2", {"#3C8EE0", "#60AAE7"}}, {"3", {"#47A8AE", "#69C1C3"}}, {"4", {"#845EE5", "#A483EB"}},
      {"5", {"#E968AB", "#EE8DC2"}}, {"6", {"#DF4D40", "#E67263"}}, {"7", {"#F48735", "#F5A65B"}},
  };
  for (const auto& [k, colours] : themes) {
    if (k == key) return colours;
  }
  return {"#47AC82", "#6AC19F"};
}

}  // namespace

std::string GameCollectionManager::GetRoyalTitleColor(std::string_view key) { return Theme(key).first; }
std::string GameCollectionManager::GetRoyalBgColor(std::string_view key) { return Theme(key).second; }

void GameCollectionManager::Awake() {
  CollectionData.clear();
  WhenConfigLoaded("GameCollectionManager", life_, [this] { OnConfigLoaded(); });
}

void GameCollectionManager::OnConfigLoaded() {
  const FillColorLevelDataFactory* order = FillColorLevelDataFactory::Instance();
  const FillColorDataFactory* pictures = FillColorDataFactory::Instance();
  UserManager* user = UserManager::Instance();
  if (order == nullptr || pictures == nullptr || user == nullptr) {
    return;
  }
  // The key k is the position in the gallery order, not the picture's ID; the player state is
  // looked up by the same number.
  for (int k = 0; k < order->LevelCount; ++k) {
    const FillColorData* picture = pictures->GetByLevel(k);
    if (picture != nullptr && picture->UnlockType == FillColorUnlockType::Royal) {
      CollectionData[k] = picture;
    }
  }
  TotalSets = static_cast<int>(CollectionData.size());
  CurrentSets = user->UnlockFillColorId().Count();
  const ImageDataFactory* images = ImageDataFactory::Instance();
  TotalCards = images == nullptr ? 0 : static_cast<int>(images->GetAll().size());
  // A card that belongs to several collections counts once: progress lists 3, 5 and 5, 8 give 3,
  // 5, 8 and CurrentCards 3.
  PassLevelList.clear();
  for (const auto& [level, picture] : CollectionData) {
    std::vector<int> cards;
    if (user->FillColorRoyalTypeProgress().TryGetValue(level, cards)) {
      for (int card : cards) {
        if (std::find(PassLevelList.begin(), PassLevelList.end(), card) == PassLevelList.end()) {
          PassLevelList.push_back(card);
        }
      }
    }
  }
  CurrentCards = static_cast<int>(PassLevelList.size());
  // This comes last because it walks CollectionData, which must be complete by then.
  CheckIsCanGetFillColor(false);
}

bool GameCollectionManager::CheckIsCanGetFillColor(bool /*isNeedGuide*/) {
  IsCollectionSuccess.SetValue(false);
  UserManager* user = UserManager::Instance();
  if (user != nullptr) {
    for (const auto& [level, picture] : CollectionData) {
      // A collection already unlocked is passed over, so the flag stands for one that is complete
      // but not yet opened. One such collection is enough to end the search.
      if (!user->UnlockFillColorId().Contains(level) && GetIsCollectionSuccessById(level)) {
        IsCollectionSuccess.SetValue(true);
        break;
      }
    }
  }
  return IsCollectionSuccess.Value();
}

bool GameCollectionManager::GetIsCollectionSuccessById(int level) const {
  auto it = CollectionData.find(level);
  UserManager* user = UserManager::Instance();
  if (it == CollectionData.end() || it->second == nullptr || user == nullptr) {
    return false;
  }
  std::vector<int> cards;
  user->FillColorRoyalTypeProgress().TryGetValue(level, cards);
  // Only the numbers are compared, not which cards they are: with four entries in UnlockRoyal,
  // three cards give false and four give true. A level without progress counts as zero cards.
  return cards.size() >= it->second->UnlockRoyal.size();
}

const FillColorData* GameCollectionManager::GetJsonData(int level) const {
  auto it = CollectionData.find(level);
  return it == CollectionData.end() ? nullptr : it->second;
}

}  // namespace game
