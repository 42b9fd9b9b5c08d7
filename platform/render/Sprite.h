#pragma once

// Sprites: a rectangle of a texture with a pivot, a pixels-per-unit scale and slicing borders.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace host {

// Shared (std::shared_ptr) by the renderers, masks and images that show it; keeps its texture.
class Sprite {
 public:
  // `rect` in texture pixels (row 0 at the bottom), `pivot` normalised within the rect,
  // `border` in pixels (left, bottom, right, top). A rect outside the texture, a non-positive
  // pixels per unit or borders wider than the rect are a RenderError naming the sprite.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                        Vector4 border = {}, std::string name = {});
  // The whole texture, centred pivot.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }  // normalised
  Vector2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  Vector4 border() const { return border_; }
  std::string name;

  // Size in world units at scale 1.
  Vector2 boundsSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // Texture coordinates of a point given in pixels from the rect's lower-left corner.
  Vector2 UvAt(float px, float py) const {
    return {(rect_.x + px) / texture_->width(), (rect_.y + py) / texture_->height()};
  }

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace host
