#pragma once

// The base of everything that adds draw items to a camera's draw list, the sorting layers and
// the per-camera drawing context. The UI toolkit derives its own renderers from Renderer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"

namespace host {

class Camera;
class SpriteMask;

// The host's sorting layers, drawn in list order; "Default" (id 0) is always there.
class SortingLayers {
 public:
  // Appends a layer (drawn above the existing ones) and returns its id; an existing name
  // returns its id.
  static int Add(std::string_view name);
  // RenderError naming the layer when unknown.
  static int NameToID(std::string_view name);
  static std::string IDToName(int id);
  // Place in the draw order; 0 for an unknown id.
  static int ValueOf(int id);
  static void Reset();
};

// What one camera pass gives the renderers.
struct DrawContext {
  const Camera* camera = nullptr;
  Matrix4x4 worldToTarget;  // world point -> target pixel (x right, y from the target's row 0)
  int targetWidth = 0;
  int targetHeight = 0;
  bool toTexture = false;  // drawing into a render texture (row 0 at the bottom)
  float time = 0.0f;
  std::vector<const SpriteMask*> masks;  // the active masks this camera sees

  Vector2 ToTarget(const Vector3& world) const {
    Vector3 p = worldToTarget.MultiplyPoint3x4(world);
    return {p.x, p.y};
  }
  // A screen point (pixels, origin bottom left) in target pixels.
  Vector2 ScreenToTarget(Vector2 screen) const {
    return toTexture ? screen : Vector2(screen.x, static_cast<float>(targetHeight) - screen.y);
  }
};

// Lives on a node like any component; drawn while its node is active in hierarchy and it is
// enabled, by every camera whose culling mask includes the node's layer.
class Renderer : public Component {
 public:
  virtual void Emit(DrawContext& context, DrawList& out) = 0;

  int sortingLayerID() const { return sortingLayerId_; }
  void SetSortingLayerID(int id) { sortingLayerId_ = id; }
  std::string sortingLayerName() const { return SortingLayers::IDToName(sortingLayerId_); }
  // RenderError for an unknown layer name.
  void SetSortingLayerName(std::string_view name) { sortingLayerId_ = SortingLayers::NameToID(name); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  SortKey sortKey() const { return {SortingLayers::ValueOf(sortingLayerId_), sortingOrder_}; }

  // The shared material (the kind's default when none was set).
  const MaterialPtr& sharedMaterial() const;
  void SetSharedMaterial(MaterialPtr m) { material_ = std::move(m), ownsMaterial_ = false; }
  // This renderer's own copy, made from the shared one on first use (as a host does).
  const MaterialPtr& material();
  void SetMaterial(MaterialPtr m) { material_ = std::move(m), ownsMaterial_ = true; }

 protected:
  Renderer() = default;
  Renderer(const Renderer& o)
      : Component(o), sortingLayerId_(o.sortingLayerId_), sortingOrder_(o.sortingOrder_), material_(o.material_),
        ownsMaterial_(false) {}
  // The kind used when no material was set.
  virtual const char* DefaultMaterialKind() const { return "sprite"; }

 private:
  int sortingLayerId_ = 0;
  int sortingOrder_ = 0;
  mutable MaterialPtr material_;
  bool ownsMaterial_ = false;
};

}  // namespace host
