/*
 * Turns pointer motion into a pen offset that the region's polygon allows. Move compares the
 * pointer with two remembered positions, the last frame's and an older one, and FindCanMoveDir
 * tries the first direction and then turned versions of the second. Positions are remembered in
 * screen space and converted at each use, so both ends of a motion go through the same camera
 * state.
 */
#include "game/paint/PainterMoveCheckComponent.h"

#include <algorithm>
#include <cmath>

#include "game/paint/PaintPlayer.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"

namespace game {

void PainterMoveCheckComponent::Awake() {
  if (PaintPlayer::GroupA()) {
    // Scales the speed from a 720 pixel wide screen to this one: 36 becomes 72 at width 1440. The
    // width is read once, here. Other groups bypass speed_ through FrameSpeed.
    speed_ = PaintPlayer::CurrentDrawSpeed() / 720.0f * static_cast<float>(host::Screen::width());
    maxMoveDis_ = 0.2f;
  }
  positiveQuat_.clear();
  // Gives 10, -10, 20, -20 up to 50, -50, so the smallest turn that fits wins.
  for (int a = 10; a <= 50; a += 10) {
    positiveQuat_.push_back(static_cast<float>(a));
    positiveQuat_.push_back(static_cast<float>(-a));
  }
}

void PainterMoveCheckComponent::SetMoveRange(host::PolygonCollider2D* moveRange, host::Camera* camera) {
  range_ = host::ComponentRef<host::PolygonCollider2D>(moveRange);
  camera_ = host::ComponentRef<host::Camera>(camera);
}

float PainterMoveCheckComponent::FrameSpeed() const {
  return PaintPlayer::GroupA() ? speed_ : PaintPlayer::CurrentDrawSpeed();
}

// Without a camera the screen position passes through unchanged, so pixels then count as world
// units.
host::Vector3 PainterMoveCheckComponent::World(const host::Vector3& screen) const {
  host::Camera* cam = camera_.Get();
  return cam ? cam->ScreenToWorldPoint(screen) : screen;
}

bool PainterMoveCheckComponent::Move(const host::Vector3& penCurPos, host::Vector3& moveOffset) {
  moveOffset = {0, 0, 0};
  const host::Vector3 pointer = host::Input::mousePosition();
  if (host::Input::GetMouseButtonDown(0)) {
    lastMousePos_ = frameLastMousePos_ = pointer;
    frameIndex_ = 0;
    return false;
  }
  if (!host::Input::GetMouseButton(0)) return false;
  const host::Vector3 now = World(pointer), last = World(lastMousePos_);
  const host::Vector3 d(now.x - last.x, now.y - last.y, 0.0f);
  // A resting pointer also restarts the older baseline, so a direction from before the pause does
  // not steer the next move.
  if (d.x == 0.0f && d.y == 0.0f) {
    frameIndex_ = 0;
    lastMousePos_ = frameLastMousePos_ = pointer;
    return false;
  }
  const host::Vector3 frameLast = World(frameLastMousePos_);
  const host::Vector3 f(now.x - frameLast.x, now.y - frameLast.y, 0.0f);
  host::Vector3 r;
  const bool ok = FindCanMoveDir(penCurPos, f, d, r);
  if (ok) {
    const float k = FrameSpeed() * TuningFrameTime;
    // The limit is a pen speed: a longer frame may move the pen further.
    const float limit = maxMoveDis_ * host::Time::deltaTime() / TuningFrameTime;
    moveOffset = {std::clamp(r.x * k, -limit, limit), std::clamp(r.y * k, -limit, limit), 0.0f};
  }
  // The position advances even when the move was refused, so motion against the edge does not
  // build up and make the pen jump later.
  lastMousePos_ = pointer;
  // The older baseline moves up after six moving frames, so the recent direction spans one to six
  // frames of motion and is steadier than a single frame's.
  if (++frameIndex_ == 6) {
    frameLastMousePos_ = pointer;
    frameIndex_ = 0;
  }
  return ok;
}

bool PainterMoveCheckComponent::FindCanMoveDir(const host::Vector3& pos, const host::Vector3& frameOriginDir,
                                               const host::Vector3& lastOriginDir, host::Vector3& realDir) const {
  const float k = FrameSpeed() * TuningFrameTime;
  realDir = {lastOriginDir.x * k, lastOriginDir.y * k, lastOriginDir.z * k};
  host::PolygonCollider2D* range = range_.Get();
  // Without a polygon, before SetMoveRange or after MoveFinish, the pen stays where it is. On any
  // false return realDir still holds the refused direction, so callers must check the result
  // first.
  if (range == nullptr) return false;
  if (range->OverlapPoint({pos.x + realDir.x, pos.y + realDir.y})) return true;
  const float h = FrameSpeed() * 0.5f * TuningFrameTime;
  const float vx = frameOriginDir.x * h, vy = frameOriginDir.y * h;
  for (float deg : positiveQuat_) {
    const float rad = deg * host::Mathf::Deg2Rad;
    const float c = std::cos(rad), s = std::sin(rad);
    const float wx = vx * c - vy * s, wy = vx * s + vy * c;
    if (range->OverlapPoint({pos.x + wx, pos.y + wy})) {
      realDir = {wx, wy, 0.0f};
      return true;
    }
  }
  return false;
}

bool PainterMoveCheckComponent::CanMove(const host::Vector3& worldPos) const {
  if (worldPos.z < 0.0f || worldPos.z > 0.001f) return false;
  host::PolygonCollider2D* range = range_.Get();
  return range != nullptr && range->OverlapPoint({worldPos.x, worldPos.y});
}

void PainterMoveCheckComponent::MoveFinish() {
  // Destroys the polygon's whole node, not just the collider, so nothing else that must survive
  // the region may live on it.
  if (host::PolygonCollider2D* range = range_.Get()) host::Destroy(range->node());
  range_ = {};
}

}  // namespace game
