/*
 * Plays keyframe clips on a node and its descendants, and reads such clips from template data.
 * Starting a clip resolves each track's path to a node handle; every advance then moves the clock,
 * samples the tracks and writes the values to those nodes. Handles and tracks are matched by index
 * until the clip stops. Ending a clip goes through one stop routine, which clears the playing
 * state before it tells the listeners.
 */
#include "platform/tween/Animation.h"
#include "platform/tween/TweenKinds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "platform/core/Application.h"
#include "platform/core/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace host {

// ---------------------------------------------------------------------------------------- clips
Vector4 AnimationTrack::Evaluate(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than `time`. With keys at 0, 1 and 3 and time 1.5, a is the
  // key at 1, b the key at 3, and the ease gets 0.25. Of two keys at the same time the later one
  // becomes a, so the value jumps there.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& a = *(next - 1);
  const AnimationKey& b = *next;
  const float span = b.time - a.time;
  // The qualified name is needed: inside this method a plain Evaluate would mean the track's own.
  const float t = span > 0 ? host::Evaluate(a.ease, (time - a.time) / span) : 1.0f;
  return a.value + (b.value - a.value) * t;
}

// The longest track decides; shorter ones hold their last value until it is done. Zero when no
// track has keys.
float AnimationClip::Length() const {
  float length = 0;
  for (const auto& track : tracks) {
    if (!track.keys.empty()) length = std::max(length, track.keys.back().time);
  }
  return length;
}

// ------------------------------------------------------------------------------------ Animation
const AnimationClip* Animation::GetClip(const std::string& name) const {
  // The first match wins. The pointer leads into the clip list, so it is good only until that list
  // changes.
  for (const auto& clip : clips) {
    if (clip.name == name) return &clip;
  }
  return nullptr;
}

std::string Animation::DefaultClipName() const {
  if (!defaultClip.empty()) return defaultClip;
  return clips.empty() ? std::string() : clips.front().name;
}

const AnimationClip* Animation::Playing() const {
  // The range check makes an index left behind by a shortened clip list count as not playing.
  return playing_ >= 0 && playing_ < static_cast<int>(clips.size()) ? &clips[static_cast<std::size_t>(playing_)]
                                                                     : nullptr;
}

bool Animation::Play(const std::string& name) {
  // The name is checked before anything stops, so an unknown one leaves the current clip running.
  if (refusePlay_ > 0 || GetClip(name) == nullptr) return false;
  StopRefusingPlay();
  // The stop listeners may have changed the clip list: look the clip up again.
  const AnimationClip* clip = GetClip(name);
  if (clip == nullptr) return false;
  playing_ = static_cast<int>(clip - clips.data());
  time_ = 0;
  targets_.clear();
  // One entry per track, found or not, keeps the handles in step with the tracks.
  for (const auto& track : clip->tracks) targets_.emplace_back(track.path.empty() ? node() : node()->Find(track.path));
  // Shows the first keys at once instead of at the next Update.
  Apply(*clip, 0);
  return true;
}

void Animation::Stop() {
  const AnimationClip* clip = Playing();
  if (clip == nullptr) return;
  // The name is copied and the state cleared before the event, because a listener may change the
  // clip list or start another clip, which must not be undone afterwards.
  const std::string name = clip->name;
  playing_ = -1;
  targets_.clear();
  onStopped_.Invoke(name);
}

void Animation::StopRefusingPlay() {
  // A clip a stop listener started here would be replaced without its stop being raised, or
  // never advanced (disabled): such a Play is refused, so whoever asked learns it at once.
  struct Refusing {
    // A depth rather than a flag, lowered by the destructor, so nested stops and a throwing
    // listener leave it balanced.
    int& depth;
    explicit Refusing(int& d) : depth(d) { ++depth; }
    ~Refusing() { --depth; }
  } refusing(refusePlay_);
  Stop();
}

