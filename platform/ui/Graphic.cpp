/*
 * Builds the mesh of a UI graphic on demand and keeps it until something makes it stale. Setters
 * and effects only set a dirty flag; GetMesh then lets the graphic fill the mesh and passes it
 * through the enabled modifiers on the node. The colour is written into the vertices, while the
 * tint is kept apart, so a fade advances without a rebuild. The canvas lookup is cached per frame.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Application.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIKinds.h"

namespace host {

// Indices are offset by the vertices already present: with four in the mesh, the new triangles are
// 4-5-6 and 6-7-4.
void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  int start = currentVertCount();
  for (const auto& v : quad) verts_.push_back(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  int start = currentVertCount();
  for (std::size_t i = 0; i < stream.size(); ++i) {
    verts_.push_back(stream[i]);
    indices_.push_back(start + static_cast<int>(i));
  }
}

// Shared corners are written out once per use, so a quad of 4 vertices and 6 indices yields 6
// vertices. To put an edited stream back, clear the mesh first, as adding a stream appends.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_) stream.push_back(verts_[static_cast<std::size_t>(i)]);
}

Graphic* BaseMeshEffect::graphic() const {
  Node* n = node();
  return n != nullptr ? n->GetComponent<Graphic>() : nullptr;
}

void BaseMeshEffect::SetGraphicDirty() const {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

// GetMesh skips disabled modifiers, so switching one on or off changes the mesh.
void BaseMeshEffect::OnEnable() { SetGraphicDirty(); }
void BaseMeshEffect::OnDisable() { SetGraphicDirty(); }

std::shared_ptr<const Texture> WhiteTexture() {
  static const std::shared_ptr<const Texture> white = [] {
    auto t = std::make_shared<Texture>(4, 4);
    t->name = "UI white";
    t->Fill(Color32{255, 255, 255, 255});
    t->Apply();
    return std::shared_ptr<const Texture>(t);
  }();
  return white;
}

void Graphic::SetColor(const Color& c) {
  if (c == color_ && c.a == color_.a) return;
  color_ = c;
  SetVerticesDirty();
}

// Graphics without a material share this one default instance, so a change made to it shows in all
// of them. Setting a null material returns to it.
const MaterialPtr& Graphic::material() const {
  if (!material_) {
    static const MaterialPtr defaultUi = std::make_shared<Material>("ui");
    return defaultUi;
  }
  return material_;
}

void Graphic::SetMaterial(MaterialPtr m) {
  material_ = std::move(m);
  SetMaterialDirty();
}

std::shared_ptr<const Texture> Graphic::mainTexture() const { return WhiteTexture(); }

RectTransform* Graphic::rectTransform() const {
  Node* n = node();
  return n != nullptr ? n->rectTransform() : nullptr;
}

Canvas* Graphic::canvas() const {
  // Looked up once a frame: layout asks for it many times, and a reparenting shows next frame.
  const int frame = Time::frameCount();
  // A search that found no canvas is cached too, and gives nullptr for the rest of the frame.
  if (canvasFrame_ == frame) return canvas_.Get();
  Node* n = node();
  Canvas* c = nullptr;
  for (Node* p = n; p != nullptr && c == nullptr; p = p->parent()) {
    for (const auto& comp : p->components()) {
      if ((UIKindOf(comp.get()) & kCanvasKind) != 0 && !comp->IsDestroyed()) {
        c = static_cast<Canvas*>(comp.get());
        break;
      }
    }
  }
  canvas_ = ComponentRef<Canvas>(c);
  canvasFrame_ = frame;
  return c;
}

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  return rt != nullptr ? rt->rect() : Rect();
}

// A fade starts from the current tint, so interrupting another one causes no jump. Durations of
// zero or less end here and never reach the division in AdvanceFade.
void Graphic::StartFade(const Color& to, float duration, bool ignoreTimeScale) {
  if (duration <= 0.0f || !isActiveAndEnabled()) {
    tint_ = to;
    fade_.running = false;
    return;
  }
  fade_ = {tint_, to, duration, 0.0f, ignoreTimeScale, true};
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Alpha is taken from the running fade's target, not its present value: if alpha is at 0.4 on
  // its way to 0, a colour fade without alpha still ends at 0.
  const Color base = fade_.running ? fade_.to : tint_;
  StartFade(useAlpha ? target : Color(target.r, target.g, target.b, base.a), duration, ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color to = fade_.running ? fade_.to : tint_;
  to.a = alpha;
  StartFade(to, duration, ignoreTimeScale);
}

void Graphic::AdvanceFade() {
  if (!fade_.running) return;
  fade_.elapsed += fade_.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
  // The clamp keeps a long frame from overshooting: 0.3 s into a 0.2 s fade gives 1, not 1.5, and
  // the fade stops.
  float t = Mathf::Clamp01(fade_.elapsed / fade_.duration);
  tint_ = Color::Lerp(fade_.from, fade_.to, t);
  if (t >= 1.0f) fade_.running = false;
}

bool Graphic::Raycast(Vector2 /*screenPoint*/, const Camera* /*eventCamera*/) const { return true; }

const VertexHelper& Graphic::GetMesh() {
  Rect r = GetPixelAdjustedRect();
  if (!verticesDirty_ && r == meshRect_ && !MeshOutdated()) return mesh_;
  meshRect_ = r;
  // Cleared before building, so a modifier that marks the graphic dirty meanwhile causes another
  // rebuild on the next call.
  verticesDirty_ = false;
  mesh_.Clear();
  if (DrawsNothing()) return mesh_;
  OnPopulateMesh(mesh_);
  if (Node* n = node()) {
    // Modifiers run in component order, each on the result of the one before.
    for (const auto& c : n->components()) {
      if (c->IsDestroyed() || !c->enabled()) continue;
      if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) m->ModifyMesh(mesh_);
    }
  }
  return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color32 c = color_;
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0, 0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1, 0, 0});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1, 0, 0});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0, 0, 0});
  // The fixed indices rely on an empty mesh, which GetMesh ensures by clearing it first.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

}  // namespace host
