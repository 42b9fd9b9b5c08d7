/*
 * Turns game events into calls on the line level and plays the timed score effects. A handler
 * looks its target up when the event arrives, through the scene's PaintGameFsm and the state
 * component it currently holds, so an event that does not fit the moment falls through silently.
 * The two effect handlers share ShowRating, which borrows a path node from the prefab pool, and
 * FreeToPool, which gives it back after the wait. Since scene and nodes can vanish during a
 * co_await, they are tested again afterwards. AddLineLevelTypes registers the level's types and
 * handlers.
 */
#include "game/paint/LineLevelHandlers.h"

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/PrefabPool.h"
#include "framework/res/ResComponent.h"
#include "game/data/UserManager.h"
#include "game/paint/DrawLineState.h"
#include "game/paint/OneLineUnit.h"
#include "game/paint/OnePaintUnit.h"
#include "game/paint/PaintFinishState.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PaintImageState.h"
#include "platform/core/Device.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenPath.h"

namespace game {

namespace {

// Null covers both a scene without a state machine and one whose machine lacks this state, so
// callers need a single test.
template <typename State>
State* StateOf(fw::Scene& scene) {
  PaintGameFsm* fsm = PaintGameFsm::OfScene(scene);
  return fsm ? fsm->GetComponent<State>() : nullptr;
}

// The path node: rating sprite on its renderer, shown under `parent`, its path restarted.
fw::KTask<host::Node*> ShowRating(std::shared_ptr<fw::Scene> scene, host::NodeRef parent, std::shared_ptr<host::Node>* out) {
  auto* pool = scene->GetComponent<fw::PrefabPool>();
  auto* res = scene->GetComponent<fw::ResComponent>();
  if (pool == nullptr || res == nullptr) co_return nullptr;
  // PathTemplate takes 1 to 5, so the 6 is the bound left out; likewise the 5 for the sprite
  // below.
  const int n = host::Random::Range(1, 6);
  // The node goes into out as soon as it is obtained, before the later checks, so the caller can
  // free it even when this returns null further down.
  auto path = co_await pool->Allocate(ScoreEffects::PathTemplate(n));
  *out = path;
  const int m = host::Random::Range(1, 5);
  // Through the level's facade, let go with the level: the scene's would keep every effect's.
  PaintGameFsm* fsm = PaintGameFsm::OfScene(*scene);
  std::shared_ptr<host::Sprite> sprite;
  try {
    sprite = co_await (fsm && !fsm->IsDisposed() ? fsm->Res() : *res).LoadAsset<host::Sprite>(ScoreEffects::RatingSprite(m));
  } catch (const fw::OperationCanceledError&) {
    co_return nullptr;  // the level went meanwhile
  }
  // Both awaits may have outlasted the scene or the node, so nothing is touched before this test.
  if (scene->IsDisposed() || path->IsDestroyed()) co_return nullptr;
  if (auto* sr = path->GetComponent<host::SpriteRenderer>()) sr->sprite = sprite;
  // The parent is resolved only now, after the loading, because it may have been destroyed
  // meanwhile.
  host::Node* p = parent.Get();
  if (p == nullptr) co_return nullptr;
  path->SetActive(true);
  path->transform()->SetParent(p->transform(), false);
  path->transform()->SetLocalPosition({0, 0, 0});
  if (auto* tween = path->GetComponent<host::TweenPath>()) tween->DORestart();
  co_return path.get();
}

// Accepts null and destroyed nodes, so callers can clean up without knowing how far the effect
// got. With the scene disposed or no pool left, the node is destroyed instead.
void FreeToPool(fw::Scene& scene, const std::shared_ptr<host::Node>& node) {
  if (!node || node->IsDestroyed()) return;
  if (auto* pool = scene.GetComponent<fw::PrefabPool>(); pool && !scene.IsDisposed()) {
    pool->Free(node);
  } else {
    host::Destroy(node.get());
  }
}

}  // namespace

std::string ScoreEffects::PathTemplate(int n) { return fmt::format("Assets/Res/Tools/pingfen/lujing{0}.prefab", n); }
std::string ScoreEffects::RatingSprite(int m) { return fmt::format("Assets/Res/Tools/pingfen/fen{0}.png", m); }

fw::KTask<> OnDrawBackEvent::Run(std::shared_ptr<fw::Scene> scene, DrawBackEvent) {
  // The painting state is asked first; the line state gets the step back only when there is no
  // painting state.
  if (auto* paint = StateOf<PaintImageState>(*scene)) {
    paint->Back();
  } else if (auto* line = StateOf<DrawLineState>(*scene)) {
    line->Back();
  }
  // The co_return makes this body a coroutine, which is what produces the KTask although nothing
  // is awaited.
  co_return;
}

fw::KTask<> OnLevelSureFinishEvent::Run(std::shared_ptr<fw::Scene> scene, LevelSureFinishEvent) {
  if (auto* paint = StateOf<PaintImageState>(*scene)) paint->DrawFinish();
  co_return;
}

fw::KTask<> OnAdFinishEvent::Run(std::shared_ptr<fw::Scene> scene, AdFinishEvent) {
  if (auto* paint = StateOf<PaintImageState>(*scene)) paint->Finish();
  co_return;
}

fw::KTask<> OnChosenColorEvent::Run(std::shared_ptr<fw::Scene> scene, ChosenColorEvent a) {
  if (auto* paint = StateOf<PaintImageState>(*scene)) paint->OnSelectColor(a.Color);
  co_return;
}

fw::KTask<> GameOnLevelFinishEvent::Run(std::shared_ptr<fw::Scene>, LevelFinishEvent) {
  if (UserManager* user = UserManager::Instance()) {
    // The current level follows the advanced progress: with GameLevel at 4 and a current level of
    // 2, both end at 5.
    user->GameLevel().SetValue(user->GameLevel().Value() + 1);
    user->CurrentGameLevel().SetValue(user->GameLevel().Value());
    fw::Log::Msg(fmt::format("完成{0}", user->GameLevel().Value()));
  }
  co_return;
}

fw::KTask<> GameNoHasNetWorkEvent::Run(std::shared_ptr<fw::Scene> scene, NoHasNetWorkEvent) {
  if (PaintGameFsm* fsm = PaintGameFsm::OfScene(*scene)) fsm->CheckNoHasNetwork();
  co_return;
}

fw::KTask<> OnFillColorStartEvent::Run(std::shared_ptr<fw::Scene> scene, FillColorStartEvent) {
  if (PaintGameFsm* fsm = PaintGameFsm::OfScene(*scene)) fsm->Dispose();
  co_return;
}

fw::KTask<> GameOnPaintOneLineFinishEvent::Run(std::shared_ptr<fw::Scene> scene, PaintOneLineFinishEvent a) {
  auto* pool = scene->GetComponent<fw::PrefabPool>();
  auto* timer = fw::TimerComponent::Instance();
  // Tested before allocating, so no heart is taken that could not be timed or returned.
  if (pool == nullptr || timer == nullptr) co_return;
  auto heart = co_await pool->Allocate(ScoreEffects::HeartPath);
  std::shared_ptr<host::Node> path;
  if (!scene->IsDisposed() && !heart->IsDestroyed()) {
    heart->SetActive(true);
    heart->transform()->SetPosition(a.EndPosition);
    co_await ShowRating(scene, heart, &path);
    if (!heart->IsDestroyed()) {
      if (auto* particles = heart->GetComponent<host::ParticleSystem>()) particles->Play();
    }
    // The wait starts after the rating has loaded, so the heart stays visible for the loading time
    // plus ShowMs.
    co_await fw::TimerComponent::Instance()->WaitAsync(ScoreEffects::ShowMs);
    if (!heart->IsDestroyed()) {
      if (auto* particles = heart->GetComponent<host::ParticleSystem>()) particles->Stop();
    }
  }
  // The path node hangs under the heart, so it is released first; destroying the heart before it
  // would take the child along.
  FreeToPool(*scene, path);
  FreeToPool(*scene, heart);
}

fw::KTask<> GameOnDrawFinishEvent::Run(std::shared_ptr<fw::Scene> scene, DrawFinishEvent a) {
  auto* timer = fw::TimerComponent::Instance();
  if (timer == nullptr || scene->GetComponent<fw::PrefabPool>() == nullptr) co_return;
  // This effect has no heart, so a bare node holds the position. It does not come from the pool
  // and is therefore destroyed at the end, after the path node has been released from under it.
  auto root = host::Node::Create("lujing");
  root->transform()->SetPosition(a.EndPosition);
  std::shared_ptr<host::Node> path;
  co_await ShowRating(scene, root, &path);
  co_await fw::TimerComponent::Instance()->WaitAsync(ScoreEffects::ShowMs);
  FreeToPool(*scene, path);
  if (!root->IsDestroyed()) host::Destroy(root.get());
}

void AddLineLevelTypes(fw::TypeList& list) {
  list.Add<PaintGameFsm>()
      .Add<DrawLineState>()
      .Add<OneLineUnit>()
      .Add<PaintImageState>()
      .Add<OnePaintUnit>()
      .Add<PaintFinishState>();
  // A handler declared in the header also needs its line here to be registered.
  AddMainSceneHandler<OnDrawBackEvent>(list);
  AddMainSceneHandler<OnLevelSureFinishEvent>(list);
  AddMainSceneHandler<OnAdFinishEvent>(list);
  AddMainSceneHandler<OnChosenColorEvent>(list);
  AddMainSceneHandler<GameOnLevelFinishEvent>(list);
  AddMainSceneHandler<GameOnPaintOneLineFinishEvent>(list);
  AddMainSceneHandler<GameOnDrawFinishEvent>(list);
  AddMainSceneHandler<GameNoHasNetWorkEvent>(list);
  AddMainSceneHandler<OnFillColorStartEvent>(list);
}

}  // namespace game
