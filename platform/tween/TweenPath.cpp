/*
 * Turns the component's fields into a path tween, hands it to the runner and keeps only a weak
 * handle. The fields are copied when the tween is made, so later edits show up only in the next
 * tween. Pausing and killing go through the handle and do nothing once it is inactive.
 */
#include "platform/tween/TweenPath.h"

#include <fmt/format.h>

#include "platform/tween/TweenCore.h"

namespace host {

Tween TweenPath::Make() {
  Transform* t = transform();
  if (t == nullptr) throw NodeError("TweenPath: the component is not on a node");
  tween_detail::CheckDuration("TweenPath", duration);
  tween_detail::CheckDuration("TweenPath delay", delay);
  auto core = std::make_unique<tween_detail::PathCore>();
  if (isLocal) {
    core->getter = [t] { return t->localPosition(); };
    core->setter = [t](Vector3 v) { t->SetLocalPosition(v); };
  } else {
    core->getter = [t] { return t->position(); };
    core->setter = [t](Vector3 v) { t->SetPosition(v); };
  }
  // Room for the origin and the closing point: three waypoints with closePath give five points.
  core->points.reserve(waypoints.size() + 2);
  core->points.push_back(Vector3());  // the start: zero offset, or filled in at startup
  core->points.insert(core->points.end(), waypoints.begin(), waypoints.end());
  if (closePath) core->points.push_back(Vector3());
  core->closed = closePath;
  core->relative = relative;
  core->curved = pathType == PathType::CatmullRom;
  core->byLength = true;
  core->duration = duration;
  core->delay = delay;
  core->ease = ease;
  // Any negative count becomes -1 (endless) and 0 becomes 1, so -5 gives -1.
  core->loops = loops < 0 ? -1 : std::max(loops, 1);
  core->loopType = loopType;
  core->unscaled = ignoreTimeScale;
  core->autoKill = autoKill;
  core->link.SetComponent(this);
  core->target = this;
  return tween_detail::Register(std::move(core));
}

void TweenPath::DOPlay() {
  // A new tween already plays, so no Play call is needed on this branch.
  if (!tween_.t.IsActive()) {
    tween_.t = Make();
    return;
  }
  tween_.t.Play();
}

void TweenPath::DOPause() { tween_.t.Pause(); }

void TweenPath::DORestart() {
  // Without the kill, the old tween would keep moving the same node beside the new one.
  tween_.t.Kill();
  tween_.t = Make();
}

void TweenPath::DOKill() { tween_.t.Kill(); }

void TweenPath::Start() {
  // A DOPlay before Start may have made a tween already; a second one would replace its handle and
  // leave both running.
  if (autoPlay && !tween_.t.IsActive()) tween_.t = Make();
}

void TweenPath::OnDestroy() { tween_.t.Kill(); }

}  // namespace host