void Animation::OnEnable() {
  // Disabling has stopped the clip, so enabling again starts the default clip from its beginning
  // and does not resume.
  if (playAutomatically && !isPlaying()) Play();
}

void Animation::Update() { Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void Animation::Advance(float dt) {
  const AnimationClip* clip = Playing();
  if (clip == nullptr) return;
  const float length = clip->Length();
  if (clip->wrap == AnimationWrap::Loop) {
    // Kept within one loop: a float that grows for hours loses the frame's step to rounding.
    time_ = length > 0 ? std::fmod(time_ + std::max(dt, 0.0f), length) : 0.0f;
    Apply(*clip, time_);
    return;
  }
  time_ += std::max(dt, 0.0f);
  // A once clip of length 0 fails this test on its first advance, so it applies its keys and stops
  // in the same call.
  if (time_ < length) {
    Apply(*clip, time_);
    return;
  }
  Apply(*clip, length);  // a once clip ends exactly on its last keys
  // Comes last because a stop listener may change the list that `clip` points into.
  Stop();
}

void Animation::Apply(const AnimationClip& clip, float time) {
  // Both sizes are tested because the track list may have changed since Play filled the handles.
  for (std::size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
    Node* target = targets_[i].Get();
    if (target == nullptr) continue;
    const AnimationTrack& track = clip.tracks[i];
    const Vector4 v = track.Evaluate(time);
    switch (track.property) {
      case AnimationProperty::Position:
        if (RectTransform* rt = target->rectTransform()) {
          rt->SetAnchoredPosition({v.x, v.y});
        } else {
          target->transform()->SetLocalPosition({v.x, v.y, v.z});
        }
        break;
      case AnimationProperty::Scale:
        target->transform()->SetLocalScale({v.x, v.y, v.z});
        break;
      case AnimationProperty::Rotation:
        target->transform()->SetLocalEulerAngles({v.x, v.y, v.z});
        break;
      case AnimationProperty::Alpha:
        if (auto* group = target->GetComponent<CanvasGroup>()) {
          group->alpha = v.x;
        } else if (auto* graphic = target->GetComponent<Graphic>()) {
          // Only the alpha is replaced. A Color track on the same graphic writes all four
          // channels, so the later of the two in the clip decides the alpha.
          Color c = graphic->color();
          c.a = v.x;
          graphic->SetColor(c);
        }
        break;
      case AnimationProperty::Color:
        if (auto* graphic = target->GetComponent<Graphic>()) graphic->SetColor({v.x, v.y, v.z, v.w});
        break;
    }
  }
}

// ------------------------------------------------------------------------------- template kinds
namespace {

// A misspelt member would otherwise be dropped without a word.
void CheckMembers(const FieldValue& v, std::initializer_list<std::string_view> known, const char* what) {
  for (const auto& m : v.AsObject()) {
    if (std::find(known.begin(), known.end(), m.key) == known.end()) {
      throw FieldError(std::string(what) + " has no field \"" + m.key + "\"");
    }
  }
}

// A lone number is spread by property: 2 becomes (2, 2, 2) for scale, (0, 0, 2) for rotation, and
// x alone otherwise, which is where Apply reads alpha.
Vector4 KeyValue(AnimationProperty property, const FieldValue& v) {
  if (v.IsNumber()) {
    const float f = v.AsFloat();
    switch (property) {
      case AnimationProperty::Scale: return {f, f, f, 0};      // a uniform scale
      case AnimationProperty::Rotation: return {0, 0, f, 0};  // about the screen's axis
      default: return {f, 0, 0, 0};
    }
  }
  if (property == AnimationProperty::Color) {
    const Color c = v.AsColor();
    return {c.r, c.g, c.b, c.a};
  }
  Vector4 out = v.AsVector4();
  // A flat scale such as [2, 3] becomes (2, 3, 1), leaving depth unscaled.
  if (property == AnimationProperty::Scale && v.IsArray() && v.AsArray().size() == 2) out.z = 1;
  return out;
}

AnimationTrack ReadTrack(const FieldValue& v) {
  CheckMembers(v, {"path", "property", "keys"}, "an animation track");
  AnimationTrack track;
  if (const FieldValue* path = v.Find("path")) track.path = path->AsString();
  const FieldValue* property = v.Find("property");
  if (property == nullptr) throw FieldError("an animation track needs a \"property\"");
  using P = AnimationProperty;
  track.property = property->AsEnum<P>(
      {{"position", P::Position}, {"scale", P::Scale}, {"rotation", P::Rotation}, {"alpha", P::Alpha}, {"color", P::Color}});
  const FieldValue* keys = v.Find("keys");
  if (keys == nullptr || keys->AsArray().empty()) throw FieldError("an animation track needs at least one key");
  for (const FieldValue& k : keys->AsArray()) {
    CheckMembers(k, {"time", "value", "ease"}, "an animation key");
    AnimationKey key;
    const FieldValue* time = k.Find("time");
    const FieldValue* value = k.Find("value");
    if (time == nullptr || value == nullptr) throw FieldError("an animation key needs a \"time\" and a \"value\"");
    key.time = time->AsFloat();
    // Written as a negated comparison so that NaN is refused too; `key.time < 0` would let it
    // through.
    if (!(key.time >= 0)) throw FieldError("an animation key's time must be 0 or more");
    // Evaluate's binary search relies on this order. Equal times pass, which allows a jump.
    if (!track.keys.empty() && key.time < track.keys.back().time) {
      throw FieldError("animation keys must be in time order");
    }
    key.value = KeyValue(track.property, *value);
    if (const FieldValue* ease = k.Find("ease")) {
      if (!TryParseEase(ease->AsString(), key.ease)) throw FieldError("unknown ease \"" + ease->AsString() + "\"");
    }
    track.keys.push_back(key);
  }
  return track;
}

AnimationClip ReadClip(const FieldValue& v) {
  CheckMembers(v, {"name", "wrap", "tracks"}, "an animation clip");
  AnimationClip clip;
  const FieldValue* name = v.Find("name");
  if (name == nullptr || name->AsString().empty()) throw FieldError("an animation clip needs a \"name\"");
  clip.name = name->AsString();
  if (const FieldValue* wrap = v.Find("wrap")) {
    clip.wrap = wrap->AsEnum<AnimationWrap>({{"Once", AnimationWrap::Once}, {"Loop", AnimationWrap::Loop}});
  }
  if (const FieldValue* tracks = v.Find("tracks")) {
    for (const FieldValue& t : tracks->AsArray()) clip.tracks.push_back(ReadTrack(t));
  }
  return clip;
}

}  // namespace

void RegisterTweenKinds() {
  RegisterTweenPathKind();
  // The static's initialiser runs once even with several callers, so repeated calls register the
  // kind a single time.
  static const bool done = [] {
    FieldTable<Animation> table;
    table
        .Add("clips",
             [](Animation& a, const FieldValue& v, TemplateContext&) {
               a.clips.clear();
               for (const FieldValue& c : v.AsArray()) {
                 AnimationClip clip = ReadClip(c);
                 // Clips are appended as they are read, so this lookup sees the earlier ones.
                 // Names must be unique because GetClip would never reach the second.
                 if (a.GetClip(clip.name) != nullptr) throw FieldError("two animation clips named \"" + clip.name + "\"");
                 a.clips.push_back(std::move(clip));
               }
             })
        .Add("defaultClip", [](Animation& a, const FieldValue& v, TemplateContext&) { a.defaultClip = v.AsString(); })
        .Add("playAutomatically",
             [](Animation& a, const FieldValue& v, TemplateContext&) { a.playAutomatically = v.AsBool(); })
        .Add("useUnscaledTime", [](Animation& a, const FieldValue& v, TemplateContext&) { a.useUnscaledTime = v.AsBool(); });
    ComponentRegistry::Register("Animation", std::move(table));
    return true;
  }();
  (void)done;
}

}  // namespace host
