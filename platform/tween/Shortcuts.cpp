// Shortcut tweens of transforms and render components, and the point paths of punches and
// shakes. Sections: PathCore · offsets · shortcuts.

#include "platform/tween/Shortcuts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenCore.h"

namespace host {
namespace tween_detail {

// ------------------------------------------------------------------------------------- PathCore
bool PathCore::Startup() {
  // The live value is read at startup; building the core only stores the getter.
  start = getter();
  // An absolute path begins at the live value, and a closed one also returns to it. A relative
  // path holds offsets, so its points stay as given.
  if (!relative && !points.empty()) {
    points[0] = start;
    if (closed) points.back() = start;
  }
  if (byLength && points.size() > 2) {
    // marks[i] is the share of the total length reached at the end of segment i, so time is dealt
    // out by distance. Segments of length 1 and 3 give marks 0.25 and 1. Distances are straight
    // lines between points, even for a curved path.
    marks.assign(points.size() - 1, 0.0f);
    float total = 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      total += Vector3::Distance(points[i], points[i + 1]);
      marks[i] = total;
    }
    if (total > 0.0f) {
      for (float& m : marks) m /= total;
      // Set outright so that rounding cannot leave the last mark off 1.
      marks.back() = 1.0f;
    } else {
      // All points coincide, so there is no length to share out; without marks, Sample gives each
      // segment equal time.
      marks.clear();
    }
  }
  return true;
}

Vector3 PathCore::Sample(float t) const {
  // With no points the tween stays put: a zero offset when relative, the start value otherwise.
  if (points.empty()) return relative ? Vector3() : start;
  if (points.size() == 1) return points[0];
  t = std::clamp(t, 0.0f, 1.0f);
  const std::size_t segments = points.size() - 1;
  std::size_t i = 0;
  float local = 0.0f;
  // A matching size means startup measured the lengths. With marks 0.25 and 1, t = 0.625 falls in
  // the second segment, and local is (0.625 - 0.25) / 0.75 = 0.5.
  if (marks.size() == segments) {
    while (i + 1 < segments && t > marks[i]) ++i;
    float from = i == 0 ? 0.0f : marks[i - 1];
    float span = marks[i] - from;
    local = span > 0.0f ? (t - from) / span : 1.0f;
  } else {
    float x = t * static_cast<float>(segments);
    // At t = 1, x equals the segment count; the minimum keeps i on the last segment, with local at
    // 1, so that points[i + 1] exists.
    i = std::min(static_cast<std::size_t>(x), segments - 1);
    local = x - static_cast<float>(i);
  }
  const Vector3& a = points[i];
  const Vector3& b = points[i + 1];
  if (!curved) return Vector3::LerpUnclamped(a, b, local);
  // The first and last segments lack an outer neighbour, so their own end point stands in for it.
  const Vector3& p0 = i == 0 ? a : points[i - 1];
  const Vector3& p3 = i + 2 < points.size() ? points[i + 2] : b;
  // A uniform Catmull-Rom spline: it passes through a at u = 0 and b at u = 1, while p0 and p3
  // only shape the bend between them.
  const float u = local, u2 = u * u, u3 = u2 * u;
  return (a * 2.0f + (b - p0) * u + (p0 * 2.0f - a * 5.0f + b * 4.0f - p3) * u2 +
          (a * 3.0f - p0 - b * 3.0f + p3) * u3) *
         0.5f;
}

// -------------------------------------------------------------------------------------- offsets
namespace {

// A random unit vector over the axes whose mask is non-zero.
Vector3 RandomDirection(const Vector3& mask) {
  // A vector close to zero has no dependable direction, so it is drawn again, up to eight times.
  for (int attempt = 0; attempt < 8; ++attempt) {
    Vector3 v(mask.x != 0.0f ? ShakeRandom() * 2.0f - 1.0f : 0.0f,
              mask.y != 0.0f ? ShakeRandom() * 2.0f - 1.0f : 0.0f,
              mask.z != 0.0f ? ShakeRandom() * 2.0f - 1.0f : 0.0f);
    if (v.sqrMagnitude() > 1e-4f) return v.normalized();
  }
  // Falls back to the first axis in the mask. An all-zero mask always ends here with the z axis,
  // which ShakeOffsets then multiplies by a strength of zero.
  return mask.x != 0.0f ? Vector3(1, 0, 0) : (mask.y != 0.0f ? Vector3(0, 1, 0) : Vector3(0, 0, 1));
}

int Steps(float duration, int vibrato) {
  // vibrato counts swings per unit of duration: 10 over 0.5 gives 5 steps. At least two steps are
  // made, so even a very short punch has a swing each way.
  float n = static_cast<float>(std::max(vibrato, 1)) * duration;
  return std::clamp(static_cast<int>(n), 2, 10000);
}

}  // namespace

std::vector<Vector3> ShakeOffsets(float duration, const Vector3& strength, int vibrato, float randomness,
                                  bool fadeOut, ShakeRandomnessMode mode) {
  const int n = Steps(duration, vibrato);
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // Harmonic halves the widest turn, 90 degrees becoming 45, so swings stay closer to straight
  // back.
  if (mode == ShakeRandomnessMode::Harmonic) randomness *= 0.5f;
  std::vector<Vector3> out;
  out.reserve(static_cast<std::size_t>(n) + 2);
  // The path opens and closes with a zero offset, so the target starts from and returns to its
  // resting value. These are the two extra entries in the reserve.
  out.push_back(Vector3());
  Vector3 dir = RandomDirection(strength);
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      // Roughly back the other way, turned by up to `randomness` degrees.
      Vector3 q = RandomDirection(strength);
      // Takes away the part of q that lies along dir, leaving a sideways direction to turn
      // towards. This works because dir has unit length.
      q = q - dir * Vector3::Dot(q, dir);
      float a = ShakeRandom() * randomness * Mathf::Deg2Rad;
      // cos weighs the way straight back and sin the sideways part. When the strength has a single
      // axis nothing sideways is left, so dir keeps to that axis and flips as long as the turn
      // stays under 90 degrees.
      Vector3 turned =
          -dir * std::cos(a) + (q.sqrMagnitude() > 1e-8f ? q.normalized() * std::sin(a) : Vector3());
      dir = turned.sqrMagnitude() > 1e-8f ? turned.normalized() : -dir;
    }
    // With five steps the factors are 1, 0.8, 0.6, 0.4 and 0.2; the closing zero offset completes
    // the fade.
    float decay = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
    // Strength applies per axis, so no axis moves further than its own strength.
    out.push_back(Vector3::Scale(dir, strength) * decay);
  }
  out.push_back(Vector3());
  return out;
}

