/*
 * Opens a hole in a dimming mask by animating material properties and drawing the mask as bands
 * around that hole. A guide call stores the canvas, makes sure of the material, switches the shape
 * keyword, measures the target in canvas coordinates and queues a fade. Update then advances the
 * queued fades and drops the finished ones. The material is the shared state: the fades write the
 * hole into it and the rule reads it back when the mask's quad is emitted. RegisterKinds has to
 * run first, as it ties the material kind to that rule.
 */
#include "game/windows/GuideFocusAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Application.h"
#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"

namespace game {

namespace {

const int kCircleRadius = host::Shader::PropertyToID("_CircleRadius");
const int kLbrt = host::Shader::PropertyToID("_RectLBRT1");
const int kLbrt2 = host::Shader::PropertyToID("_RectLBRT2");

// Draws the mask quad around the hole. The mask spans the canvas with a centred pivot, so its
// local coordinates are the canvas's local coordinates the hole is given in.
class FocusRule : public host::MaterialRule {
 public:
  void EmitQuad(const host::Material& m, const host::QuadRequest& q, host::DrawList& out) const override {
    const host::Graphic* g = host::UISystem::CurrentGraphic();
    host::RectTransform* rt = g != nullptr ? g->node()->rectTransform() : nullptr;
    // Without the mask's rectangle the hole cannot be placed, so the quad is drawn whole, as it is
    // when neither guide keyword is on.
    if (rt == nullptr) {
      host::MaterialRule::EmitQuad(m, q, out);
      return;
    }
    const host::Rect r = rt->rect();
    host::Vector4 hole;
    if (m.IsKeywordEnabled("_CIRCLEGUIDE_ON")) {
      const host::Vector4 c = m.GetVector("_CircleCenter");
      const float rad = m.GetFloat(kCircleRadius);
      // The hole is held as left, bottom, right, top. A circle is turned into the box around it:
      // centre (10, 20) with radius 5 gives (5, 15, 15, 25).
      hole = {c.x - rad, c.y - rad, c.x + rad, c.y + rad};
    } else if (m.IsKeywordEnabled("_RECTGUIDE_ON")) {
      hole = m.GetVector(kLbrt);
    } else {
      host::MaterialRule::EmitQuad(m, q, out);
      return;
    }
    const float x0 = r.xMin(), y0 = r.yMin(), x1 = r.xMax(), y1 = r.yMax();
    // The hole is cut to the mask, and its far edges are clamped from the near ones so that they
    // cannot cross. For a mask from -100 to 100 and a hole from 150 to 200, both l and rr become
    // 100: the left band covers the full width and the right one is empty.
    const float l = std::clamp(hole.x, x0, x1), b = std::clamp(hole.y, y0, y1);
    const float rr = std::clamp(hole.z, l, x1), t = std::clamp(hole.w, b, y1);
    const host::Vertex& bl = q.corners[0];
    const host::Vertex& tr = q.corners[2];
    auto band = [&](float ax, float ay, float bx, float by) {
      // Empty bands are left out. This also keeps px and py from dividing by zero, because a mask
      // without width or height has no band that passes the test.
      if (bx <= ax || by <= ay) return;
      // Maps mask coordinates linearly onto the quad's corners. With a mask from -400 to 400 drawn
      // from 0 to 800, x = -200 lands on 200.
      auto px = [&](float x) { return bl.x + (x - x0) / (x1 - x0) * (tr.x - bl.x); };
      auto py = [&](float y) { return bl.y + (y - y0) / (y1 - y0) * (tr.y - bl.y); };
      host::Vertex v[4];
      // Copying a whole corner first gives the vertices its remaining attributes; just x and y are
      // replaced below.
      for (auto& vert : v) vert = bl;
      v[0].x = px(ax), v[0].y = py(ay);
      v[1].x = px(ax), v[1].y = py(by);
      v[2].x = px(bx), v[2].y = py(by);
      v[3].x = px(bx), v[3].y = py(ay);
      out.AddQuad(q.key, q.texture, v, host::BlendMode::Alpha, q.clip);
    };
    // The bottom and top bands span the full width, while the left and right ones fill the height
    // between them, so no area is blended twice.
    band(x0, y0, x1, b);
    band(x0, t, x1, y1);
    band(x0, b, l, t);
    band(rr, b, x1, t);
  }
};

}  // namespace

void GuideFocusAnimation::RegisterKinds() {
  static bool done = false;
  if (done) return;
  done = true;
  host::MaterialKinds::Register(kMaterialKind, std::make_shared<FocusRule>());
  host::ComponentRegistry::Register<GuideFocusAnimation>("GuideFocusAnimation", host::FieldTable<GuideFocusAnimation>{});
}

void GuideFocusAnimation::Awake() { EnsureMaterial(); }

// Runs from Awake and again from both guide calls, so a guide that comes before Awake still gets
// its material. A material of the right kind already on the image is adopted; another kind is
// replaced. Without an image _material stays null and the guide calls do nothing more.
void GuideFocusAnimation::EnsureMaterial() {
  if (_material) return;
  auto* image = node()->GetComponent<host::Image>();
  if (image == nullptr) return;
  if (image->material() && image->material()->kind() == kMaterialKind) {
    _material = image->material();
    return;
  }
  _material = std::make_shared<host::Material>(kMaterialKind);
  image->SetMaterial(_material);
}

host::Vector2 GuideFocusAnimation::WoridToCanvasPos(host::Canvas* c, const host::Vector3& world) {
  if (c == nullptr) return {world.x, world.y};
  const host::Camera* cam = c->renderMode == host::RenderMode::ScreenSpaceOverlay ? nullptr : c->worldCamera.Get();
  const host::Vector2 screen = host::RectTransformUtility::WorldToScreenPoint(cam, world);
  host::Vector2 local;
  host::RectTransformUtility::ScreenPointToLocalPointInRectangle(c->node()->rectTransform(), screen, cam, local);
  return local;
}

// Takes the bounds of all four projected corners, so a rotated target gets the upright box that
// encloses it. The result is in the order left, bottom, right, top.
host::Vector4 GuideFocusAnimation::Measure(host::RectTransform* target) const {
  host::Vector3 corners[4];
  target->GetWorldCorners(corners);
  float l = std::numeric_limits<float>::max(), b = l, r = -l, t = -l;
  for (const auto& c : corners) {
    const host::Vector2 p = WoridToCanvasPos(canvas.Get(), c);
    l = std::min(l, p.x), b = std::min(b, p.y), r = std::max(r, p.x), t = std::max(t, p.y);
  }
  return {l, b, r, t};
}

void GuideFocusAnimation::GuideRect(host::Canvas* c, host::RectTransform* target, host::RectTransform* target2) {
  canvas = c;
  EnsureMaterial();
  if (!_material || target == nullptr) return;
  // The two keywords exclude each other. EmitQuad tests the circle first, so one left on would
  // hide the rectangle.
  _material->DisableKeyword("_CIRCLEGUIDE_ON");
  _material->EnableKeyword("_RECTGUIDE_ON");
  DoRect(target, target2);
}

void GuideFocusAnimation::GuideCircle(host::Canvas* c, host::RectTransform* target) {
  canvas = c;
  EnsureMaterial();
  if (!_material || target == nullptr) return;
  _material->DisableKeyword("_RECTGUIDE_ON");
  _material->EnableKeyword("_CIRCLEGUIDE_ON");
  DoCircle(target);
}

void GuideFocusAnimation::DoRect(host::RectTransform* target1, host::RectTransform* target2) {
  RectFade f;
  f.r1 = Measure(target1);
  _material->SetVector(kLbrt, f.r1);
  // A left edge of -10000 marks a missing second target; StepRect takes a value above -9000 as a
  // real one.
  f.r2 = {-10000, 0, 0, 0};
  if (target2 != nullptr) {
    f.r2 = Measure(target2);
    _material->SetVector(kLbrt2, f.r2);
  }
  // The first frame is written now, as a routine's first step runs inside the call that starts it.
  if (StepRect(f, host::Time::deltaTime())) rects_.push_back(f);
}

// Moves the corners by one frame and returns false once they have arrived. The offset shrinks from
// 1000 units along each diagonal to 0. With dt = 0.1 the first step leaves timer at 0.8 and k at
// 800, so a 100 by 100 target centred on the origin has its left edge at about -50 - 566 = -616.
bool GuideFocusAnimation::StepRect(RectFade& f, float dt) {
  auto dirs = [](const host::Vector4& r, host::Vector2& dLB, host::Vector2& dRT) {
    const host::Vector2 c{(r.x + r.z) / 2, (r.y + r.w) / 2};
    dLB = (host::Vector2{r.x, r.y} - c).normalized();
    dRT = (host::Vector2{r.z, r.w} - c).normalized();
  };
  if (!f.started) {
    f.started = true;
    f.two = f.r2.x > -9000;
    // Clears the second rectangle that an earlier guide may have left in the material.
    if (!f.two) _material->SetVector(kLbrt2, {0, 0, 0, 0});
    dirs(f.r1, f.dLB1, f.dRT1);
    if (f.two) dirs(f.r2, f.dLB2, f.dRT2);
    f.timer = 1.0f;
  }
  // Clamping at 0 makes the last step write the exact target rectangle, however long the frame
  // was.
  f.timer = std::clamp(f.timer - 2.0f * dt, 0.0f, 1.0f);
  const float k = f.timer * 1000.0f;
  auto put = [&](int id, const host::Vector4& r, host::Vector2 dLB, host::Vector2 dRT) {
    _material->SetVector(id, {r.x + dLB.x * k, r.y + dLB.y * k, r.z + dRT.x * k, r.w + dRT.y * k});
  };
  put(kLbrt, f.r1, f.dLB1, f.dRT1);
  if (f.two) put(kLbrt2, f.r2, f.dLB2, f.dRT2);
  return f.timer > 0;
}

void GuideFocusAnimation::DoCircle(host::RectTransform* target) {
  host::Vector3 wc[4];
  target->GetWorldCorners(wc);
  const host::Vector2 a = WoridToCanvasPos(canvas.Get(), wc[0]);
  const host::Vector2 b = WoridToCanvasPos(canvas.Get(), wc[2]);
  // Corner 0 is joined to corner 3 for the middle in x and to corner 1 for the middle in y.
  const host::Vector3 centre{wc[0].x + (wc[3].x - wc[0].x) / 2, wc[0].y + (wc[1].y - wc[0].y) / 2, wc[0].z};
  const host::Vector2 m = WoridToCanvasPos(canvas.Get(), centre);
  _material->SetVector("_CircleCenter", {m.x, m.y, 0, 0});
  float r0 = 0;
  if (host::Canvas* c = canvas.Get()) {
    host::Vector3 cc[4];
    c->node()->rectTransform()->GetWorldCorners(cc);
    // The distance to the farthest canvas corner makes the starting circle hold the whole canvas.
    // Without a canvas the radius starts at 0 and grows to the target's size instead.
    for (const auto& p : cc) r0 = std::max(r0, (WoridToCanvasPos(c, p) - m).magnitude());
  }
  _material->SetFloat(kCircleRadius, r0);
  // Half the diagonal is the radius of the circle through the target's corners: a 60 by 80 target
  // ends at 50.
  circles_.push_back({r0, (a - b).magnitude() / 2});
}

bool GuideFocusAnimation::StepCircle(CircleFade& f, float dt) {
  const float v = host::Mathf::SmoothDamp(f.current, f.end, f.velocity, 0.3f, std::numeric_limits<float>::infinity(), dt);
  // The fade ends when a step no longer changes the radius noticeably; the last value written
  // stays in the material.
  if (host::Mathf::Approximately(v, f.current)) return false;
  f.current = v;
  _material->SetFloat(kCircleRadius, v);
  return true;
}

void GuideFocusAnimation::Update() {
  if (!_material) return;
  const float dt = host::Time::deltaTime();
  std::erase_if(rects_, [&](RectFade& f) { return !StepRect(f, dt); });
  std::erase_if(circles_, [&](CircleFade& f) { return !StepCircle(f, dt); });
}

}  // namespace game
