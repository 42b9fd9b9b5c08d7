/*
 * Builds sprites after checking their geometry against the texture, throwing before anything is
 * allocated if a value does not fit. FromTexture fills in a full-size rect and a centred pivot,
 * then goes through the same checks in Create.
 */
#include "platform/render/Sprite.h"

#include <fmt/format.h>

namespace host {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border, std::string name) {
  if (!texture) throw RenderError(fmt::format("sprite \"{}\" has no texture", name));
  // Edges may touch: a 64-wide texture accepts x 32 with width 32, but not x 33.
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > texture->width() ||
      rect.y + rect.height > texture->height()) {
    throw RenderError(fmt::format("sprite \"{}\" rect ({}, {}, {}, {}) is outside its {}x{} texture", name, rect.x,
                                  rect.y, rect.width, rect.height, texture->width(), texture->height()));
  }
  // Written as a negated comparison so that NaN is rejected too.
  if (!(pixelsPerUnit > 0)) throw RenderError(fmt::format("sprite \"{}\" pixels per unit {} is not positive", name, pixelsPerUnit));
  // Opposite borders may meet, as 10 + 22 in a 32-wide rect, leaving an empty centre.
  if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > rect.width ||
      border.y + border.w > rect.height) {
    throw RenderError(fmt::format("sprite \"{}\" borders ({}, {}, {}, {}) do not fit its {}x{} rect", name, border.x,
                                  border.y, border.z, border.w, rect.width, rect.height));
  }
  auto s = std::make_shared<Sprite>();
  // Moved from only now, because the checks above still read the texture and the name.
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit;
  s->border_ = border;
  s->name = std::move(name);
  return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  if (!texture) throw RenderError("sprite from a missing texture");
  Rect r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  // Copied before the call: argument order is unspecified, so texture could already be moved from
  // when its name is read.
  std::string n = texture->name;
  return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit, {}, std::move(n));
}

}  // namespace host