std::vector<Vector3> PunchOffsets(float duration, const Vector3& punch, int vibrato, float elasticity) {
  const int n = Steps(duration, vibrato);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vector3> out;
  out.reserve(static_cast<std::size_t>(n) + 2);
  out.push_back(Vector3());
  for (int i = 0; i < n; ++i) {
    // Even steps go along the punch, odd ones the opposite way, reduced by elasticity. Four steps
    // with elasticity 0.5 give 1, -0.375, 0.5 and -0.125 times the punch. With elasticity 0 the
    // target never passes its resting value.
    float decay = static_cast<float>(n - i) / static_cast<float>(n);
    out.push_back(punch * (i % 2 == 0 ? decay : -elasticity * decay));
  }
  out.push_back(Vector3());
  return out;
}

}  // namespace tween_detail

// ------------------------------------------------------------------------------------ shortcuts
namespace {

using tween_detail::CheckDuration;

// Throws at the call, with the shortcut's name, before a null pointer is captured by accessors
// that run later.
template <typename T>
T* Need(T* target, const char* what, const char* kind) {
  if (target == nullptr) throw std::invalid_argument(fmt::format("{}: the {} is null", what, kind));
  return target;
}

// The common route of the plain value shortcuts. The accessors capture the component as a bare
// pointer and do not keep it alive; the tween is registered under that same component, which is
// also what DOKill takes.
template <typename T, typename G, typename S>
Tween Value(const char* what, Component* target, G getter, S setter, const T& end, float duration,
            bool snapping = false) {
  auto core = tween_detail::NewValueCore<T>(what, std::move(getter), std::move(setter), end, duration);
  core->snapping = snapping;
  return tween_detail::RegisterFor(std::move(core), target);
}

// Eases Euler angles rather than quaternions, so a turn can exceed half a circle in the modes that
// allow it. The start angles and the delta are fixed at startup, and each frame is computed from
// them.
class RotateCore final : public tween_detail::Core {
 public:
  std::function<Quaternion()> getter;
  std::function<void(Quaternion)> setter;
  Vector3 end;
  RotateMode mode = RotateMode::Fast;

