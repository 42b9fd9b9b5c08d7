#pragma once

// The last state of a line level: once every region's fill is shown it photographs the picture
// with the snapshot camera, writes the photograph (PNG, by picture id, in the data folder's
// "SnapShot" folder), records the level as cleared and publishes the level-end events.
// Lifetime: a component of PaintGameFsm; it holds the snapshot camera node from the scene's pool
// and gives it back on destroy.

#include <memory>
#include <string>

#include "framework/kernel/Entity.h"
#include "framework/kernel/KTask.h"
#include "game/data/ImageData.h"
#include "game/paint/ScenePool.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace game {

class PaintFinishState final : public fw::Entity, public fw::IAwakeSystem<float>, public fw::IDestroySystem {
 public:
  static constexpr const char* SnapShotCameraPath = SnapshotCamera::Path;
  static constexpr std::int64_t RenderWaitMs = 50;

  void Awake(float colorProgress) override;
  void OnDestroy() override;

  // Writes the camera's picture to the picture's snapshot file: false, with an error logged,
  // when it could not be written (nothing half-written is left behind).
  bool SaveSnapShot();

  float colorProgress() const { return colorProgress_; }
  // The level-end events have been published.
  bool Done() const { return done_; }
  host::Camera* snapShotCamera() const;
  const ImageData* currentImageData() const { return imageData_.get(); }

  // PNG bytes to a file by way of a temporary file renamed over it; the error text on failure.
  static std::string WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes);
  // Copies what `camera` rendered into `into` and writes it to `path` as PNG, leaving the active
  // render texture as it was; the error text on failure.
  static std::string CaptureToFile(const host::Camera& camera, host::Texture& into, const std::string& path);

 private:
  fw::KTask<> Run();

  float colorProgress_ = 0.0f;
  std::shared_ptr<const ImageData> imageData_;
  SnapshotCamera camera_;
  bool done_ = false;
};

}  // namespace game
