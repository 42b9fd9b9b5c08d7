/*
 * Counts login days at start-up, decides whether ads may show, and settles the head and name of
 * the current level. What must outlast the run is kept in UserManager, so the methods that need it
 * test for the player state first. The fields of the context itself start afresh with each run.
 */
#include "game/data/GameContext.h"

#include "framework/kernel/Log.h"
#include "framework/kernel/Scene.h"
#include "game/data/SkinConfig.h"
#include "game/data/UserManager.h"
#include "platform/core/Device.h"

namespace game {

namespace {

fw::DateTime Now() {
  fw::TimeInfo* time = fw::TimeInfo::Instance();
  return time != nullptr ? time->LocalNow() : fw::DateTime();
}

}  // namespace

void GameContext::Awake() {
  FillColorDrawFromPathData = FillColorDrawFromPath{};
  UserManager* user = UserManager::Instance();
  if (user == nullptr) {
    fw::Log::Error("GameContext: there is no player state");
    return;
  }
  const fw::DateTime now = Now();
  // Calendar days are compared, not elapsed hours: 23:50 and 00:10 the next morning count as two
  // login days. A second start on the same day leaves here, with the day count and both flags
  // untouched.
  if (AreSameDay(user->LastLoginTimer().Value(), now)) {
    return;
  }
  user->LastLoginTimer().SetValue(now);
  user->LoginDays().SetValue(user->LoginDays().Value() + 1);
  PassFirstLevel = false;
  // True marks the first start of a calendar day; after a later start that day it keeps its
  // default, false.
  SameDayLog = true;
}

void GameContext::RenderUpdate(float deltaTime) {
  // The last step can carry the timer a little below zero, for example 0.010 - 0.016 = -0.006,
  // where it then rests. Test for <= 0, not for equality.
  if (FallbackStepTimer > 0) {
    FallbackStepTimer -= deltaTime;
  }
}

bool GameContext::AreSameDay(const fw::DateTime& a, const fw::DateTime& b) {
  return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

GameContext* GameContext::OfRoot() {
  fw::Scene* root = fw::SceneHelper::RootScene();
  return root != nullptr ? root->GetComponent<GameContext>() : nullptr;
}

bool GameContext::RootCanPlayAd() {
  const GameContext* context = OfRoot();
  return context != nullptr && context->CanPlayAd();
}

bool GameContext::CanPlayAd() const {
  UserManager* user = UserManager::Instance();
  return user != nullptr && user->CurrentGameLevel().Value() > 0;
}

void GameContext::ChangeHeadIdAndHeadNameId() {
  UserManager* user = UserManager::Instance();
  if (user == nullptr) {
    return;
  }
  const int level = user->CurrentGameLevel().Value();
  HeadAndHeadName stored;
  const bool has = user->CurrentLevelHeadAndHeadNameDic().TryGetValue(level, stored);
  // Drawn ids start at 1, so (0, 0) means nothing was chosen yet. A pair with a single zero still
  // counts as stored.
  if (has && !(stored.HeadId == 0 && stored.HeadNameId == 0)) {
    user->CurrentLevelHeadId().SetValue(stored.HeadId);
    user->CurrentLevelHeadNameId().SetValue(stored.HeadNameId);
    return;
  }
  const HeadConfigFactory* heads = HeadConfigFactory::Instance();
  const HeadNameConfigFactory* names = HeadNameConfigFactory::Instance();
  const int headCount = heads == nullptr ? 0 : static_cast<int>(heads->GetAll().size());
  const int nameCount = names == nullptr ? 0 : static_cast<int>(names->GetAll().size());
  // Both tables are checked before anything is written, so a head is never set without its name.
  if (headCount == 0 || nameCount == 0) {
    fw::Log::Error("GameContext: the head tables are empty or not loaded; the head stays as it is");
    return;
  }
  // The upper bound is exclusive, hence the + 1: five heads give 1 to 5. This relies on the table
  // ids running from 1 to the count without gaps.
  const HeadAndHeadName drawn{host::Random::Range(1, headCount + 1), host::Random::Range(1, nameCount + 1)};
  user->CurrentLevelHeadId().SetValue(drawn.HeadId);
  user->CurrentLevelHeadNameId().SetValue(drawn.HeadNameId);
  // A stored (0, 0) pair is replaced in place: adding it again would raise a duplicate key.
  user->CurrentLevelHeadAndHeadNameDic().Set(level, drawn);
}

}  // namespace game
