/*
 * Fits the orthographic camera to the real screen: Awake derives the rate and default size, and
 * the other methods apply that size to the camera while it exists.
 */
#include "game/data/CameraMgrComponent.h"

#include "framework/kernel/Log.h"
#include "platform/core/Device.h"
#include "platform/tween/Shortcuts.h"

namespace game {

void CameraMgrComponent::Awake() {
  camera_ = host::Camera::main();
  const float rate = static_cast<float>(DefaultScreenWidth) / static_cast<float>(DefaultScreenHeight);
  // A 1080 x 2400 screen gives 0.5625 / 1080 * 2400 = 1.25, and the default size below becomes 5 *
  // 1.25 = 6.25.
  screenRate_ = rate / static_cast<float>(host::Screen::width()) * static_cast<float>(host::Screen::height());
  DefaultCameraSize = BaseCameraSize * 2.0f * rate *
                      (static_cast<float>(host::Screen::height()) / static_cast<float>(host::Screen::width())) * 0.5f;
  // Waking goes on without a camera: the sizes are already computed, and the update below does
  // nothing.
  if (camera_.Get() == nullptr) {
    fw::Log::Error("CameraMgrComponent: the scene has no main camera");
  }
  UpdateCameraOrthographicSize();
}

void CameraMgrComponent::UpdateCameraOrthographicSize() {
  if (auto* camera = camera_.Get()) {
    camera->orthographicSize = DefaultCameraSize;
  }
}

void CameraMgrComponent::MoveCameraToDefaultPosAndSize(bool tween, float tweenTime) {
  host::Camera* camera = camera_.Get();
  if (camera == nullptr) {
    return;
  }
  if (tween) {
    host::DOMove(camera->transform(), DefaultCameraPos, tweenTime, false);
    host::DOOrthoSize(camera, DefaultCameraSize, tweenTime);
  } else {
    camera->transform()->SetPosition(DefaultCameraPos);
    camera->orthographicSize = DefaultCameraSize;
  }
}

}  // namespace game
