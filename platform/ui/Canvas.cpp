/*
 * Works out which canvas governs another, fits root canvases to the screen or camera, computes the
 * UI scale, and converts between screen points and rectangles. Canvas and group lookups walk up
 * the node parents on each call and cache nothing. Root geometry is laid out with the scale factor
 * stored at that moment, so a new scale has to be stored before the layout runs.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/ui/UIKinds.h"
#include "platform/ui/UISystem.h"

namespace host {

bool Canvas::isRootCanvas() const {
  Node* n = node();
  // A canvas without a node has no parents to search and counts as a root.
  if (n == nullptr) return true;
  for (Node* p = n->parent(); p != nullptr; p = p->parent()) {
    if (p->GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

// The walk does not stop at the first canvas found: each higher one overwrites the result, so the
// outermost wins.
Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  Node* n = node();
  if (n == nullptr) return root;
  for (Node* p = n->parent(); p != nullptr; p = p->parent()) {
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  }
  return root;
}

// Finds the nearest canvas, starting with this one, that overrides sorting or is a root. With root
// A, overriding B below it and plain C below B, C sorts with B.
Canvas* Canvas::sortingCanvas() const {
  if (overrideSorting || isRootCanvas()) return const_cast<Canvas*>(this);
  Node* n = node();
  // The node cannot be null here, since a canvas without one is a root and has already returned.
  for (Node* p = n->parent(); p != nullptr; p = p->parent()) {
    if (auto* c = p->GetComponent<Canvas>()) return c->sortingCanvas();
  }
  return const_cast<Canvas*>(this);
}

// Mode and camera come from the root, so a nested canvas's own settings are ignored. Null means
// that screen pixels serve as world coordinates. Only world-space canvases fall back to the main
// camera; a camera-mode root without a camera is laid out as an overlay, so null fits it too.
Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* cam = root->worldCamera.Get()) return cam;
  return root->renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

void Canvas::ForceUpdateCanvases() { UISystem::Get().UpdateCanvases(); }

int Canvas::effectiveSortingOrder() const { return sortingCanvas()->sortingOrder; }

void Canvas::RemapReferences(const CloneMap& map) {
  // The camera lies outside the template; a reference into the cloned tree is mapped.
  if (Camera* cam = worldCamera.Get()) worldCamera = ComponentRef<Camera>(map.MapComponent(cam));
}

// Setters are called only when a value differs, so an unchanged screen writes nothing to the
// transform. World-space canvases keep the geometry they were given.
void Canvas::UpdateRootGeometry(int screenWidth, int screenHeight) {
  RectTransform* rt = node() != nullptr ? node()->rectTransform() : nullptr;
  if (rt == nullptr || renderMode == RenderMode::WorldSpace) return;
  const float s = scaleFactor_;
  // Size is in canvas units: 1920x1080 at scale 2 gives 960x540, and the scale applied below
  // brings it back to full pixels.
  const Vector2 size(static_cast<float>(screenWidth) / s, static_cast<float>(screenHeight) / s);
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
  // With both anchors on one point, sizeDelta is the full size, whatever the parent's size.
  if (rt->anchorMin() != Vector2(0.5f, 0.5f)) rt->SetAnchorMin({0.5f, 0.5f});
  if (rt->anchorMax() != Vector2(0.5f, 0.5f)) rt->SetAnchorMax({0.5f, 0.5f});
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  if (cam == nullptr) {
    // Overlay: canvas world space is screen pixels with the origin at the bottom left.
    const Vector3 pos(screenWidth * (rt->pivot().x), screenHeight * (rt->pivot().y), 0.0f);
    if (rt->position() != pos) rt->SetPosition(pos);
    if (rt->rotation() != Quaternion::identity()) rt->SetRotation(Quaternion::identity());
    if (rt->lossyScale() != Vector3(s, s, s)) {
      // Dividing by the parent's scale makes the world scale come out as s: for s = 2 under a
      // parent scaled 0.5, the local scale is 4.
      Vector3 parentScale = rt->parent() != nullptr ? rt->parent()->lossyScale() : Vector3::one();
      rt->SetLocalScale({s / parentScale.x, s / parentScale.y, s / parentScale.z});
    }
    return;
  }
  // Camera mode: the canvas fills the camera's view at planeDistance in front of it.
  const float worldPerPixel =
      cam->orthographic ? (cam->orthographicSize * 2.0f) / static_cast<float>(screenHeight) : 1.0f / 100.0f;
  // World units per canvas unit. An orthographic size of 5 on 1080 pixels gives 10 / 1080, about
  // 0.00926 per pixel, before the scale factor.
  const float k = worldPerPixel * s;
  Transform* ct = cam->transform();
  Vector3 center = ct->position() + ct->forward() * planeDistance;
  // The position set below is the pivot's, so it is shifted to keep the rectangle's middle on the
  // view axis. Pivot x 0, width 960 and k 0.02 give -9.6.
  Vector2 pivotOffset((rt->pivot().x - 0.5f) * size.x * k, (rt->pivot().y - 0.5f) * size.y * k);
  Vector3 pos = center + ct->rotation() * Vector3(pivotOffset.x, pivotOffset.y, 0.0f);
  if (rt->position() != pos) rt->SetPosition(pos);
  if (rt->rotation() != ct->rotation()) rt->SetRotation(ct->rotation());
  Vector3 parentScale = rt->parent() != nullptr ? rt->parent()->lossyScale() : Vector3::one();
  Vector3 want(k / parentScale.x, k / parentScale.y, k / parentScale.z);
  if (rt->localScale() != want) rt->SetLocalScale(want);
}

float CanvasScaler::ComputeScale(int screenWidth, int screenHeight, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return scaleFactor;
    case ScaleMode::ConstantPhysicalSize: {
      float d = dpi > 0.0f ? dpi : fallbackScreenDPI;
      return d / defaultSpriteDPI;
    }
    case ScaleMode::ScaleWithScreenSize:
      break;
  }
  // Keeps the divisions and logarithms below away from a zero or negative reference.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blending logarithms treats doubling and halving evenly. For an 800x600 reference on a
      // 1600x600 screen the ratios are 2 and 1; at t = 0.5 the result is 2^0.5, about 1.41, not
      // 1.5.
      float logW = std::log2(w / referenceResolution.x);
      float logH = std::log2(h / referenceResolution.y);
      float t = Mathf::Clamp01(matchWidthOrHeight);
      return std::pow(2.0f, logW + (logH - logW) * t);
    }
    case ScreenMatchMode::Expand:
      // The smaller ratio keeps the canvas at least as large as the reference on both axes; the
      // larger one, used by Shrink, keeps it no larger.
      return std::min(w / referenceResolution.x, h / referenceResolution.y);
    case ScreenMatchMode::Shrink:
      return std::max(w / referenceResolution.x, h / referenceResolution.y);
  }
  return 1.0f;
}

// Combines the groups on the node itself and its ancestors: alphas multiply (0.5 under 0.5 gives
// 0.25), and one false flag anywhere makes the result false. A null node gives the default state.
GroupState GroupStateOf(const Node* node) {
  GroupState s;
  for (const Node* n = node; n != nullptr; n = n->parent()) {
    bool stop = false;
    for (const auto& c : n->components()) {
      // The kind bit must be tested before the static_cast below. Disabled and destroyed groups
      // are skipped entirely, so their ignoreParentGroups does not end the walk.
      if ((UIKindOf(c.get()) & kCanvasGroupKind) == 0 || c->IsDestroyed() || !c->enabled()) continue;
      auto* g = static_cast<const CanvasGroup*>(c.get());
      s.alpha *= g->alpha;
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    // Checked after the whole node is read, so the group that ignores its parents still counts
    // itself.
    if (stop) break;
  }
  return s;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
  if (camera == nullptr) return {world.x, world.y};
  Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

// Intersects a ray through the screen point with the rectangle's plane; the hit may lie outside
// the rectangle's edges.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* camera, Vector3& world) {
  if (rect == nullptr) return false;
  Vector3 origin, dir;
  if (camera == nullptr) {
    origin = {screen.x, screen.y, -100.0f};
    dir = Vector3::forward();
  } else {
    origin = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    dir = camera->transform()->forward();
  }
  Vector3 normal = rect->rotation() * Vector3::back();
  Vector3 p = rect->position();
  float denom = Vector3::Dot(dir, normal);
  // The ray runs parallel to the plane, as with a rectangle seen edge-on; `world` is left
  // unwritten.
  if (std::fabs(denom) < 1e-8f) return false;
  // For an unrotated rectangle at z 0 and the origin at z -100, this is -100 / -1 = 100, which
  // lands on the plane.
  float t = Vector3::Dot(p - origin, normal) / denom;
  world = origin + dir * t;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
  Vector3 l = rect->InverseTransformPoint(world);
  // The hit lies on the rectangle's own plane, so dropping the local z loses nothing.
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  Rect r = rect->rect();
  // All four edges are inclusive, so a point on a border shared by two rectangles is inside both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace host
