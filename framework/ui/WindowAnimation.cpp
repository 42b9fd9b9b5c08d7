#include "framework/ui/WindowAnimation.h"

#include "framework/kernel/Log.h"

namespace fw {

IAnimation& ClipAnimation::Play() {
  if (host::Animation* old = animation_.Get(); old != nullptr && listener_ != 0) old->onStopped().RemoveListener(listener_);
  listener_ = 0;
  host::Animation* animation = node()->GetComponent<host::Animation>();
  if (animation == nullptr || animation->GetClip(clip) == nullptr) {
    Log::Error("ClipAnimation on \"" + node()->name() + "\": no animation clip \"" + clip + "\"");
    OnStart();
    OnEnd();
    return *this;
  }
  OnStart();
  // An inactive node is not updated: the clip would never end.
  if (!animation->isActiveAndEnabled() || !animation->Play(clip)) {
    OnEnd();
    return *this;
  }
  animation_ = animation;
  // Subscribed after Play, so stopping a previous run of the same clip does not end this one.
  host::ComponentRef<ClipAnimation> self(this);
  listener_ = animation->onStopped().AddListener([self, name = clip](const std::string& stopped) {
    if (ClipAnimation* me = self.Get(); me != nullptr && stopped == name) me->Finish();
  });
  return *this;
}

void ClipAnimation::Finish() {
  if (host::Animation* animation = animation_.Get(); animation != nullptr && listener_ != 0) {
    animation->onStopped().RemoveListener(listener_);
  }
  listener_ = 0;
  OnEnd();
}

}  // namespace fw
