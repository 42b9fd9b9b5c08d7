#pragma once

// Keyframe animation: named clips whose tracks move the position, scale, rotation, alpha or
// colour of the node or of a descendant, sampled every frame with the host's clock.
// Sections: clips · Animation · template kinds.
//
// Lifetime: a host component owned by its node. A clip's targets are looked up by path when it
// starts and reached through node handles, so a target destroyed meanwhile is skipped. Stopping
// (by Stop, by another Play, by the end of a once clip, by disabling or destroying the node)
// raises onStopped with the clip's name, so whoever waits on a clip is never left waiting.

#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/tween/Ease.h"
#include "platform/ui/UIEvent.h"

namespace host {

// ---------------------------------------------------------------------------------------- clips
enum class AnimationProperty { Position, Scale, Rotation, Alpha, Color };
enum class AnimationWrap { Once, Loop };

// The value at `time`; the curve from this key to the next follows `ease`.
struct AnimationKey {
  float time = 0.0f;
  Vector4 value;
  Ease ease = Ease::Linear;
};

// Position: anchored position on a rect node, local position otherwise. Rotation: local Euler
// angles in degrees. Alpha: the target's canvas group, else its graphic's colour alpha (value x).
// Color: the target's graphic colour.
struct AnimationTrack {
  std::string path;  // a descendant ("a/b"); empty for the animation's own node
  AnimationProperty property = AnimationProperty::Position;
  std::vector<AnimationKey> keys;  // sorted by time
  Vector4 Evaluate(float time) const;
};

struct AnimationClip {
  std::string name;
  AnimationWrap wrap = AnimationWrap::Once;
  std::vector<AnimationTrack> tracks;
  // The time of the clip's last key.
  float Length() const;
};

// ------------------------------------------------------------------------------------ Animation
class Animation : public Cloneable<Animation> {
 public:
  std::vector<AnimationClip> clips;
  std::string defaultClip;  // empty: the first clip
  bool playAutomatically = true;  // plays the default clip whenever the node becomes active
  bool useUnscaledTime = true;    // UI motion keeps going while the game's time is paused

  // Starts the named clip from its beginning (stopping the one playing); false for an unknown name,
  // and while the playing clip is being stopped by another Play or by disabling the node.
  bool Play(const std::string& name);
  bool Play() { return Play(DefaultClipName()); }
  void Stop();
  bool isPlaying() const { return Playing() != nullptr; }
  bool IsPlaying(const std::string& name) const { return Playing() != nullptr && Playing()->name == name; }
  // The playing clip's name; when none plays, the default clip's (empty without clips).
  std::string clipName() const { return Playing() != nullptr ? Playing()->name : DefaultClipName(); }
  float time() const { return time_; }
  const AnimationClip* GetClip(const std::string& name) const;
  // Raised with the clip's name whenever a playing clip stops, finished or not.
  UIEvent<std::string>& onStopped() { return onStopped_; }

  // Moves the playing clip on by `dt` seconds and applies it (Update calls it with the frame time).
  void Advance(float dt);

  Animation() = default;
  Animation(const Animation& o)
      : Cloneable<Animation>(o),
        clips(o.clips),
        defaultClip(o.defaultClip),
        playAutomatically(o.playAutomatically),
        useUnscaledTime(o.useUnscaledTime) {}
  std::string TypeName() const override { return "Animation"; }
  void OnEnable() override;
  void OnDisable() override { StopRefusingPlay(); }
  void OnDestroy() override { StopRefusingPlay(); }
  void Update() override;

 private:
  std::string DefaultClipName() const;
  const AnimationClip* Playing() const;
  void Apply(const AnimationClip& clip, float time);
  void StopRefusingPlay();

  // An index, not a pointer: the clip list may change while a clip plays.
  int playing_ = -1;
  std::vector<NodeRef> targets_;  // per track of the playing clip
  float time_ = 0.0f;  // within one loop for a looping clip
  int refusePlay_ = 0;
  UIEvent<std::string> onStopped_;
};

// ------------------------------------------------------------------------------- template kinds
// Registers "Animation" with the node-template loader (once).
void RegisterTweenKinds();

}  // namespace host
