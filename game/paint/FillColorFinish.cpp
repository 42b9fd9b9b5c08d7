/*
 * Ends a colour-fill level in one coroutine started from Awake: it copies the picture's data,
 * acquires the snapshot camera, waits, saves the image, publishes the finish and opens the
 * settlement window. A failed snapshot only leaves Saved false, and the finish is still announced.
 * The event handlers below reach the scene's FillColorPaint through PaintOf, or the window layer
 * through its hooks.
 */
#include "game/paint/FillColorFinish.h"

#include <fmt/format.h>

#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "game/data/DrawingConstants.h"
#include "game/paint/FillColorGame.h"
#include "game/paint/LevelEvents.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PaintFinishState.h"
#include "game/services/Analytics.h"
#include "platform/render/Png.h"

namespace game {

using namespace line_level;

void FillColorFinish::Awake(int level) { Run(level).Coroutine(); }

fw::KTask<> FillColorFinish::Run(int level) {
  // Keeps this object in memory across the awaits. It can still be disposed meanwhile, hence the
  // IsDisposed checks after the wait and after Publish.
  auto self = Shared<FillColorFinish>();
  try {
    const FillColorData* picture = FillColorDataFactory::Instance() ? FillColorDataFactory::Instance()->GetByLevel(level) : nullptr;
    if (picture == nullptr) throw std::runtime_error(fmt::format("colour-fill level {0} has no picture", level));
    fillColorData_ = std::make_shared<const FillColorData>(*picture);
    auto camera = co_await SnapshotCamera::Acquire(self);
    // An empty result ends the run: done_ stays false, and neither the event nor the settlement
    // window follows.
    if (!camera) co_return;
    camera_ = std::move(*camera);
    if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitAsync(RenderWaitMs);
    if (IsDisposed()) co_return;
    saved_ = SaveSnapShot();
    camera_.UseLargeTarget();
    // Set before Publish, so a listener that asks Done already gets true.
    done_ = true;
    // The colour-fill level, not the player's line level: listeners refresh that picture.
    Publish(*this, FillColorFinishEvent{level});
    // A listener may dispose this component during Publish; tracking and the settlement window are
    // then skipped.
    if (IsDisposed()) co_return;
    TDAnalyticsManager::Track("ColorbigFinish", {{"level", level}});
    if (FillColorWindows::OpenSettlement) FillColorWindows::OpenSettlement(SceneOf(*this), level);
  } catch (const std::exception& e) {
    fw::Log::Error(fmt::format("colour-fill level {0}: finishing the picture failed: {1}", level, e.what()));
  }
}

bool FillColorFinish::SaveSnapShot() {
  host::Camera* camera = camera_.camera();
  if (camera == nullptr || !camera->targetTexture || !camera_.snapShot || !fillColorData_) {
    fw::Log::Error("colour-fill: the snapshot camera or its textures are missing; no snapshot written");
    return false;
  }
  // An empty string means success; otherwise it holds the reason, which is logged.
  const std::string error = PaintFinishState::CaptureToFile(*camera, *camera_.snapShot, fillColorData_->SavedFinishPath());
  if (!error.empty()) {
    fw::Log::Error(fmt::format("colour-fill: the snapshot of picture {0} was not saved: {1}", fillColorData_->ID, error));
    return false;
  }
  return true;
}

void FillColorFinish::OnDestroy() { camera_.Return(*this); }

namespace {
// Null when the scene has no live colour-fill level, so the handlers do nothing there.
FillColorPaint* PaintOf(fw::Scene& scene) {
  FillColorGame* game = FillColorGame::OfScene(scene);
  return game ? game->GetComponent<FillColorPaint>() : nullptr;
}
}  // namespace

fw::KTask<> FillColorOnLevelSureFinishEventHandler::Run(std::shared_ptr<fw::Scene> scene, LevelSureFinishEvent) {
  // DrawFinish itself ignores the call while a step is still being prepared.
  if (FillColorPaint* paint = PaintOf(*scene)) paint->DrawFinish();
  co_return;
}

fw::KTask<> FillColorOnFillFinishEventHandler::Run(std::shared_ptr<fw::Scene> scene, FillColorFinishEvent) {
  (void)PaintOf(*scene);
  co_return;
}

fw::KTask<> FillColorRefreshDataEventHandler::Run(std::shared_ptr<fw::Scene> scene, FillColorRefreshDataEvent a) {
  if (FillColorWindows::RefreshGallery) FillColorWindows::RefreshGallery(*scene, a.Level);
  co_return;
}

void AddFillColorTypes(fw::TypeList& list) {
  list.Add<FillColorGame>().Add<FillColorPaint>().Add<FillColorPaintUnit>().Add<FillColorFinish>();
  AddMainSceneHandler<FillColorOnLevelSureFinishEventHandler>(list);
  AddMainSceneHandler<FillColorOnFillFinishEventHandler>(list);
  AddMainSceneHandler<FillColorRefreshDataEventHandler>(list);
}

}  // namespace game
