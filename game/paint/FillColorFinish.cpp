#include "game/paint/FillColorFinish.h"

#include <fmt/format.h>

#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/PrefabPool.h"
#include "game/data/ReferenceCollector.h"
#include "game/paint/FillColorGame.h"
#include "game/paint/LineLevelKit.h"
#include "game/paint/PaintFinishState.h"
#include "game/services/Analytics.h"
#include "platform/render/Png.h"

namespace game {

using namespace line_level;

void FillColorFinish::Awake(int level) { Run(level).Coroutine(); }

fw::KTask<> FillColorFinish::Run(int level) {
  auto self = Shared<FillColorFinish>();
  try {
    const FillColorData* picture = FillColorDataFactory::Instance() ? FillColorDataFactory::Instance()->GetByLevel(level) : nullptr;
    if (picture == nullptr) throw std::runtime_error(fmt::format("colour-fill level {0} has no picture", level));
    fillColorData_ = std::make_shared<const FillColorData>(*picture);
    auto* pool = SceneOf(*this).GetComponent<fw::PrefabPool>();
    if (pool == nullptr) throw std::logic_error("the main scene has no PrefabPool for the snapshot camera");
    auto node = co_await pool->Allocate(PaintFinishState::SnapShotCameraPath);
    if (IsDisposed()) {
      if (auto* p = SceneOf(*this).GetComponent<fw::PrefabPool>()) p->Free(node);
      co_return;
    }
    cameraNode_ = node;
    node->SetActive(true);
    if (auto* rc = node->GetComponent<ReferenceCollector>()) {
      snapShotTex_ = rc->Get<host::Texture>("SnapShot256");
      rt256_ = rc->Get<host::RenderTexture>("RT256");
      rt512_ = rc->Get<host::RenderTexture>("RT512");
    }
    auto* camera = node->GetComponent<host::Camera>();
    if (camera != nullptr) camera->targetTexture = rt256_;
    if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitAsync(RenderWaitMs);
    if (IsDisposed()) co_return;
    saved_ = SaveSnapShot();
    if (host::Node* n = cameraNode_.Get()) {
      if (auto* cam = n->GetComponent<host::Camera>()) cam->targetTexture = rt512_;
    }
    done_ = true;
    // The colour-fill level, not the player's line level: listeners refresh that picture.
    Publish(*this, FillColorFinishEvent{level});
    if (IsDisposed()) co_return;
    TDAnalyticsManager::Track("ColorbigFinish", {{"level", level}});
    if (FillColorWindows::OpenSettlement) FillColorWindows::OpenSettlement(SceneOf(*this), level);
  } catch (const std::exception& e) {
    fw::Log::Error(fmt::format("colour-fill level {0}: finishing the picture failed: {1}", level, e.what()));
  }
}

bool FillColorFinish::SaveSnapShot() {
  host::Node* n = cameraNode_.Get();
  host::Camera* camera = n ? n->GetComponent<host::Camera>() : nullptr;
  if (camera == nullptr || !camera->targetTexture || !snapShotTex_ || !fillColorData_) {
    fw::Log::Error("colour-fill: the snapshot camera or its textures are missing; no snapshot written");
    return false;
  }
  const std::string error = PaintFinishState::CaptureToFile(*camera, *snapShotTex_, fillColorData_->SavedFinishPath());
  if (!error.empty()) {
    fw::Log::Error(fmt::format("colour-fill: the snapshot of picture {0} was not saved: {1}", fillColorData_->ID, error));
    return false;
  }
  return true;
}

void FillColorFinish::OnDestroy() {
  PaintFinishState::ReturnSnapshotCamera(*this, cameraNode_);
}

namespace {
FillColorPaint* PaintOf(fw::Scene& scene) {
  FillColorGame* game = FillColorGame::OfScene(scene);
  return game ? game->GetComponent<FillColorPaint>() : nullptr;
}
}  // namespace

fw::KTask<> FillColorOnLevelSureFinishEventHandler::Run(std::shared_ptr<fw::Scene> scene, LevelSureFinishEvent) {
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
