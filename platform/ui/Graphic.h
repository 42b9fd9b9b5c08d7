#pragma once

// Graphics of the UI toolkit: the vertex stream, mesh modifiers and the Graphic base that
// images, raw images and texts derive from.
// Sections: UIVertex · VertexHelper · IMeshModifier · Graphic · MaskableGraphic.
//
// A graphic is a component on a node with a RectTransform; its mesh is built in the node's
// local space when marked dirty (or when its rectangle changed) and cached until the next change.
// Mesh modifiers on the same node (gradients, mirrors, flips) run after the graphic built it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace host {

class Canvas;

// ------------------------------------------------------------------------------------ UIVertex
struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector4 uv0;  // x, y are the texture coordinates; z, w carry extra data for effects
  Vector4 uv1;
  static UIVertex simpleVert() { return {}; }
};

// -------------------------------------------------------------------------------- VertexHelper
// A mesh under construction: vertices and triangles (index triples).
class VertexHelper {
 public:
  void Clear() { verts_.clear(), indices_.clear(); }
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
    verts_.push_back(UIVertex{position, color, uv0, {}});
  }
  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
  // Four corners in order; triangles 0-1-2 and 2-3-0.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  // Three vertices per triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  // The mesh as a triangle list (three vertices per triangle).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  void PopulateUIVertex(UIVertex& v, int i) const { v = verts_.at(static_cast<std::size_t>(i)); }
  void SetUIVertex(const UIVertex& v, int i) { verts_.at(static_cast<std::size_t>(i)) = v; }
  const std::vector<UIVertex>& vertices() const { return verts_; }
  const std::vector<int>& indices() const { return indices_; }
  std::vector<UIVertex>& mutableVertices() { return verts_; }

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

// ------------------------------------------------------------------------------- IMeshModifier
// Implemented by components that change the mesh of the graphic on their node.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic;

// A mesh modifier component; marks its graphic dirty when enabled, disabled or changed.
class BaseMeshEffect : public Component, public IMeshModifier {
 public:
  Graphic* graphic() const;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  BaseMeshEffect() = default;
  BaseMeshEffect(const BaseMeshEffect& o) : Component(o) {}
  void SetGraphicDirty() const;
};

// ------------------------------------------------------------------------------------- Graphic
// Lives on a UI node; drawn by the canvas it is under while active and enabled.
class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(const Color& c);
  bool raycastTarget = true;
  // Extra insets (left, bottom, right, top) that shrink the area pointer rays hit.
  Vector4 raycastPadding;

  // The material (the "ui" kind's default when none was set).
  const MaterialPtr& material() const;
  void SetMaterial(MaterialPtr m);
  // The texture the mesh samples; the white texture for untextured graphics.
  virtual std::shared_ptr<const Texture> mainTexture() const;

  RectTransform* rectTransform() const;
  // The canvas this graphic draws in (the nearest one above), or nullptr.
  Canvas* canvas() const;
  // Local rectangle of the node (no pixel snapping: the toolkit draws at float precision).
  Rect GetPixelAdjustedRect() const;

  void SetVerticesDirty() { verticesDirty_ = true; }
  void SetMaterialDirty() { ++materialVersion_; }
  void SetAllDirty() { SetVerticesDirty(), SetMaterialDirty(); }
  bool verticesDirty() const { return verticesDirty_; }

  // Tint applied on top of the colour (the selectable transitions drive it): reached at once for
  // a duration of 0 (or while inactive), else blended over the duration by the frame loop.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  Color tint() const { return tint_; }
  // Moves a running fade on by this frame's time (UISystem calls it for the drawn graphics).
  void AdvanceFade();

  // Whether a ray at this screen point hits the graphic (its rectangle was hit already).
  virtual bool Raycast(Vector2 screenPoint, const class Camera* eventCamera) const;
  // Draw order within its canvas in the last built frame; -1 when not drawn.
  int depth() const { return depth_; }

  // The cached local-space mesh, rebuilt when dirty or when the rectangle changed.
  const VertexHelper& GetMesh();
  void Rebuild() { SetVerticesDirty(), GetMesh(); }

  void OnEnable() override { SetAllDirty(); }

 protected:
  Graphic() = default;
  Graphic(const Graphic& o)
      : Component(o),
        raycastTarget(o.raycastTarget),
        raycastPadding(o.raycastPadding),
        color_(o.color_),
        material_(o.material_),
        tint_(o.tint_) {}
  // Builds the mesh; the default is one quad over the rectangle in the colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Whether the graphic draws at all (false skips mesh and draw, e.g. an image without sprite
  // that draws nothing).
  virtual bool DrawsNothing() const { return false; }
  // Whether the cached mesh went stale for a reason the graphic tracks itself.
  virtual bool MeshOutdated() const { return false; }

 private:
  friend class UISystem;
  Color color_ = Color::white();
  mutable MaterialPtr material_;
  Color tint_ = Color::white();
  struct Fade {
    Color from, to;
    float duration = 0, elapsed = 0;
    bool unscaled = true;
    bool running = false;
  } fade_;
  void StartFade(const Color& to, float duration, bool ignoreTimeScale);
  VertexHelper mesh_;
  Rect meshRect_;
  bool verticesDirty_ = true;
  std::uint64_t materialVersion_ = 0;
  int depth_ = -1;
  mutable ComponentRef<Canvas> canvas_;
  mutable int canvasFrame_ = -1;
};

// A graphic that masks (rect masks) can clip.
class MaskableGraphic : public Graphic {
 public:
  bool maskable = true;

 protected:
  MaskableGraphic() = default;
  MaskableGraphic(const MaskableGraphic& o) : Graphic(o), maskable(o.maskable) {}
};

// The process-wide 1x1 white texture untextured graphics draw with.
std::shared_ptr<const Texture> WhiteTexture();

}  // namespace host
