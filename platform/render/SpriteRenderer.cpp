/*
 * Places sprites in the world and turns them into textured quads: one for a simple sprite, up to
 * nine for a sliced one. When a mask interaction is set, Emit asks MaskedTexture for a copy of the
 * sprite's pixels with the hidden ones made transparent, and draws that instead. The copy is built
 * on the CPU from the masks in the draw context and kept in maskCache_ until one of the inputs
 * recorded in its key changes. Masks and sprites share the same footprint helpers, so their bounds
 * can be compared directly.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cstring>

#include "platform/render/Camera.h"

namespace host {

namespace {

// Lets floats sit in an integer key and be compared exactly. 0.0 and -0.0 count as different,
// which costs no more than a needless rebuild.
std::uint64_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

void AddMatrix(std::vector<std::uint64_t>& key, const Matrix4x4& m) {
  for (float f : m.m) key.push_back(Bits(f));
}

// Local corners of the simple footprint (before flips), in world units.
void SimpleExtents(const Sprite& s, float& x0, float& x1, float& y0, float& y1) {
  // A 100x50 rect with a centred pivot at 100 pixels per unit spans -0.5 to 0.5 by -0.25 to 0.25.
  Vector2 p = s.pivotPixels();
  float ppu = s.pixelsPerUnit();
  x0 = -p.x / ppu;
  x1 = (s.rect().width - p.x) / ppu;
  y0 = -p.y / ppu;
  y1 = (s.rect().height - p.y) / ppu;
}

// World bounds of the local rectangle [x0, x1] x [y0, y1] placed by `localToWorld`.
Rect WorldRect(const Matrix4x4& localToWorld, float x0, float x1, float y0, float y1) {
  // Starts inside out so the first corner replaces the limits. All four corners are needed because
  // under rotation any of them can be the outermost.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vector3 c : {Vector3(x0, y0, 0), Vector3(x1, y0, 0), Vector3(x1, y1, 0), Vector3(x0, y1, 0)}) {
    Vector3 w = localToWorld.MultiplyPoint3x4(c);
    minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
    minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
  }
  return Rect::MinMaxRect(minX, minY, maxX, maxY);
}

// The layer decides first; order matters only within one layer.
bool Less(SortKey a, SortKey b) { return a.layer != b.layer ? a.layer < b.layer : a.order < b.order; }

}  // namespace

// The baked texture together with the inputs it was baked from; the pixels are valid only for that
// key.
struct SpriteRenderer::MaskCache {
  std::shared_ptr<Texture> texture;
  std::vector<std::uint64_t> key;
};

// maskCache_ is left out on purpose: the bake rewrites its texture in place, so two renderers
// sharing one would overwrite each other's pixels.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& o)
    : Cloneable<SpriteRenderer, Renderer>(o),
      sprite(o.sprite),
      color(o.color),
      flipX(o.flipX),
      flipY(o.flipY),
      drawMode(o.drawMode),
      size(o.size),
      maskInteraction(o.maskInteraction) {}

// Sliced sprites take their extent from size, others from the sprite's rect. With size.x 4 and
// pivot 0.25 the sliced span is -1 to 3. Without a sprite or transform the result is an empty
// Rect.
Rect SpriteRenderer::WorldBounds() const {
  if (!sprite || !transform()) return {};
  float x0, x1, y0, y1;
  if (drawMode == SpriteDrawMode::Sliced) {
    x0 = -sprite->pivot().x * size.x, x1 = x0 + size.x;
    y0 = -sprite->pivot().y * size.y, y1 = y0 + size.y;
  } else {
    SimpleExtents(*sprite, x0, x1, y0, y1);
  }
  return WorldRect(transform()->localToWorldMatrix(), x0, x1, y0, y1);
}

void SpriteRenderer::Emit(DrawContext& context, DrawList& out) {
  if (!sprite || !transform()) return;
  const Sprite& s = *sprite;
  Matrix4x4 toTarget = context.worldToTarget * transform()->localToWorldMatrix();
  const Material& mat = *sharedMaterial();
  Color32 tint(color);
  float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
  // Flipping negates the local position and leaves the texture coordinates alone, so the sprite
  // mirrors about its pivot: a span of -0.25 to 0.75 becomes -0.75 to 0.25. It has to happen
  // before the transform to keep the mirror axis local.
  auto corner = [&](float x, float y, float u, float v) {
    Vector3 p = toTarget.MultiplyPoint3x4({x * fx, y * fy, 0});
    return Vertex{p.x, p.y, tint, u, v};
  };
  QuadRequest q;
  q.key = sortKey();
  q.time = context.time;

  // With a mask interaction set, even a Sliced sprite takes the single-quad path below.
  if (drawMode == SpriteDrawMode::Sliced && maskInteraction == SpriteMaskInteraction::None) {
    float ppu = s.pixelsPerUnit();
    Vector4 b = s.border();
    float x0 = -s.pivot().x * size.x, x3 = x0 + size.x;
    float y0 = -s.pivot().y * size.y, y3 = y0 + size.y;
    // Borders shrink together when the size is smaller than they are.
    float bl = b.x / ppu, br = b.z / ppu, bb = b.y / ppu, bt = b.w / ppu;
    // Borders of 0.5 on both sides with size.x 0.5 give a scale of 0.5, so with a centred pivot
    // the columns fall at -0.25, 0, 0 and 0.25. The test on the sum avoids dividing by zero for a
    // borderless sprite. Width and height scale independently.
    float sx = std::min(1.0f, bl + br > 0 ? std::abs(size.x) / (bl + br) : 1.0f);
    float sy = std::min(1.0f, bb + bt > 0 ? std::abs(size.y) / (bb + bt) : 1.0f);
    float xs[4] = {x0, x0 + bl * sx, x3 - br * sx, x3};
    float ys[4] = {y0, y0 + bb * sy, y3 - bt * sy, y3};
    const Rect& r = s.rect();
    float tw = static_cast<float>(s.texture()->width()), th = static_cast<float>(s.texture()->height());
    // Cut at the unscaled borders, so a shrunken border still shows its whole strip of the
    // texture, squeezed.
    float us[4] = {r.x / tw, (r.x + b.x) / tw, (r.x + r.width - b.z) / tw, (r.x + r.width) / tw};
    float vs[4] = {r.y / th, (r.y + b.y) / th, (r.y + r.height - b.w) / th, (r.y + r.height) / th};
    q.texture = s.texture();
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // Skips cells with no area, from a zero border or a collapsed centre. A sprite with just
        // left and right borders ends up as three quads.
        if (xs[i + 1] == xs[i] || ys[j + 1] == ys[j]) continue;
        q.corners[0] = corner(xs[i], ys[j], us[i], vs[j]);
        q.corners[1] = corner(xs[i + 1], ys[j], us[i + 1], vs[j]);
        q.corners[2] = corner(xs[i + 1], ys[j + 1], us[i + 1], vs[j + 1]);
        q.corners[3] = corner(xs[i], ys[j + 1], us[i], vs[j + 1]);
        mat.rule().EmitQuad(mat, q, out);
      }
    }
    return;
  }

  float x0, x1, y0, y1;
  SimpleExtents(s, x0, x1, y0, y1);
  Vector2 uv0 = s.UvAt(0, 0), uv1 = s.UvAt(s.rect().width, s.rect().height);
  q.texture = s.texture();
  if (maskInteraction != SpriteMaskInteraction::None) {
    // Three outcomes: unmasked set means draw the sprite's own texture, a null result means draw
    // nothing, and otherwise the baked copy is used.
    bool unmasked = false;
    auto masked = MaskedTexture(context, unmasked);
    if (!unmasked) {
      if (!masked) return;  // inside no mask: nothing shows
      q.texture = masked;
      // The baked texture holds just the sprite's rect, so it is sampled from edge to edge.
      uv0 = {0, 0}, uv1 = {1, 1};
    }
  }
  q.corners[0] = corner(x0, y0, uv0.x, uv0.y);
  q.corners[1] = corner(x1, y0, uv1.x, uv0.y);
  q.corners[2] = corner(x1, y1, uv1.x, uv1.y);
  q.corners[3] = corner(x0, y1, uv0.x, uv1.y);
  mat.rule().EmitQuad(mat, q, out);
}

// Relies on Emit having checked sprite and transform. A null return is ambiguous by itself;
// unmasked tells whether the sprite shows in full or not at all.
std::shared_ptr<const Texture> SpriteRenderer::MaskedTexture(const DrawContext& context, bool& unmasked) {
  unmasked = false;
  const Sprite& s = *sprite;
  SortKey key = sortKey();
  Rect bounds = WorldBounds();
  // A cutoff of 1 lets nothing through, and a mask away from this sprite cannot cut it.
  std::vector<const SpriteMask*> masks;
  for (const SpriteMask* m : context.masks) {
    if (m->sprite && m->alphaCutoff < 1.0f && m->Affects(key) && m->WorldBounds().Overlaps(bounds)) masks.push_back(m);
  }
  bool inside = maskInteraction == SpriteMaskInteraction::VisibleInsideMask;
  if (masks.empty()) {
    // With no mask in reach, a sprite visible inside masks disappears and one visible outside them
    // is drawn unchanged.
    unmasked = !inside;
    return nullptr;
  }

  // The key must list whatever affects the baked pixels; a new input to the loop below belongs
  // here too, or stale pixels would be reused. Texture versions catch changed pixels behind an
  // unchanged id. The sprite's address stands for its rect, pivot and scale, which have no
  // setters.
  Matrix4x4 local = transform()->localToWorldMatrix();
  std::vector<std::uint64_t> k;
  k.reserve(24 + masks.size() * 24);
  k.push_back(reinterpret_cast<std::uintptr_t>(&s));
  k.push_back(s.texture()->id());
  k.push_back(s.texture()->version());
  k.push_back(static_cast<std::uint64_t>(maskInteraction) | (flipX ? 16u : 0u) | (flipY ? 32u : 0u));
  AddMatrix(k, local);
  for (const SpriteMask* m : masks) {
    k.push_back(reinterpret_cast<std::uintptr_t>(m));
    k.push_back(reinterpret_cast<std::uintptr_t>(m->sprite.get()));
    k.push_back(m->sprite->texture()->id());
    k.push_back(m->sprite->texture()->version());
    k.push_back(Bits(m->alphaCutoff));
    AddMatrix(k, m->transform()->localToWorldMatrix());
  }
  if (!maskCache_) maskCache_ = std::make_shared<MaskCache>();
  if (maskCache_->texture && maskCache_->key == k) return maskCache_->texture;

  const int w = static_cast<int>(s.rect().width), h = static_cast<int>(s.rect().height);
  // The texture object is kept while the size matches, and its pixels are overwritten in place.
  if (!maskCache_->texture || maskCache_->texture->width() != w || maskCache_->texture->height() != h) {
    maskCache_->texture = std::make_shared<Texture>(w, h);
    maskCache_->texture->name = s.name + " (masked)";
  }
  Texture& outTex = *maskCache_->texture;
  outTex.filterMode = s.texture()->filterMode;
  std::uint8_t* dst = outTex.MutableData();
  Vector2 pivot = s.pivotPixels();
  float ppu = s.pixelsPerUnit();
  int rx = static_cast<int>(s.rect().x), ry = static_cast<int>(s.rect().y);
  float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;

  // Each mask's pixel position is affine in this sprite's texel: base + x * ex + y * ey.
  struct MaskStep {
    const Texture* tex;
    Rect rect;
    Vector2 base, ex, ey;
    bool passes[256];
  };
  // A texel's alpha as GetPixel32 reads it (R8 is opaque), without its per-call checks.
  auto alphaOf = [](const Texture& t, int x, int y) -> std::uint8_t {
    x = std::clamp(x, 0, t.width() - 1), y = std::clamp(y, 0, t.height() - 1);
    const std::size_t i = static_cast<std::size_t>(y) * t.width() + x;
    switch (t.format()) {
      case TextureFormat::RGBA32: return t.Data()[i * 4 + 3];
      case TextureFormat::R8: return 255;
      case TextureFormat::Alpha8: return t.Data()[i];
    }
    return 0;
  };
  std::vector<MaskStep> steps;
  for (const SpriteMask* m : masks) {
    const Sprite& ms = *m->sprite;
    Matrix4x4 toMask = m->transform()->worldToLocalMatrix() * local;
    Vector2 mp = ms.pivotPixels();
    float mppu = ms.pixelsPerUnit();
    // Takes a texel of this sprite to a pixel position in the mask's rect. The 0.5 samples the
    // texel's centre, and the flips match those in Emit so that the cut lines up with what is
    // drawn.
    auto at = [&](float x, float y) {
      Vector3 l = toMask.MultiplyPoint3x4({(x + 0.5f - pivot.x) / ppu * fx, (y + 0.5f - pivot.y) / ppu * fy, 0});
      return Vector2(l.x * mppu + mp.x, l.y * mppu + mp.y);
    };
    MaskStep st{ms.texture().get(), ms.rect(), at(0, 0), {}, {}, {}};
    // Three samples describe the whole mapping, which spares the loop a matrix product per texel.
    // For aligned, unscaled transforms and a mask with twice the pixels per unit, ex is (2, 0).
    st.ex = at(1, 0) - st.base;
    st.ey = at(0, 1) - st.base;
    // Precomputes the cutoff test per alpha value. It is strict: at a cutoff of 0.5, alpha 127
    // (0.498) fails and 128 (0.502) passes, and alpha 0 fails even at cutoff 0.
    for (int a = 0; a < 256; ++a) st.passes[a] = a / 255.0f > m->alphaCutoff;
    steps.push_back(st);
  }
  const Texture& own = *s.texture();
  const bool rgba = own.format() == TextureFormat::RGBA32;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool covered = false;
      // Masks add up: being covered by one is enough, so the search stops at the first hit.
      for (const MaskStep& st : steps) {
        float px = st.base.x + x * st.ex.x + y * st.ey.x, py = st.base.y + x * st.ex.y + y * st.ey.y;
        // Tested before the casts to int, which would round -0.5 up to 0 and count it as inside.
        if (px < 0 || py < 0 || px >= st.rect.width || py >= st.rect.height) continue;
        if (st.passes[alphaOf(*st.tex, static_cast<int>(st.rect.x + px), static_cast<int>(st.rect.y + py))]) {
          covered = true;
          break;
        }
      }
      const int ox = rx + x, oy = ry + y;
      Color32 c;
      // RGBA32 texels within the texture are copied directly; other formats go through GetPixel32
      // for conversion.
      if (rgba && ox >= 0 && oy >= 0 && ox < own.width() && oy < own.height()) {
        std::memcpy(&c, own.Data() + (static_cast<std::size_t>(oy) * own.width() + ox) * 4, 4);
      } else {
        c = own.GetPixel32(ox, oy);
      }
      // Clears uncovered texels when showing the inside, and covered ones when showing the
      // outside. The colour channels stay, so filtering along the cut blends with the sprite's own
      // colours.
      if (covered != inside) c.a = 0;
      std::memcpy(dst + (static_cast<std::size_t>(y) * w + x) * 4, &c, 4);
    }
  }
  outTex.MarkChanged({0, 0, w, h});
  // Stored once the pixels are finished, so that the next call with equal inputs returns early.
  maskCache_->key = std::move(k);
  return maskCache_->texture;
}

Rect SpriteMask::WorldBounds() const {
  if (!sprite || !transform()) return {};
  float x0, x1, y0, y1;
  SimpleExtents(*sprite, x0, x1, y0, y1);
  return WorldRect(transform()->localToWorldMatrix(), x0, x1, y0, y1);
}

// The range excludes its back end and includes its front end: within one layer, back order 0 and
// front order 5 affect orders 1 to 5. Layer ids are turned into their sorting values first, since
// those are what Less compares.
bool SpriteMask::Affects(SortKey key) const {
  if (!isCustomRangeActive) return true;
  SortKey back{SortingLayers::ValueOf(backSortingLayerID), backSortingOrder};
  SortKey front{SortingLayers::ValueOf(frontSortingLayerID), frontSortingOrder};
  return Less(back, key) && !Less(front, key);
}

// Point test in world space; without a transform nothing is covered.
bool SpriteMask::Covers(const Vector3& world) const {
  if (!sprite || !transform()) return false;
  return CoversLocal(transform()->InverseTransformPoint(world));
}

// Applies the same rect and strict cutoff tests to one point as the bake does per texel. For a
// 64-pixel-wide sprite at 32 pixels per unit with a centred pivot, local x 0.5 lands on pixel 48,
// while 1.0 lands on 64 and is outside.
bool SpriteMask::CoversLocal(const Vector3& local) const {
  if (!sprite) return false;
  const Sprite& s = *sprite;
  Vector2 p = s.pivotPixels();
  float px = local.x * s.pixelsPerUnit() + p.x, py = local.y * s.pixelsPerUnit() + p.y;
  if (px < 0 || py < 0 || px >= s.rect().width || py >= s.rect().height) return false;
  Color32 c = s.texture()->GetPixel32(static_cast<int>(s.rect().x + px), static_cast<int>(s.rect().y + py));
  return c.a / 255.0f > alphaCutoff;
}

}  // namespace host
