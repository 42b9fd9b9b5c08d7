#pragma once

// Sprite renderers and sprite masks. Masking is done on the CPU: a masked renderer shows a copy
// of its sprite's pixels cut by the masks over it, redone only when the sprite, a mask, a
// cutoff or a placement changed.

#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace host {

enum class SpriteDrawMode { Simple, Sliced };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// A component; drawn as described in Renderer. `size` is used by the sliced mode (world units).
class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
 public:
  SpritePtr sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vector2 size{1, 1};
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer& o);

  // World-space axis-aligned bounds of what is drawn (centre, size); empty without a sprite.
  Rect WorldBounds() const;

  void Emit(DrawContext& context, DrawList& out) override;
  std::string TypeName() const override { return "SpriteRenderer"; }

 private:
  struct MaskCache;
  // The sprite cut by the masks over it; nullptr with `unmasked` when no mask touches it and
  // the plain sprite shows (outside interaction), nullptr alone when nothing shows.
  std::shared_ptr<const Texture> MaskedTexture(const DrawContext& context, bool& unmasked);
  std::shared_ptr<MaskCache> maskCache_;
};

// A component: the sprite's pixels whose alpha is above the cutoff form the mask. It acts on
// renderers with a mask interaction whose sorting place is in (back, front] when the custom
// range is on, else on all.
class SpriteMask final : public Cloneable<SpriteMask, Component> {
 public:
  SpritePtr sprite;
  float alphaCutoff = 0.2f;
  bool isCustomRangeActive = false;
  int frontSortingLayerID = 0;
  int frontSortingOrder = 0;
  int backSortingLayerID = 0;
  int backSortingOrder = 0;

  bool Affects(SortKey key) const;
  // World-space axis-aligned bounds of the mask sprite.
  Rect WorldBounds() const;
  // True when the world point falls on a mask pixel above the cutoff.
  bool Covers(const Vector3& world) const;
  // The same for a point already in this mask's local space.
  bool CoversLocal(const Vector3& local) const;
  std::string TypeName() const override { return "SpriteMask"; }
};

}  // namespace host
