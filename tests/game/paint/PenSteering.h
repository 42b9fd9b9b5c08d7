#pragma once

// How the scripted players steer the held pen: the pointer moves by the pen step still needed,
// scaled by the move check's gain, until the pen's target is near enough.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "game/paint/PaintPlayer.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "platform/core/Device.h"
#include "platform/core/Math.h"

namespace paint_test {

// Pointer pixels per world unit of pen travel in one frame, for the player's group and a camera
// of this half height.
inline float PointerPixelsPerPenUnit(float orthographicSize) {
  const float worldPerPixel = 2.0f * orthographicSize / static_cast<float>(host::Screen::height());
  const float speed = game::PaintPlayer::GroupA()
                          ? game::PaintPlayer::CurrentDrawSpeed() / 720.0f * static_cast<float>(host::Screen::width())
                          : game::PaintPlayer::CurrentDrawSpeed();
  return 1.0f / (speed * game::PainterMoveCheckComponent::TuningFrameTime) / worldPerPixel;
}

struct PenSteer {
  std::function<std::optional<host::Vector3>()> pen;  // the pen's target; none once the level went
  std::function<void(host::Vector2)> moveTo;          // the pointer, held
  std::function<void()> frame;
  std::function<float()> pixelsPerUnit;

  // Steers towards `target` for at most `maxFrames` from the pointer at `pointer`; true when the
  // pen got there or `stop` holds.
  bool To(host::Vector2& pointer, const host::Vector3& target, int maxFrames = 40, const std::function<bool()>& stop = {}) const {
    for (int i = 0; i < maxFrames; ++i) {
      if (stop && stop()) return true;
      const std::optional<host::Vector3> at = pen();
      if (!at) return false;
      float dx = target.x - at->x, dy = target.y - at->y;
      const float len = std::sqrt(dx * dx + dy * dy);
      if (len < 0.05f) return true;
      const float step = std::min(len, 0.15f);
      dx = dx / len * step, dy = dy / len * step;
      const float k = pixelsPerUnit();
      pointer = {pointer.x + dx * k, pointer.y + dy * k};
      moveTo(pointer);
      frame();
    }
    return stop && stop();
  }
};

}  // namespace paint_test