  bool Startup() override {
    from_ = getter().eulerAngles();
    delta_ = end - from_;
    // Fast takes the shorter way on each axis: from 350 to 10 degrees the delta is 20, where the
    // plain difference would be -340.
    if (mode == RotateMode::Fast) {
      delta_ = {Mathf::DeltaAngle(from_.x, end.x), Mathf::DeltaAngle(from_.y, end.y),
                Mathf::DeltaAngle(from_.z, end.z)};
    }
    return true;
  }
  void Render(int, float, bool, int l, float p) override {
    // Built from the stored start, not from the current rotation, so rounding does not pile up
    // from frame to frame.
    setter(Quaternion::Euler(from_ + delta_ * EasedAt(l, p)));
  }
  void RenderStart() override { setter(Quaternion::Euler(from_)); }

 private:
  Vector3 from_;
  Vector3 delta_;
};

Tween Rotate(const char* what, Transform* t, const Vector3& to, float duration, RotateMode mode, bool local) {
  Need(t, what, "transform");
  CheckDuration(what, duration);
  auto core = std::make_unique<RotateCore>();
  if (local) {
    core->getter = [t] { return t->localRotation(); };
    core->setter = [t](Quaternion q) { t->SetLocalRotation(q); };
  } else {
    core->getter = [t] { return t->rotation(); };
    core->setter = [t](Quaternion q) { t->SetRotation(q); };
  }
  core->end = to;
  core->mode = mode;
  core->duration = duration;
  return tween_detail::RegisterFor(std::move(core), t);
}

// Shared by shakes and punches. The accessors use local values, so a parent's own motion does not
// disturb the effect.
Tween Path(const char* what, Transform* t, float duration, std::vector<Vector3> offsets, bool scale,
           bool snapping) {
  auto core = std::make_unique<tween_detail::PathCore>();
  if (scale) {
    core->getter = [t] { return t->localScale(); };
    core->setter = [t](Vector3 v) { t->SetLocalScale(v); };
  } else {
    core->getter = [t] { return t->localPosition(); };
    core->setter = [t](Vector3 v) { t->SetLocalPosition(v); };
  }
  (void)what;
  core->points = std::move(offsets);
  // The points are offsets from the value read at startup, not positions.
  core->relative = true;
  core->snapping = snapping;
  core->duration = duration;
  // The offsets already carry their own decay; another curve would bunch the swings together in
  // time.
  core->ease = Ease::Linear;
  return tween_detail::RegisterFor(std::move(core), t);
}

void CheckVibrato(const char* what, int vibrato) {
  // Stricter than Steps, which quietly raises a low vibrato to 1 for those who call the offset
  // functions directly.
  if (vibrato < 1)
    throw std::invalid_argument(fmt::format("{}: vibrato must be at least 1, not {}", what, vibrato));
}

Tween Shake(const char* what, Transform* t, float duration, const Vector3& strength, int vibrato,
            float randomness, bool snapping, bool fadeOut, ShakeRandomnessMode mode, bool scale) {
  // The checks run before the offsets are built, because duration and vibrato decide how many
  // there are.
  Need(t, what, "transform");
  CheckDuration(what, duration);
  CheckVibrato(what, vibrato);
  return Path(what, t, duration,
              tween_detail::ShakeOffsets(duration, strength, vibrato, randomness, fadeOut, mode), scale,
              snapping);
}

Tween Punch(const char* what, Transform* t, const Vector3& punch, float duration, int vibrato,
            float elasticity, bool snapping, bool scale) {
  // The same order as in Shake: arguments are checked before they size the offset list.
  Need(t, what, "transform");
  CheckDuration(what, duration);
  CheckVibrato(what, vibrato);
  return Path(what, t, duration, tween_detail::PunchOffsets(duration, punch, vibrato, elasticity), scale,
              snapping);
}

}  // namespace

