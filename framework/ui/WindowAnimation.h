#pragma once

// A view's enter, exit, activation or passivation animation that plays a named clip of the
// keyframe animation on the same node, and reports its end when that clip stops.
//
// Lifetime: a host component on the view's node, next to its host::Animation. It reaches the
// animation through a component handle; a missing animation or clip, or an inactive node, ends
// the animation at once (logged for the first two) so that a window never waits on it for ever.

#include <string>

#include "framework/ui/View.h"
#include "platform/tween/Animation.h"

namespace fw {

class ClipAnimation : public host::Cloneable<ClipAnimation, UIAnimation> {
 public:
  std::string clip;

  ClipAnimation() = default;
  ClipAnimation(const ClipAnimation& o) : host::Cloneable<ClipAnimation, UIAnimation>(o), clip(o.clip) {}
  std::string TypeName() const override { return "ClipAnimation"; }
  IAnimation& Play() override;
  bool IsPlaying() const { return listener_ != 0; }

 private:
  void Finish();

  host::ComponentRef<host::Animation> animation_;
  host::ListenerId listener_ = 0;
};

}  // namespace fw
