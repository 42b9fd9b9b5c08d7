#pragma once

// The path animation that node templates carry: the node moves through its waypoints.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace host {

// Moves its node from where it stands through `waypoints` in `duration` seconds, at a steady
// speed along the path. Lifetime: a component of its node; its tween dies with the node or the
// component, and a clone starts without one.
class TweenPath final : public Cloneable<TweenPath, Component> {
 public:
  enum class PathType { Linear, CatmullRom };

  std::vector<Vector3> waypoints;
  float duration = 1.0f;
  float delay = 0.0f;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1: without end
  LoopType loopType = LoopType::Restart;
  PathType pathType = PathType::Linear;
  bool isLocal = true;     // local position, else world position
  bool relative = false;   // waypoints are offsets from the start position
  bool closePath = false;  // ends back where it started
  bool autoPlay = true;    // plays when the component starts
  bool autoKill = false;   // keeps the finished tween, so DOPlay after the end does nothing
  bool ignoreTimeScale = false;

  // Plays, making the tween on first use.
  void DOPlay();
  void DOPause();
  // Plays the path from its beginning, starting from where the node stands now.
  void DORestart();
  void DOKill();
  Tween tween() const { return tween_.t; }

  void Start() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "TweenPath"; }

 private:
  // A copied component gets no tween.
  struct Handle {
    Tween t;
    Handle() = default;
    Handle(const Handle&) {}
    Handle& operator=(const Handle&) { return *this; }
  };
  Tween Make();
  Handle tween_;
};

}  // namespace host
