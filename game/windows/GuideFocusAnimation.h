#pragma once

// The focus hole of the guide's dimming mask: drives the mask image's material so that a hole
// opens over a target, a rectangle whose corners fly in along the diagonals (0.5 s) or a circle
// that shrinks from the whole canvas onto the target. The "guide-focus" material kind draws the
// mask around the hole. Lifetime: a host component on the mask node; its motions advance in its
// Update and go with it.

#include <memory>
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"

namespace game {

class GuideFocusAnimation : public host::Component {
 public:
  static constexpr const char* kMaterialKind = "guide-focus";

  GuideFocusAnimation() = default;
  GuideFocusAnimation(const GuideFocusAnimation& o) : host::Component(o) {}
  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<GuideFocusAnimation>(*this); }
  std::string TypeName() const override { return "GuideFocusAnimation"; }

  void Awake() override;
  void Update() override;

  void GuideRect(host::Canvas* canvas, host::RectTransform* target, host::RectTransform* target2);
  void GuideCircle(host::Canvas* canvas, host::RectTransform* target);

  const host::MaterialPtr& Material() const { return _material; }
  // A point of the world as a local point of the canvas, through the canvas's own camera (none
  // for an overlay canvas, whose world and screen coincide).
  static host::Vector2 WoridToCanvasPos(host::Canvas* canvas, const host::Vector3& world);
  // The "guide-focus" kind; calling it again does no harm.
  static void RegisterKinds();

 private:
  struct RectFade {
    host::Vector4 r1, r2;
    bool two = false, started = false;
    host::Vector2 dLB1, dRT1, dLB2, dRT2;
    float timer = 1.0f;
  };
  struct CircleFade {
    float current, end, velocity = 0.0f;
  };
  void EnsureMaterial();
  host::Vector4 Measure(host::RectTransform* target) const;
  void DoRect(host::RectTransform* target1, host::RectTransform* target2);
  void DoCircle(host::RectTransform* target);
  bool StepRect(RectFade& f, float dt);
  bool StepCircle(CircleFade& f, float dt);

  host::ComponentRef<host::Canvas> canvas;
  host::MaterialPtr _material;
  host::Vector3 _cornersArray[4];
  std::vector<RectFade> rects_;
  std::vector<CircleFade> circles_;
};

}  // namespace game
