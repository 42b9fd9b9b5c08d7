#pragma once

// The one orthographic camera the art is laid out for: a 720 x 1280 portrait reference screen.
// The default size is adapted once per start-up so that the reference width fills the real
// screen, and configured camera sizes are adapted the same way.
// Lifetime: a process-wide service registered at start-up; it holds the camera weakly.

#include "framework/kernel/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"

namespace game {

class CameraMgrComponent final : public fw::Singleton<CameraMgrComponent>, public fw::ISingletonAwake {
 public:
  static constexpr int DefaultScreenWidth = 720;
  static constexpr int DefaultScreenHeight = 1280;
  // The size before adaptation.
  static constexpr float BaseCameraSize = 5.0f;

  // The adapted default size (BaseCameraSize until a manager has woken).
  static inline float DefaultCameraSize = BaseCameraSize;
  static inline host::Vector3 DefaultCameraPos{0.0f, 0.0f, -10.0f};

  // Takes the main camera, measures the screen and adapts the default size; computed from
  // BaseCameraSize each time, so a second start-up does not compound it.
  void Awake() override;

  // The scene's main camera when the manager woke, or nullptr once it is gone.
  host::Camera* CurCamera() const { return camera_.Get(); }
  float ScreenRate() const { return screenRate_; }

  void UpdateCameraOrthographicSize();
  float GetAdapterCameraSize(float oldSize) const { return screenRate_ * oldSize; }
  // With `tween`, position and size move together over tweenTime seconds; else at once.
  void MoveCameraToDefaultPosAndSize(bool tween, float tweenTime);

 private:
  host::ComponentRef<host::Camera> camera_;
  float screenRate_ = 1.0f;
};

}  // namespace game
