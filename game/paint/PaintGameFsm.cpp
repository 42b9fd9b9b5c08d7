/*
 * Starts and replaces a line level and gives its parts a way back to it. Awake does the
 * once-per-level bookkeeping (analytics, login play count, ads), then adds the resource component
 * and the first state, which runs the level from there. Of climbs the parent chain from an entity
 * to the machine, and LevelRes builds on it, so a state or unit finds its resources without
 * holding a pointer.
 */
#include "game/paint/PaintGameFsm.h"

#include <stdexcept>
#include <string>

#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GameContext.h"
#include "game/data/GameEvents.h"
#include "game/data/UserManager.h"
#include "game/paint/DrawLineState.h"
#include "game/paint/PaintFinishState.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/core/Application.h"

namespace game {

fw::Scene& SceneOf(fw::Entity& entity) {
  auto* scene = dynamic_cast<fw::Scene*>(entity.Domain());
  if (scene == nullptr) throw std::logic_error(entity.ViewName() + " has no domain scene");
  return *scene;
}

// The nearest machine decides the result: a disposed one gives nullptr, and the climb does not go
// on to look for another above it.
PaintGameFsm* PaintGameFsm::Of(fw::Entity& entity) {
  for (fw::Entity* e = &entity; e != nullptr; e = e->Parent()) {
    if (auto* fsm = dynamic_cast<PaintGameFsm*>(e)) return fsm->IsDisposed() ? nullptr : fsm;
  }
  return nullptr;
}

fw::ResComponent& PaintGameFsm::Res() const {
  auto* res = const_cast<PaintGameFsm*>(this)->GetComponent<fw::ResComponent>();
  if (res == nullptr || res->IsDisposed()) throw std::logic_error("the line level's resources are gone");
  return *res;
}

// Without a player state the reward is refused. Without a machine on the scene it is allowed,
// because no finish state can then have counted the level.
bool SkipRewardApplies(fw::Scene& scene, int levelAtRequest) {
  UserManager* user = UserManager::Instance();
  if (user == nullptr || user->CurrentGameLevel().Value() != levelAtRequest) return false;
  PaintGameFsm* fsm = PaintGameFsm::OfScene(scene);
  return fsm == nullptr || fsm->IsDisposed() || fsm->GetComponent<PaintFinishState>() == nullptr;
}

fw::ResComponent& LevelRes(fw::Entity& entity) {
  PaintGameFsm* fsm = PaintGameFsm::Of(entity);
  if (fsm == nullptr) throw std::logic_error(entity.ViewName() + " is not part of a line level");
  return fsm->Res();
}

void PaintGameFsm::Awake() {
  UserManager* user = UserManager::Instance();
  const int level = user ? user->CurrentGameLevel().Value() : 0;
  TDAnalyticsManager::Track("game_level", {{"level", std::to_string(level + 1)}});
  if (fw::Root* root = fw::Root::Instance(); root != nullptr && root->Scene() != nullptr) {
    if (auto* context = root->Scene()->GetComponent<GameContext>()) context->ChangeHeadIdAndHeadNameId();
  }
  if (auto* collections = GameCollectionManager::Instance()) collections->CheckIsCanGetFillColor(true);
  if (Parent() != nullptr) {
    if (auto* scene = dynamic_cast<fw::Scene*>(Parent()->Domain()); scene && fw::EventSystem::Instance()) {
      fw::EventSystem::Instance()->Publish(*scene, ChangeAudioAd{});
    }
  }
  if (user != nullptr) {
    user->CurrentPopAd().SetValue(false);
    // The count is compared before it is raised: a stored 2 sets the 30 and is then saved as 3, so
    // the next level start skips this branch.
    if (user->CurrentLoginPlayCount().Value() == 2) {
      if (auto* ads = GoogleAdsManager::Instance()) ads->SetShowInterstitialCountTime(30.0f);
    }
    user->CurrentLoginPlayCount().SetValue(user->CurrentLoginPlayCount().Value() + 1);
  }
  // Res() throws until this component exists, so it goes in before the first state, which may ask
  // for assets as soon as it awakes.
  AddComponent<fw::ResComponent>();
  AddComponent<DrawLineState>();
  CheckNoHasNetwork();
  if (auto* ads = GoogleAdsManager::Instance()) ads->ToggleBanner(GameMoudle::InGame);
}

void PaintGameFsm::StartNew() {
  if (IsDisposed()) return;
  fw::Entity* parent = Parent();
  auto keep = Shared<PaintGameFsm>();
  // The parent was read beforehand and the shared handle keeps this object alive, so the rest of
  // the method can still run after the machine has disposed itself.
  Dispose();
  if (parent != nullptr && !parent->IsDisposed()) parent->AddComponent<PaintGameFsm>();
}

void PaintGameFsm::CheckNoHasNetwork() {
  UserManager* user = UserManager::Instance();
  if (user != nullptr && user->GameLevel().Value() != 0) CheckNetworkConnection();
}

void PaintGameFsm::CheckNetworkConnection() {
  if (host::Application::internetReachability() == host::NetworkReachability::NotReachable) {
    GoogleAdsManager::ShowNoNetwork(NoNetworkText);
  } else {
    fw::Log::Msg("Internet connection available");
  }
}

}  // namespace game
