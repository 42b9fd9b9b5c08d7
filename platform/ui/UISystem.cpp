/*
 * Keeps one sorted list, batches_, that both drawing and hit testing read, so pointer hits follow
 * the order in which graphics are painted. Install hooks the work into the frame. UpdateCanvases
 * then sizes and lays out the root canvases, and Collect walks their nodes, carrying group alpha,
 * clip and raycast state downwards, to refill the list. BuildDrawList turns the entries into
 * target-pixel meshes from back to front, and Raycast reads them in reverse. Neither collects
 * anew, so UpdateCanvases has to run first, and a node added after it waits for the next run.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UIKinds.h"
#include "platform/ui/UIRegistry.h"

namespace host {

namespace {

// State inherited down the node tree. The walk takes it by value, so what a node changes reaches
// its own subtree and not its siblings. An unset clip means unclipped, which differs from an empty
// one.
struct WalkState {
  float alpha = 1.0f;
  bool blocks = true;
  bool raycastable = false;
  std::optional<Rect> clip;
  const Camera* camera = nullptr;
};

// Projects the four corners and takes their axis-aligned box, so a rotated rect yields its bounds
// and not its shape: a 100 by 100 square turned 45 degrees on an unscaled overlay gives about 141
// by 141. The inset is left, bottom, right, top in local units, and positive values shrink the
// rect before it is transformed.
Rect ScreenBounds(const RectTransform* rt, const Camera* cam, const Vector4& inset = {}) {
  Rect r = rt->rect();
  r = Rect::MinMaxRect(r.xMin() + inset.x, r.yMin() + inset.y, r.xMax() - inset.z, r.yMax() - inset.w);
  const Matrix4x4& m = rt->localToWorldMatrix();
  Vector3 corners[4] = {
      {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
  float x0 = Mathf::Infinity, y0 = Mathf::Infinity, x1 = -Mathf::Infinity, y1 = -Mathf::Infinity;
  for (auto& c : corners) {
    Vector2 s = RectTransformUtility::WorldToScreenPoint(cam, m.MultiplyPoint3x4(c));
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Disjoint inputs give a zero-sized rect instead of a negative one: x spans 0 to 10 and 20 to 30
// give x0 = 20 and x1 = 10, which is raised to 20.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Scales each channel with rounding, so 200 times 0.5 gives 100. Factors that push a channel past
// 1 saturate at 255 instead of wrapping.
Color32 Mul(Color32 c, const Color& k) {
  auto ch = [](std::uint8_t v, float f) {
    return static_cast<std::uint8_t>(
        std::lround(Mathf::Clamp01(static_cast<float>(v) / 255.0f * f) * 255.0f));
  };
  return {ch(c.r, k.r), ch(c.g, k.g), ch(c.b, k.b), ch(c.a, k.a)};
}

}  // namespace

namespace {
const Graphic* g_current = nullptr;
}  // namespace

const Graphic* UISystem::CurrentGraphic() { return g_current; }

UISystem& UISystem::Get() {
  static UISystem system;
  return system;
}

void UISystem::Install(SceneRenderer* renderer) {
  UISystem& s = Get();
  // Removing the earlier hooks and overlay first keeps a repeated Install from running the work
  // twice a frame.
  Uninstall();
  RegisterUIComponentKinds();
  EventSystem::current().Reset();
  s.update_ = Application::AddHook(FramePhase::Update, [] { EventSystem::current().Process(); });
  s.late_ = Application::AddHook(FramePhase::LateUpdate, [] { Get().UpdateCanvases(); });
  if (renderer != nullptr) {
    s.renderer_ = renderer;
    s.rendererLife_ = renderer->LifeToken();
    s.overlay_ = renderer->AddOverlay([](DrawContext& ctx, DrawList& out) { Get().BuildDrawList(ctx, out); });
  }
}

void UISystem::Uninstall() {
  UISystem& s = Get();
  if (s.update_) Application::RemoveHook(s.update_);
  if (s.late_) Application::RemoveHook(s.late_);
  // The renderer is held by raw pointer and may die first; once its life token has expired the
  // pointer must not be followed, so the overlay is then just forgotten.
  if (s.renderer_ != nullptr && s.overlay_ != 0 && !s.rendererLife_.expired()) s.renderer_->RemoveOverlay(s.overlay_);
  s.update_ = {};
  s.late_ = {};
  s.renderer_ = nullptr;
  s.rendererLife_.reset();
  s.overlay_ = 0;
  // Drops the shared ownership of the collected canvases and graphics.
  s.batches_.clear();
}

namespace {

// Enabled root canvases of the loaded scenes; their subtrees are not walked for more roots.
std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> roots;
  ForEachActiveNode([&](Node& n) {
    for (const auto& c : n.components()) {
      // The kind bits are tested before the static_cast, which checks nothing itself. The break
      // below ends the search at the node's first live canvas, so a node adds at most one root.
      if ((UIKindOf(c.get()) & kCanvasKind) == 0 || c->IsDestroyed()) continue;
      auto* canvas = static_cast<Canvas*>(c.get());
      if (canvas->enabled() && canvas->isRootCanvas()) roots.push_back(canvas);
      break;
    }
  });
  return roots;
}

}  // namespace

void UISystem::UpdateCanvases() {
  std::vector<Canvas*> roots = RootCanvases();
  const int w = Screen::width(), h = Screen::height();
  for (Canvas* c : roots) {
    if (c->renderMode != RenderMode::WorldSpace) {
      auto* scaler = c->node()->GetComponent<CanvasScaler>();
      c->SetScaleFactor(scaler != nullptr && scaler->enabled() ? scaler->ComputeScale(w, h, Screen::dpi())
                                                               : 1.0f);
      if (scaler != nullptr) c->referencePixelsPerUnit = scaler->referencePixelsPerUnit;
      c->UpdateRootGeometry(w, h);
    }
    LayoutRebuilder::Rebuild(c->node());
  }
  // Has to follow the layout of all roots, because the mask clips it stores are measured from the
  // rects and matrices as they stand now.
  Collect(roots);
}

void UISystem::Collect(const std::vector<Canvas*>& roots) {
  batches_.clear();
  int seq = 0;
  // Copies the canvas's sorting values, so a change to them shows at the next collection. Since
  // seq counts up in walk order, a nested canvas gets a higher one than the canvas around it.
  auto newBatch = [&](Canvas* c) {
    Batch b;
    b.canvas = std::static_pointer_cast<Canvas>(c->shared_from_this());
    b.layer = SortingLayers::ValueOf(c->sortingLayerID);
    b.order = c->sortingOrder;
    b.seq = seq++;
    batches_.push_back(std::move(b));
    return batches_.size() - 1;
  };
  // Recursive walk; batches are addressed by index since the vector grows.
  auto walk = [&](auto&& self, Node* n, std::size_t batch, WalkState st) -> void {
    if (!n->activeSelf() || n->IsDestroyed()) return;
    Canvas* canvas = nullptr;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    RectMask2D* rmask = nullptr;
    bool raycaster = false;
    // The first live component of each kind counts, except canvas groups, which all combine. The
    // loop ends before the graphic's entry is made, so a group affects its own node's graphic
    // whatever the component order.
    for (const auto& c : n->components()) {
      const std::uint32_t kind = UIKindOf(c.get());
      if (kind == 0 || c->IsDestroyed()) continue;
      if ((kind & kCanvasKind) && canvas == nullptr) canvas = static_cast<Canvas*>(c.get());
      if ((kind & kGraphicKind) && graphic == nullptr) graphic = static_cast<Graphic*>(c.get());
      if ((kind & kMaskKind) && mask == nullptr) mask = static_cast<Mask*>(c.get());
      if ((kind & kRectMaskKind) && rmask == nullptr) rmask = static_cast<RectMask2D*>(c.get());
      if (kind & kRaycasterKind) raycaster = true;
      if ((kind & kCanvasGroupKind) && c->enabled()) {
        auto* g = static_cast<CanvasGroup*>(c.get());
        // Groups multiply: 0.5 inside 0.5 gives 0.25. With ignoreParentGroups the inner one starts
        // afresh at 0.5.
        st.alpha = g->ignoreParentGroups ? g->alpha : st.alpha * g->alpha;
        st.blocks = g->ignoreParentGroups ? g->blocksRaycasts : st.blocks && g->blocksRaycasts;
      }
    }
    // A disabled nested canvas hides its whole subtree. One without overrideSorting stays in the
    // surrounding batch, yet still replaces the raycast state: without a raycaster of its own, its
    // subtree takes no hits even when the root has one.
    if (canvas != nullptr && !canvas->isRootCanvas()) {
      if (!canvas->enabled()) return;
      if (canvas->overrideSorting) batch = newBatch(canvas);
      st.raycastable = raycaster;
    }
    bool drawn = true;
    // Kept apart from st.clip because a mask limits its children, while its own graphic is still
    // clipped by the ancestors' masks alone.
    std::optional<Rect> childClip = st.clip;
    RectTransform* rt = n->rectTransform();
    if (rt != nullptr) {
      if (mask != nullptr && mask->enabled()) {
        drawn = mask->showMaskGraphic;
        Rect r = ScreenBounds(rt, st.camera);
        childClip = childClip ? Intersect(*childClip, r) : r;
      }
      if (rmask != nullptr && rmask->enabled()) {
        Rect r = ScreenBounds(rt, st.camera, rmask->padding);
        childClip = childClip ? Intersect(*childClip, r) : r;
      }
    }
    if (graphic != nullptr && graphic->enabled() && !graphic->IsDestroyed()) {
      Entry e;
      e.graphic = std::static_pointer_cast<Graphic>(graphic->shared_from_this());
      e.alpha = st.alpha;
      e.blocksRaycasts = st.blocks && st.raycastable;
      e.drawn = drawn;
      auto* mg = dynamic_cast<MaskableGraphic*>(graphic);
      // Just a MaskableGraphic with maskable turned off escapes the clip; its children still
      // inherit it.
      if (mg == nullptr || mg->maskable) e.clip = st.clip;
      batches_[batch].entries.push_back(std::move(e));
    }
    st.clip = childClip;
    // Children come after their parent's entry, so they draw over it and later siblings draw over
    // earlier ones.
    for (const auto& child : n->children()) self(self, child.get(), batch, st);
  };
  for (Canvas* c : roots) {
    std::size_t b = newBatch(c);
    WalkState st;
    st.raycastable = c->node()->GetComponent<GraphicRaycaster>() != nullptr;
    st.camera = c->eventCamera();
    walk(walk, c->node(), b, st);
  }
  for (auto& b : batches_) {
    for (auto& e : b.entries) e.graphic->AdvanceFade();
  }
  // Layer decides first, then order, then walk order: (layer 0, order 5) comes before (layer 1,
  // order 0). The seq tie-break puts a nested canvas with equal values above its parent.
  std::stable_sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  // Depth restarts at 0 in each batch, so depths compare only within one batch.
  for (auto& b : batches_) {
    int depth = 0;
    for (auto& e : b.entries) e.graphic->depth_ = depth++;
  }
}

void UISystem::BuildDrawList(const DrawContext& ctx, DrawList& out) {
  meshesRebuilt = 0;
  std::vector<Vertex> verts;
  for (const Batch& b : batches_) {
    const Camera* cam = b.canvas->eventCamera();
    const SortKey key{b.layer, b.order};
    for (const Entry& e : b.entries) {
      Graphic* g = e.graphic.get();
      // Checked again because a graphic may have been destroyed or disabled since it was
      // collected.
      if (!e.drawn || g->IsDestroyed() || g->node() == nullptr || !g->isActiveAndEnabled()) continue;
      Color tint = g->tint();
      tint.a *= e.alpha;
      // Fully transparent graphics are not drawn, but Raycast does not look at alpha and can still
      // hit them.
      if (tint.a <= 0.0f) continue;
      // Graphics wholly outside their mask are culled, as rect masks do.
      if (e.clip) {
        if (RectTransform* rt = g->rectTransform()) {
          Rect r = ScreenBounds(rt, cam);
          if (r.xMax() < e.clip->xMin() || r.xMin() > e.clip->xMax() || r.yMax() < e.clip->yMin() ||
              r.yMin() > e.clip->yMax()) {
            continue;
          }
        }
      }
      // Has to be read before GetMesh, which brings the mesh up to date.
      if (g->verticesDirty()) ++meshesRebuilt;
      const VertexHelper& mesh = g->GetMesh();
      if (mesh.currentIndexCount() == 0) continue;
      const Matrix4x4& m = g->node()->transform()->localToWorldMatrix();
      verts.resize(mesh.vertices().size());
      for (std::size_t i = 0; i < verts.size(); ++i) {
        const UIVertex& uv = mesh.vertices()[i];
        Vector2 s = RectTransformUtility::WorldToScreenPoint(cam, m.MultiplyPoint3x4(uv.position));
        Vector2 t = ctx.ScreenToTarget(s);
        verts[i] = Vertex{t.x, t.y, Mul(uv.color, tint), uv.uv0.x, uv.uv0.y};
      }
      std::optional<ClipRect> clip;
      if (e.clip) {
        // The mapping to the target may flip an axis, so the corners are sorted again with min and
        // max. Rounding goes outwards to keep partly covered pixels: 10.3 to 20.2 becomes 10 to
        // 21, a width of 11.
        Vector2 a = ctx.ScreenToTarget({e.clip->xMin(), e.clip->yMin()});
        Vector2 c = ctx.ScreenToTarget({e.clip->xMax(), e.clip->yMax()});
        int x0 = static_cast<int>(std::floor(std::min(a.x, c.x))),
            y0 = static_cast<int>(std::floor(std::min(a.y, c.y)));
        int x1 = static_cast<int>(std::ceil(std::max(a.x, c.x))),
            y1 = static_cast<int>(std::ceil(std::max(a.y, c.y)));
        if (x1 <= x0 || y1 <= y0) continue;
        clip = ClipRect{x0, y0, x1 - x0, y1 - y0};
      }
      const Material& mat = *g->material();
      // A custom kind whose mesh is not a plain quad of 4 vertices and 6 indices falls through to
      // the ordinary mesh path below.
      if (mat.kind() != "ui" && verts.size() == 4 && mesh.currentIndexCount() == 6) {
        // Custom kinds draw their quad by their own rule (the focus mask, for instance).
        QuadRequest q;
        q.key = key;
        for (int i = 0; i < 4; ++i) q.corners[i] = verts[static_cast<std::size_t>(i)];
        q.texture = g->mainTexture();
        q.time = ctx.time;
        q.clip = clip;
        g_current = g;
        try {
          mat.rule().EmitQuad(mat, q, out);
        } catch (...) {
          // Cleared on a throw as well, so CurrentGraphic never keeps pointing at a graphic after
          // its quad is done.
          g_current = nullptr;
          throw;
        }
        g_current = nullptr;
        continue;
      }
      Color mc = mat.color();
      if (mc != Color::white()) {
        for (auto& v : verts) v.color = Mul(v.color, mc);
      }
      out.AddMesh(key, g->mainTexture(), verts, mesh.indices(), BlendMode::Alpha, clip);
    }
  }
}

// Walks batches and entries backwards, since the last drawn lies on top. All hits are returned,
// not just the first, and a hidden mask graphic counts because drawn is not tested.
std::vector<RaycastResult> UISystem::Raycast(Vector2 screen) const {
  std::vector<RaycastResult> hits;
  for (auto b = batches_.rbegin(); b != batches_.rend(); ++b) {
    const Camera* cam = b->canvas->eventCamera();
    for (auto e = b->entries.rbegin(); e != b->entries.rend(); ++e) {
      Graphic* g = e->graphic.get();
      if (!e->blocksRaycasts || !g->raycastTarget || g->IsDestroyed() || g->node() == nullptr) continue;
      if (!g->isActiveAndEnabled()) continue;
      // The clip is in screen pixels and its edges count as inside; the rect test further down
      // works in the graphic's local space.
      if (e->clip && !(screen.x >= e->clip->xMin() && screen.x <= e->clip->xMax() &&
                       screen.y >= e->clip->yMin() && screen.y <= e->clip->yMax())) {
        continue;
      }
      RectTransform* rt = g->rectTransform();
      if (rt == nullptr) continue;
      Vector2 local;
      if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, cam, local)) continue;
      Rect r = rt->rect();
      const Vector4& p = g->raycastPadding;
      // Positive padding shrinks the hit area and negative padding widens it: a rect from 0 to 100
      // with 10 on the left and right accepts 10 to 90.
      if (local.x < r.xMin() + p.x || local.x > r.xMax() - p.z || local.y < r.yMin() + p.y ||
          local.y > r.yMax() - p.w) {
        continue;
      }
      // The graphic's own test comes last, so it runs only for points already inside the clip and
      // the padded rect.
      if (!g->Raycast(screen, cam)) continue;
      RaycastResult hit;
      hit.node = NodeRef(g->node());
      hit.graphic = ComponentRef<Graphic>(g);
      hit.depth = g->depth();
      hit.sortingLayer = b->layer;
      hit.sortingOrder = b->order;
      hit.screenPosition = screen;
      hit.worldPosition = rt->TransformPoint({local.x, local.y, 0});
      hit.index = static_cast<int>(hits.size());
      hits.push_back(std::move(hit));
    }
  }
  return hits;
}

}  // namespace host
