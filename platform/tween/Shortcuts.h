#pragma once

// Tween shortcuts for nodes and render components: moves, scales, rotations, punches, shakes,
// camera size and sprite colour. Each links its tween to the target (the tween dies silently
// with the target's node or component) and sets the component as the tween's target, so
// DOKill(component) stops them. A null target raises std::invalid_argument naming the call.
// Start values are read when the tween first plays; punch and shake tweens move around that
// start value and end on it.

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/tween/Tween.h"

namespace host {

class Camera;
class SpriteRenderer;

// ---- moves (world or local position; `snapping` rounds to whole units)
Tween DOMove(Transform* transform, const Vector3& to, float duration, bool snapping = false);
Tween DOLocalMove(Transform* transform, const Vector3& to, float duration, bool snapping = false);
Tween DOAnchorPos(RectTransform* transform, Vector2 to, float duration, bool snapping = false);

// ---- scale (local)
Tween DOScale(Transform* transform, const Vector3& to, float duration);
Tween DOScale(Transform* transform, float to, float duration);

// ---- rotation, to Euler angles in degrees
Tween DORotate(Transform* transform, const Vector3& toEuler, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* transform, const Vector3& toEuler, float duration,
                    RotateMode mode = RotateMode::Fast);

// ---- punches: swings out along `punch` and back `vibrato` times a second, each swing back
// reaching `elasticity` (0..1) of the way past the start, decaying to the start value.
Tween DOPunchPosition(Transform* transform, const Vector3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f, bool snapping = false);
Tween DOPunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);

// ---- shakes: `vibrato` random offsets a second within `strength` per axis, each turned away
// from the previous one by up to `randomness` degrees (0..180) from straight back; `fadeOut`
// shrinks them towards the end. A float strength shakes a position in x and y only and a scale
// on all three axes.
Tween DOShakePosition(Transform* transform, float duration, const Vector3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                      ShakeRandomnessMode mode = ShakeRandomnessMode::Full);
Tween DOShakePosition(Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
                      ShakeRandomnessMode mode = ShakeRandomnessMode::Full);
Tween DOShakeScale(Transform* transform, float duration, const Vector3& strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true,
                   ShakeRandomnessMode mode = ShakeRandomnessMode::Full);
Tween DOShakeScale(Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true,
                   ShakeRandomnessMode mode = ShakeRandomnessMode::Full);

// ---- render components
Tween DOOrthoSize(Camera* camera, float to, float duration);
Tween DOColor(SpriteRenderer* renderer, const Color& to, float duration);
Tween DOFade(SpriteRenderer* renderer, float toAlpha, float duration);

// Kills the tweens whose target is this component; returns how many.
int DOKill(const Component* target, bool complete = false);

}  // namespace host