Tween DOMove(Transform* t, const Vector3& to, float duration, bool snapping) {
  Need(t, "DOMove", "transform");
  // World space: the end point stays fixed even if the parent moves, whereas DOLocalMove's end
  // point travels with the parent.
  return Value<Vector3>(
      "DOMove", t, [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration,
      snapping);
}

Tween DOLocalMove(Transform* t, const Vector3& to, float duration, bool snapping) {
  Need(t, "DOLocalMove", "transform");
  return Value<Vector3>(
      "DOLocalMove", t, [t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to,
      duration, snapping);
}

Tween DOAnchorPos(RectTransform* t, Vector2 to, float duration, bool snapping) {
  Need(t, "DOAnchorPos", "rect transform");
  return Value<Vector2>(
      "DOAnchorPos", t, [t] { return t->anchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); },
      to, duration, snapping);
}

Tween DOScale(Transform* t, const Vector3& to, float duration) {
  Need(t, "DOScale", "transform");
  return Value<Vector3>(
      "DOScale", t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration);
}

Tween DOScale(Transform* t, float to, float duration) { return DOScale(t, Vector3(to, to, to), duration); }

Tween DORotate(Transform* t, const Vector3& toEuler, float duration, RotateMode mode) {
  // The null and duration checks happen inside Rotate, under the name passed here.
  return Rotate("DORotate", t, toEuler, duration, mode, false);
}

Tween DOLocalRotate(Transform* t, const Vector3& toEuler, float duration, RotateMode mode) {
  return Rotate("DOLocalRotate", t, toEuler, duration, mode, true);
}

Tween DOPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity,
                      bool snapping) {
  return Punch("DOPunchPosition", t, punch, duration, vibrato, elasticity, snapping, false);
}

Tween DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch("DOPunchScale", t, punch, duration, vibrato, elasticity, false, true);
}

Tween DOShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut, ShakeRandomnessMode mode) {
  return Shake("DOShakePosition", t, duration, strength, vibrato, randomness, snapping, fadeOut, mode, false);
}

Tween DOShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut, ShakeRandomnessMode mode) {
  // A single strength shakes x and y only. The zero z also keeps that axis out of the random
  // directions, so depth stays unchanged.
  return Shake("DOShakePosition", t, duration, Vector3(strength, strength, 0.0f), vibrato, randomness,
               snapping, fadeOut, mode, false);
}

Tween DOShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                   bool fadeOut, ShakeRandomnessMode mode) {
  return Shake("DOShakeScale", t, duration, strength, vibrato, randomness, false, fadeOut, mode, true);
}

Tween DOShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut,
                   ShakeRandomnessMode mode) {
  // Unlike the position form, a single strength here acts on all three axes, each drawn
  // separately, so the shape is distorted and not just resized.
  return Shake("DOShakeScale", t, duration, Vector3(strength, strength, strength), vibrato, randomness, false,
               fadeOut, mode, true);
}

Tween DOOrthoSize(Camera* camera, float to, float duration) {
  Need(camera, "DOOrthoSize", "camera");
  return Value<float>(
      "DOOrthoSize", camera, [camera] { return camera->orthographicSize; },
      [camera](float v) { camera->orthographicSize = v; }, to, duration);
}

Tween DOColor(SpriteRenderer* r, const Color& to, float duration) {
  Need(r, "DOColor", "sprite renderer");
  return Value<Color>(
      "DOColor", r, [r] { return r->color; }, [r](Color c) { r->color = c; }, to, duration);
}

Tween DOFade(SpriteRenderer* r, float toAlpha, float duration) {
  Need(r, "DOFade", "sprite renderer");
  // Reads and writes the alpha alone, leaving the tint free to change meanwhile. DOColor writes
  // all four channels, so running both on one renderer makes them compete for the alpha.
  return Value<float>(
      "DOFade", r, [r] { return r->color.a; }, [r](float a) { r->color.a = a; }, toAlpha, duration);
}

// The target must be the component the tween was started on: a fade is reached through its sprite
// renderer, not through the transform of the same node.
int DOKill(const Component* target, bool complete) { return Tweens::Kill(target, complete); }

}  // namespace host
