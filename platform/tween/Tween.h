#pragma once

// Tweens: handles, sequences and the process-wide tween runner.
// Sections: settings enums · Tween (handle) · Sequence · Tweens (runner and generic tweens).
//
// A tween is owned by the runner from creation until it is killed: completion kills it unless
// auto-kill is off, and a tween linked to a node dies silently (no callback) once that node is
// destroyed. `Tween` and `Sequence` are weak generational handles: a handle to a killed tween
// answers "not active" and every control on it does nothing, even after its slot is reused.
// Tweens advance in the host frame loop's hooks (update, late or fixed phase), by scaled or
// unscaled time; a tween made during a frame first advances in the next frame. Main thread only.
// Application::Reset drops every tween without callbacks.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/tween/Ease.h"

namespace host {

// ---------------------------------------------------------------------------------- settings
enum class LoopType { Restart, Yoyo };
enum class UpdateType { Normal, Late, Fixed };
// Fast turns each Euler angle the short way round; FastBeyond360 goes through the literal
// difference of the Euler angles (so 0 → 720 spins twice).
enum class RotateMode { Fast, FastBeyond360 };
// Full picks every shake direction at random within the randomness; Harmonic keeps the
// directions closer to a back-and-forth line.
enum class ShakeRandomnessMode { Full, Harmonic };

using TweenCallback = std::function<void()>;

// -------------------------------------------------------------------------------------- Tween
class Tween {
 public:
  Tween() = default;

  // ---- state
  // True from creation until the tween is killed (a tween inside a live sequence is active).
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  bool IsPlaying() const;
  bool IsComplete() const;
  // Seconds of one loop, or of all loops (-1 for infinite loops); the delay is not included.
  float Duration(bool includeLoops = true) const;
  // Seconds played since the delay ended, in the current loop or over all loops.
  float Elapsed(bool includeLoops = true) const;
  int CompletedLoops() const;
  // Loop count as set (-1 for infinite).
  int Loops() const;

  // ---- settings (chainable; ignored on an inactive handle)
  Tween& SetEase(Ease ease, float overshootOrAmplitude = std::nanf(""), float period = std::nanf(""));
  // `loops` of -1 repeats without end; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
  Tween& SetDelay(float seconds);
  // `unscaledTime` ignores the host's time scale.
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetUpdate(UpdateType type, bool unscaledTime = false);
  // With auto-kill off, a completed tween stays alive (and can be restarted) until Kill.
  Tween& SetAutoKill(bool autoKill);
  // Kills the tween silently once `node` is destroyed; shortcuts link their target themselves.
  Tween& SetLink(Node* node);
  // A key for Tweens::Kill(target); shortcuts set their component as target.
  Tween& SetTarget(const void* target);
  const void* Target() const;

  // ---- callbacks (one of each kind; a later one replaces an earlier one)
  // Once, the first time the tween plays after its delay.
  Tween& OnStart(TweenCallback callback);
  // After every advance.
  Tween& OnUpdate(TweenCallback callback);
  // At the end of every loop.
  Tween& OnStepComplete(TweenCallback callback);
  Tween& OnComplete(TweenCallback callback);
  // When the tween is killed (also by auto-kill), but never after its linked node died.
  Tween& OnKill(TweenCallback callback);

  // ---- controls (a tween nested in a sequence is driven by its sequence: these do nothing)
  // With `complete`, the tween first jumps to its end and runs its completion callbacks
  // (not for infinite loops).
  void Kill(bool complete = false);
  void Pause();
  void Play();
  void TogglePause();
  // Back to the start values, playing (the delay again when `includeDelay`).
  void Restart(bool includeDelay = true);
  // Jumps to the end and completes (nothing for infinite loops).
  void Complete();
  // Moves to `seconds` after the delay (over all loops) and plays or pauses there.
  void Goto(float seconds, bool andPlay = false);

  // The handle of the tween in slot `index` of `generation`; a stale pair names no tween.
  Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }
  friend bool operator==(const Tween& a, const Tween& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 protected:
  friend class Tweens;
  friend class Sequence;

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0 never names a tween
};

// ----------------------------------------------------------------------------------- Sequence
// A timeline of tweens, intervals and callbacks; a handle like Tween, and the sequence owns the
// tweens put into it (they die with it, without their own kill callbacks). Tweens go in before
// the sequence first plays; each may belong to one sequence only, must not have started and must
// not loop without end. A nested tween whose target dies is skipped and the rest plays on.
// Misuse raises std::invalid_argument or std::logic_error with a message naming the call.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the end of the timeline.
  Sequence& Append(const Tween& tween);
  // At the start time of the last item added.
  Sequence& Join(const Tween& tween);
  // At `atSeconds` from the start of the timeline.
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything already in the timeline later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float atSeconds, TweenCallback callback);

  // The settings of Tween, returning the sequence for chaining.
  Sequence& SetEase(Ease ease, float overshootOrAmplitude = std::nanf(""), float period = std::nanf("")) {
    Tween::SetEase(ease, overshootOrAmplitude, period);
    return *this;
  }
  Sequence& SetLoops(int loops, LoopType loopType = LoopType::Restart) {
    Tween::SetLoops(loops, loopType);
    return *this;
  }
  Sequence& SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
  }
  Sequence& SetUpdate(bool unscaledTime) {
    Tween::SetUpdate(unscaledTime);
    return *this;
  }
  Sequence& SetUpdate(UpdateType type, bool unscaledTime = false) {
    Tween::SetUpdate(type, unscaledTime);
    return *this;
  }
  Sequence& SetAutoKill(bool autoKill) {
    Tween::SetAutoKill(autoKill);
    return *this;
  }
  Sequence& SetLink(Node* node) {
    Tween::SetLink(node);
    return *this;
  }
  Sequence& OnStart(TweenCallback c) {
    Tween::OnStart(std::move(c));
    return *this;
  }
  Sequence& OnUpdate(TweenCallback c) {
    Tween::OnUpdate(std::move(c));
    return *this;
  }
  Sequence& OnStepComplete(TweenCallback c) {
    Tween::OnStepComplete(std::move(c));
    return *this;
  }
  Sequence& OnComplete(TweenCallback c) {
    Tween::OnComplete(std::move(c));
    return *this;
  }
  Sequence& OnKill(TweenCallback c) {
    Tween::OnKill(std::move(c));
    return *this;
  }

 private:
  friend class Tweens;
  using Tween::Tween;
};

// ------------------------------------------------------------------------------------- Tweens
class Tweens {
 public:
  // Generic tweens of a value reached through a getter and a setter. The start value is read
  // when the tween first plays (after its delay). Raises std::invalid_argument for an empty
  // getter or setter, or a negative or non-finite duration.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                  float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                  float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  const Vector3& endValue, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& endValue,
                  float duration);
  // A float from `from` to `to`, handed to `onValue` on every advance.
  static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
  // Runs `callback` after `delay` seconds.
  static Tween DelayedCall(float delay, TweenCallback callback);
  static Sequence NewSequence();

  // Kills every tween whose target is `target`; returns how many.
  static int Kill(const void* target, bool complete = false);
  static int KillAll(bool complete = false);
  // Drops every tween at once, without callbacks.
  static void Clear();
  // Live top-level tweens (nested ones are counted with their sequence).
  static int ActiveCount();
  static int PlayingCount();
  // Seeds the random source of shakes, for reproducible tests.
  static void SetShakeSeed(std::uint32_t seed);
  // Advances the tweens of `type` by hand; the frame loop calls this through its hooks.
  static void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);
};

}  // namespace host
