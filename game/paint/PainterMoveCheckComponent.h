#pragma once

// Moves the pen by the finger's motion (scaled by the drawing speed) and keeps it inside the
// region's movement polygon: a move that would leave it is replaced by the finger's recent
// direction at half speed turned by up to 50 degrees either way, so the pen slides along the edge.
// The finger's path alone sets how far the pen goes, whatever the frame rate: the speed factor
// takes the frame time the speeds were tuned at (60 frames a second), since the finger's motion
// per frame already shrinks as frames get shorter; the per-axis limit is a limit per tuned frame.
// Lifetime: an entity component of the main scene; the polygon and the camera are held weakly,
// so a level disposed without MoveFinish leaves nothing dangling.

#include <vector>

#include "framework/kernel/Entity.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Collider2D.h"

namespace game {

class PainterMoveCheckComponent final : public fw::Entity, public fw::IAwakeSystem<> {
 public:
  static constexpr float TuningFrameTime = 1.0f / 60.0f;

  void Awake() override;

  void SetMoveRange(host::PolygonCollider2D* moveRange, host::Camera* camera);
  // Per frame; true with an offset when the pen should move.
  bool Move(const host::Vector3& penCurPos, host::Vector3& moveOffset);
  bool FindCanMoveDir(const host::Vector3& pos, const host::Vector3& frameOriginDir, const host::Vector3& lastOriginDir,
                      host::Vector3& realDir) const;
  bool CanMove(const host::Vector3& worldPos) const;
  void MoveFinish();

  float speed() const { return speed_; }
  float MaxMoveDis() const { return maxMoveDis_; }
  host::PolygonCollider2D* range() const { return range_.Get(); }

 private:
  // The speed of the player's group, per second.
  float FrameSpeed() const;
  host::Vector3 World(const host::Vector3& screen) const;

  host::ComponentRef<host::PolygonCollider2D> range_;
  host::ComponentRef<host::Camera> camera_;
  host::Vector3 lastMousePos_, frameLastMousePos_;
  int frameIndex_ = 0;
  float speed_ = 39.0f;
  float maxMoveDis_ = 100.0f;
  std::vector<float> positiveQuat_;  // degrees about z, in trial order
};

}  // namespace game
