/*
 * Ends a painted picture: it photographs the result, records the level as cleared and announces
 * it. Run is started by Awake and goes strictly in order: take the snapshot camera, wait for the
 * fills and a render, save the image, update the user's progress, then publish. SaveSnapShot
 * passes through CaptureToFile to WriteFileAtomic, and errors travel back as text, where empty
 * means success. OnDestroy hands the camera back.
 */
#include "game/paint/PaintFinishState.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "game/data/DrawingConstants.h"
#include "game/data/GameEvents.h"
#include "game/data/GamePassProgressRwd.h"
#include "game/paint/LevelEvents.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PaintImageState.h"
#include "platform/render/Png.h"

namespace game {

using namespace line_level;

void PaintFinishState::Awake(float colorProgress) {
  colorProgress_ = colorProgress;
  Run().Coroutine();
}

host::Camera* PaintFinishState::snapShotCamera() const { return camera_.camera(); }

// Checks IsDisposed after each timer wait, since the level can end in between. Nobody awaits Run,
// so exceptions end here.
fw::KTask<> PaintFinishState::Run() {
  auto self = Shared<PaintFinishState>();
  try {
    const ImageData* picture = nullptr;
    if (ImageDataFactory::Instance() != nullptr && ImageLevelDataFactory::Instance() != nullptr) {
      picture = ImageDataFactory::Instance()->Get(ImageLevelDataFactory::Instance()->GetLevel(CurrentLevel()));
    }
    // A copy of its own, so the snapshot path is still at hand after the waits.
    if (picture != nullptr) imageData_ = std::make_shared<const ImageData>(*picture);
    auto camera = co_await SnapshotCamera::Acquire(self);
    if (!camera) co_return;
    camera_ = std::move(*camera);
    // The photograph must show every fill: the last close starts its fill's load.
    auto* timer = fw::TimerComponent::Instance();
    // Limited to 600 frames, about 10 seconds at 60 frames a second, so a fill that never settles
    // can't hold up the finish.
    for (int frame = 0; timer != nullptr && frame < 600; ++frame) {
      auto* paint = PaintGameFsm::Of(*this) ? PaintGameFsm::Of(*this)->GetComponent<PaintImageState>() : nullptr;
      if (paint == nullptr || paint->Settled()) break;
      co_await timer->WaitFrameAsync();
      if (IsDisposed()) co_return;
    }
    if (timer != nullptr) co_await timer->WaitAsync(RenderWaitMs);
    if (IsDisposed()) co_return;
    // The result isn't used: a failed snapshot is logged and the level still counts as finished.
    // The save comes before the switch to the large target because it reads the camera's current
    // one.
    SaveSnapShot();
    camera_.UseLargeTarget();

    UserManager* user = UserManager::Instance();
    // Read before anything is published, so PaintFinishEvent carries these values even if a
    // LevelFinishEvent handler changes the user's level.
    const int headId = user ? user->CurrentLevelHeadId().Value() : 0;
    const int headNameId = user ? user->CurrentLevelHeadNameId().Value() : 0;
    const int level = user ? user->CurrentGameLevel().Value() : 0;
    // A level replayed later is not listed twice.
    if (user != nullptr && !user->ClearanceLevels().Contains(level)) user->ClearanceLevels().Add(level);
    if (user != nullptr && user->CurrentPaintGameType().Value() == 1) {
      if (auto* pass = GamePassProgressRwd::Instance()) pass->ClearanceCount();
      Publish(*this, LevelFinishEvent{user->GameLevel().Value()});
      // A handler of the event may have disposed this state.
      if (IsDisposed()) co_return;
    }
    done_ = true;
    Publish(*this, PaintFinishEvent{level, colorProgress_, headId, headNameId});
  } catch (const fw::OperationCanceledError&) {
    // the level went while loading: nothing to report
  } catch (const std::exception& e) {
    fw::Log::Error(fmt::format("line level: finishing the picture failed: {0}", e.what()));
  }
}

// Writes to a ".tmp" file beside the target and then renames it, so a failed write leaves an
// existing picture as it was. For "shots/7.png" the bytes first go to "shots/7.png.tmp". The
// answer is empty on success, otherwise the reason.
std::string PaintFinishState::WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  fs::create_directories(target.parent_path(), ec);
  if (ec) return fmt::format("cannot create the folder {0}: {1}", target.parent_path().string(), ec.message());
  const fs::path temp = target.string() + ".tmp";
  {
    // The inner block closes the stream before the rename; a file still open can't be renamed on
    // some platforms.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes out buffered bytes, so a full disk shows up in the check below.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return fmt::format("cannot write {0}", temp.string());
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    // A separate code for the clean-up, so ec keeps the rename's own message.
    std::error_code ignored;
    fs::remove(temp, ignored);
    return fmt::format("cannot replace {0}: {1}", path, ec.message());
  }
  return {};
}

// Needs a camera with a target texture, which SaveSnapShot checks first. The render target active
// before is put back on success and on failure alike, since it is shared by all drawing.
std::string PaintFinishState::CaptureToFile(const host::Camera& camera, host::Texture& into, const std::string& path) {
  const auto previous = host::RenderTexture::active();
  std::string error;
  try {
    // ReadPixels copies from the active target, so the camera's must be made active first.
    host::RenderTexture::SetActive(camera.targetTexture);
    const auto& target = *camera.targetTexture;
    into.ReadPixels(host::Rect(0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())), 0, 0);
    into.Apply();
    error = WriteFileAtomic(path, host::EncodePng(into));
  } catch (const std::exception& e) {
    error = e.what();
  }
  host::RenderTexture::SetActive(previous);
  return error;
}

bool PaintFinishState::SaveSnapShot() {
  host::Camera* camera = snapShotCamera();
  if (camera == nullptr || !camera->targetTexture || !camera_.snapShot || !imageData_) {
    fw::Log::Error("line level: the snapshot camera or its textures are missing; no snapshot written");
    return false;
  }
  const std::string error = CaptureToFile(*camera, *camera_.snapShot, imageData_->SnapShotPath());
  if (!error.empty()) {
    fw::Log::Error(fmt::format("line level: the snapshot of picture {0} was not saved: {1}", imageData_->ID, error));
    return false;
  }
  return true;
}

void PaintFinishState::OnDestroy() { camera_.Return(*this); }

}  // namespace game
