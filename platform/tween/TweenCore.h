#pragma once

// The tween runner's internals, shared by the tween kinds of this folder only.
// Sections: Link · Core · ValueCore · PathCore · Register.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/tween/Tween.h"

namespace host::tween_detail {

// ----------------------------------------------------------------------------------------- Link
// What a tween animates; once it is gone the tween dies without callbacks.
struct Link {
  std::weak_ptr<Node> node;
  std::weak_ptr<Component> component;
  bool hasNode = false;
  bool hasComponent = false;

  bool Any() const { return hasNode || hasComponent; }
  bool Alive() const;
  void SetNode(Node* n);
  void SetComponent(Component* c);
};

// ----------------------------------------------------------------------------------------- Core
// One tween or sequence as the runner keeps it. The runner owns it through its slot.
class Core {
 public:
  virtual ~Core() = default;

  // Reads the start values the first time the tween plays; false when the target is gone.
  virtual bool Startup() { return true; }
  // Shows the state (l, p) reached from (prevLoop, prevPos); `first` means the tween
  // starts its first loop (or starts again after a rewind).
  virtual void Render(int prevLoop, float prevPos, bool first, int l, float p) = 0;
  // Puts the target back at its start values without callbacks (only after Startup ran).
  virtual void RenderStart() {}
  // Kills the nested tweens of a sequence along with it.
  virtual void ForEachChild(const std::function<void(Core&)>&) {}

  bool Infinite() const { return loops < 0; }
  bool Backwards(int l) const { return loopType == LoopType::Yoyo && (l & 1) == 1; }
  // Eased progress in [0, 1] (back and elastic leave it) at (loop, pos).
  float EasedAt(int l, float p) const {
    if (duration <= 0.0f) return Backwards(l) ? 0.0f : 1.0f;
    float eff = Backwards(l) ? duration - p : p;
    return Evaluate(ease, eff / duration, overshoot, period);
  }

  // ---- settings
  float duration = 0.0f;
  float delay = 0.0f;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float overshoot = std::nanf("");
  float period = std::nanf("");
  UpdateType updateType = UpdateType::Normal;
  bool unscaled = false;
  bool autoKill = true;
  const void* target = nullptr;
  Link link;

  // ---- callbacks
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // ---- state
  std::uint32_t index = 0;
  int createdFrame = 0;
  Core* parent = nullptr;  // the sequence that drives it
  bool killed = false;
  bool playing = true;
  bool delayDone = false;
  bool started = false;
  bool startFired = false;
  bool complete = false;
  bool fresh = true;
  bool inert = false;  // nested, and its target is gone: the sequence skips it
  float delayElapsed = 0.0f;
  int loop = 0;
  float pos = 0.0f;
};

// ------------------------------------------------------------------------------------ ValueCore
inline float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
inline Vector3 LerpValue(const Vector3& a, const Vector3& b, float t) {
  return Vector3::LerpUnclamped(a, b, t);
}
inline Color LerpValue(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
inline void Snap(float& v) { v = std::nearbyint(v); }
inline void Snap(Vector2& v) { v = {std::nearbyint(v.x), std::nearbyint(v.y)}; }
inline void Snap(Vector3& v) { v = {std::nearbyint(v.x), std::nearbyint(v.y), std::nearbyint(v.z)}; }
inline void Snap(Color&) {}

// A value from its start (read at startup) to `end`.
template <typename T>
class ValueCore final : public Core {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{};
  T end{};
  bool snapping = false;
  bool fixedStart = false;  // `start` was given; the getter is not read

  bool Startup() override {
    if (!fixedStart) start = getter();
    return true;
  }
  void Render(int, float, bool, int l, float p) override { Set(EasedAt(l, p)); }
  void RenderStart() override { Set(0.0f); }

 private:
  void Set(float t) {
    T v = LerpValue(start, end, t);
    if (snapping) Snap(v);
    setter(v);
  }
};

// ------------------------------------------------------------------------------------- PathCore
// A position (or scale) through a list of points. Relative paths hold offsets from the start
// value; absolute ones get the start value as their first point at startup.
class PathCore final : public Core {
 public:
  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
  std::vector<Vector3> points;  // [0] is the origin
  std::vector<float> marks;     // progress at the end of each segment; empty: equal segments
  bool relative = true;
  bool snapping = false;
  bool closed = false;    // an absolute path that ends back at its start
  bool curved = false;    // Catmull-Rom through the points instead of straight segments
  bool byLength = false;  // segments take time in proportion to their length
  Vector3 start;

  bool Startup() override;
  void Render(int, float, bool, int l, float p) override { Set(EasedAt(l, p)); }
  void RenderStart() override { Set(0.0f); }
  Vector3 Sample(float t) const;

 private:
  void Set(float t) {
    Vector3 v = Sample(t);
    if (relative) v = start + v;
    if (snapping) Snap(v);
    setter(v);
  }
};

// Offsets of a shake and of a punch (origin first, back at zero last).
std::vector<Vector3> ShakeOffsets(float duration, const Vector3& strength, int vibrato, float randomness,
                                  bool fadeOut, ShakeRandomnessMode mode);
std::vector<Vector3> PunchOffsets(float duration, const Vector3& punch, int vibrato, float elasticity);

// ------------------------------------------------------------------------------------- Register
// Hands a new core to the runner (hooks installed on demand) and returns its handle.
Tween Register(std::unique_ptr<Core> core);
// The shake random source: [0, 1).
float ShakeRandom();
// Raises std::invalid_argument naming `what` for a negative or non-finite duration.
void CheckDuration(const char* what, float duration);

// A value core from what `getter` reads at startup to `end`, after the duration check.
template <typename T, typename G, typename S>
std::unique_ptr<ValueCore<T>> NewValueCore(const char* what, G getter, S setter, const T& end, float duration) {
  CheckDuration(what, duration);
  auto core = std::make_unique<ValueCore<T>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = end;
  core->duration = duration;
  return core;
}

// Registers a core that lives no longer than `target` and answers `target` as its target.
template <typename C>
Tween RegisterFor(std::unique_ptr<C> core, Component* target) {
  core->link.SetComponent(target);
  core->target = target;
  return Register(std::move(core));
}

}  // namespace host::tween_detail
