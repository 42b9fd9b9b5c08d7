#pragma once

// Images: a sprite drawn simple, sliced, tiled or filled; and the raw image, any texture with
// a UV rectangle.
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace host {

// Texture coordinates and sizes of a sprite as the mesh builders use them.
struct DataUtility {
  // (xMin, yMin, xMax, yMax) of the sprite's rectangle in its texture.
  static Vector4 GetOuterUV(const Sprite& s);
  // The same inside its borders.
  static Vector4 GetInnerUV(const Sprite& s);
  // Transparent margins trimmed from the sprite (left, bottom, right, top); sprites here are never
  // trimmed, so zero.
  static Vector4 GetPadding(const Sprite&) { return {}; }
  static Vector2 GetMinSize(const Sprite& s) {
    return {s.border().x + s.border().z, s.border().y + s.border().w};
  }
};

// Shows a sprite (none: a plain quad in the colour). The sprite is shared.
class Image : public Cloneable<Image, MaskableGraphic>, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial 90: corners from bottom
  // left clockwise; radial 180/360: 0 bottom, 1 left, 2 top, 3 right.
  enum class Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr s);
  const SpritePtr& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
  void SetOverrideSprite(SpritePtr s);
  // The sprite drawn: the override when set, else the sprite.
  const SpritePtr& activeSprite() const { return overrideSprite(); }

  Type type() const { return type_; }
  void SetType(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int v);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v);
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool v);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v);
  float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void SetPixelsPerUnitMultiplier(float v);
  // Sprite pixels per canvas unit (the sprite's pixels per unit over the canvas's reference).
  float pixelsPerUnit() const;
  bool hasBorder() const;

  // Sizes the node to the sprite's pixel size.
  void SetNativeSize();
  std::shared_ptr<const Texture> mainTexture() const override;

  // Layout input: the sprite's size in canvas units.
  float minWidth() const override { return 0.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredWidth() const override;
  float preferredHeight() const override;

  // The mesh builders, for graphics that derive from the image and draw part of it their way.
  void GenerateSimpleSprite(VertexHelper& vh, bool preserveAspect);
  void GenerateSlicedSprite(VertexHelper& vh);
  void GenerateSlicedMesh(VertexHelper& vh, const Rect& rect);
  void GenerateTiledSprite(VertexHelper& vh);
  void GenerateFilledSprite(VertexHelper& vh, bool preserveAspect);
  // Borders (left, bottom, right, top) in canvas units, each pair scaled down together when it
  // is wider than the rectangle.
  Vector4 GetAdjustedBorders(Vector4 border, const Rect& rect) const;

  std::string TypeName() const override { return "Image"; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  Rect GetDrawingDimensions(bool shouldPreserveAspect) const;

 private:
  SpritePtr sprite_;
  SpritePtr overrideSprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
  float ppuMultiplier_ = 1.0f;
};

// Shows any texture (render textures included) over its rectangle with a UV rectangle.
class RawImage : public Cloneable<RawImage, MaskableGraphic> {
 public:
  const std::shared_ptr<const Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<const Texture> t);
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(const Rect& r);
  void SetNativeSize();
  std::shared_ptr<const Texture> mainTexture() const override;
  std::string TypeName() const override { return "RawImage"; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<const Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace host
