/*
 * Works out which brush or artboard skin the player is currently earning and how far along it is.
 * ClearanceCount adds one to a stored counter, and GetPassProgressRwdAd turns that counter into a
 * type (1 brush, 2 skin), an id and a progress fraction. The pending offer is kept in the player
 * state as a brush id and a skin id, where -1 means none. Once the counter passes NeedCompleCount
 * the offer is replaced, switching between brushes and skins where both remain.
 */
#include "game/data/GamePassProgressRwd.h"

#include <algorithm>

#include "game/data/ConfigLoaded.h"
#include "game/data/UserManager.h"
#include "platform/core/Device.h"

namespace game {

namespace {

bool Has(const IntList& list, int id) { return list.Contains(id); }

// An offer among the candidates not offered since the offering last started over; `firstOffer`
// while the player owns fewer than two.
int Pick(const std::vector<int>& candidates, IntList& already, const IntList& owned, int firstOffer) {
  // When candidates 4 and 6 have both been offered, the history is cleared and both are open
  // again. An empty candidate list also passes all_of, and then ends in -1 below.
  const bool allOffered = std::all_of(candidates.begin(), candidates.end(), [&](int id) { return Has(already, id); });
  if (allOffered && already.Count() > 0) {
    already.Clear();
  }
  std::vector<int> open;
  for (int id : candidates) {
    if (!Has(already, id)) open.push_back(id);
  }
  if (open.empty()) {
    return -1;
  }
  // This test follows the one for an empty pool, so a new player also gets -1 when nothing is left
  // to offer.
  if (owned.Count() < 2) {
    return firstOffer;
  }
  return open[static_cast<std::size_t>(host::Random::Range(0, static_cast<int>(open.size())))];
}

}  // namespace

void GamePassProgressRwd::Awake() {
  CanRandomBrushIds.clear();
  CanRandomArtboardIds.clear();
  WhenConfigLoaded("GamePassProgressRwd", life_, [this] { RefreshCanRandomList(); });
}

void GamePassProgressRwd::ClearanceCount() {
  if (UserManager* user = UserManager::Instance()) {
    user->CurrentClearanceCount().SetValue(user->CurrentClearanceCount().Value() + 1);
  }
}

void GamePassProgressRwd::RefreshCanRandomList() {
  CanRandomBrushIds.clear();
  CanRandomArtboardIds.clear();
  UserManager* user = UserManager::Instance();
  if (user == nullptr) return;
  if (const auto* brushes = BrushJsonData()) {
    for (const auto& [id, brush] : *brushes) {
      // Only brushes unlocked by ad and not yet owned qualify; the skins below follow the same
      // rule.
      if (brush.UnlockType == UnlockType::Ad && !user->BrushIds().Contains(id)) CanRandomBrushIds.push_back(id);
    }
  }
  if (const auto* artboards = ArtboardJsonData()) {
    for (const auto& [id, skin] : *artboards) {
      if (skin.UnlockType == UnlockType::Ad && !user->ArtboardSkinList().Contains(id)) CanRandomArtboardIds.push_back(id);
    }
  }
}

int GamePassProgressRwd::GetRandomBrushId() {
  // The player state must exist, and the candidate list should be fresh; GetPassProgressRwdAd sees
  // to both before it calls.
  UserManager& user = *UserManager::Instance();
  return Pick(CanRandomBrushIds, user.RandomAlreadyAdBrushIds(), user.BrushIds(), 4);
}

int GamePassProgressRwd::GetRandomArtBoardId() {
  UserManager& user = *UserManager::Instance();
  return Pick(CanRandomArtboardIds, user.RandomAlreadyAdSkinIds(), user.ArtboardSkinList(), 2);
}

PassLevelPropressData GamePassProgressRwd::GetPassProgressRwdAd() {
  UserManager* userPtr = UserManager::Instance();
  if (userPtr == nullptr) return {};
  UserManager& user = *userPtr;
  NeedCompleCount = user.BrushIds().Count() < 2 ? 3 : 4;
  RefreshCanRandomList();
  if (CanRandomBrushIds.empty() && CanRandomArtboardIds.empty()) {
    return {1, -1, 0.0f};
  }
  const int pendingBrush = user.RandomAdBrushId().Value();
  const int pendingSkin = user.RandomAdSkinId().Value();
  // A pending item the player already owns is no longer worth earning, so the counter is pushed
  // past the limit, for example to 5 of 4, to force a new offer below. The skin is looked at only
  // when no brush is pending.
  if ((pendingBrush != -1 && user.BrushIds().Contains(pendingBrush)) ||
      (pendingBrush == -1 && pendingSkin != -1 && user.ArtboardSkinList().Contains(pendingSkin))) {
    user.CurrentClearanceCount().SetValue(NeedCompleCount + 1);
  }
  // The counter is read at the time of the call, so after the reset to 1 below this gives 1/4, not
  // the old value.
  auto progress = [&] { return static_cast<float>(user.CurrentClearanceCount().Value()) / static_cast<float>(NeedCompleCount); };
  // Setting one id and putting the other to -1 keeps a single offer pending, which the switch
  // between the two kinds depends on.
  auto offerBrush = [&](int id) {
    user.RandomAdBrushId().SetValue(id);
    user.RandomAdSkinId().SetValue(-1);
    if (!user.RandomAlreadyAdBrushIds().Contains(id)) user.RandomAlreadyAdBrushIds().Add(id);
  };
  auto offerSkin = [&](int id) {
    user.RandomAdBrushId().SetValue(-1);
    user.RandomAdSkinId().SetValue(id);
    if (!user.RandomAlreadyAdSkinIds().Contains(id)) user.RandomAlreadyAdSkinIds().Add(id);
  };

  if (user.CurrentClearanceCount().Value() > NeedCompleCount) {
    // The clearance that passed the limit is the first one towards the new offer, so counting
    // restarts at 1. With a limit of 4 the progress runs 0.25, 0.5, 0.75, 1 and then 0.25 again.
    user.CurrentClearanceCount().SetValue(1);
    int type = 1;
    int id = -1;
    // The kind that was not pending gets its turn; if it has nothing to offer, the same kind is
    // tried again.
    if (pendingBrush != -1) {
      type = 2;
      id = GetRandomArtBoardId();
      if (id < 0) {
        type = 1;
        id = GetRandomBrushId();
      }
    } else if (pendingSkin != -1) {
      type = 1;
      id = GetRandomBrushId();
      if (id < 0) {
        type = 2;
        id = GetRandomArtBoardId();
      }
    }
    if (id >= 1) {
      type == 1 ? offerBrush(id) : offerSkin(id);
    }
    return {type, id, progress()};
  }
  // The limit has not been passed, so the pending offer stands and only its progress moves.
  if (pendingBrush != -1) return {1, pendingBrush, progress()};
  if (pendingSkin != -1) return {2, pendingSkin, progress()};
  // First use: a pen when one can be offered, else an artboard skin.
  int type = 1;
  int id = GetRandomBrushId();
  if (id >= 0) {
    offerBrush(id);
  } else {
    type = 2;
    id = GetRandomArtBoardId();
    if (id >= 1) offerSkin(id);
  }
  // The counter starts at 1 for the first offer, whatever it held before.
  user.CurrentClearanceCount().SetValue(1);
  return {type, id, 1.0f / static_cast<float>(NeedCompleCount)};
}

}  // namespace game
