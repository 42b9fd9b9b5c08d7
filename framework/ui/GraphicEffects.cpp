/*
 * Rewrites or builds the triangles of UI graphics and steps through sprite frames. Gradient and
 * Mirror unpack a finished mesh into a flat list with three vertices per triangle, edit it and put
 * it back in place of the old one. RoundRect and FillSlicedImage build their meshes from quads,
 * cutting sprite and rectangle into matching patches, and fall back to the base image when there
 * is no sprite. ImageSpriteAnimation leaves meshes alone and swaps the image's sprite from Update
 * as time adds up.
 */
#include "framework/ui/GraphicEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"

namespace fw {

namespace {

using host::Rect;
using host::UIVertex;
using host::Vector2;
using host::Vector4;

host::Rect GraphicRect(const host::Graphic* g) { return g != nullptr ? g->GetPixelAdjustedRect() : host::Rect(); }

std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
  // Works in float so that a falling range is handled too: 200 to 100 at 0.25 gives 175. The cast
  // cuts fractions off, so 0 to 255 at 0.5 gives 127. t must lie in 0..1 for the result to fit a
  // byte.
  return static_cast<std::uint8_t>(static_cast<float>(a) + t * (static_cast<float>(b) - static_cast<float>(a)));
}

// Borders in local units, each pair scaled down together to fit the rectangle.
Vector4 AdjustedBorders(Vector4 border, const Rect& rect) {
  // x and z are the left and right borders, y and w the bottom and top. With 30 + 30 on a width of
  // 40 the scale is 2/3 and each becomes 20, so the two meet without crossing.
  const float w = border.x + border.z, h = border.y + border.w;
  if (w > rect.width && w > 0) {
    const float s = rect.width / w;
    border.x *= s, border.z *= s;
  }
  if (h > rect.height && h > 0) {
    const float s = rect.height / h;
    border.y *= s, border.w *= s;
  }
  return border;
}

void AddQuad(host::VertexHelper& vh, Vector2 posMin, Vector2 posMax, host::Color32 color, Vector2 uvMin, Vector2 uvMax) {
  // Taken before the vertices are added, because the triangle indices count from the first of the
  // four.
  const int start = vh.currentVertCount();
  vh.AddVert({posMin.x, posMin.y, 0}, color, {uvMin.x, uvMin.y, 0, 0});
  vh.AddVert({posMin.x, posMax.y, 0}, color, {uvMin.x, uvMax.y, 0, 0});
  vh.AddVert({posMax.x, posMax.y, 0}, color, {uvMax.x, uvMax.y, 0, 0});
  vh.AddVert({posMax.x, posMin.y, 0}, color, {uvMax.x, uvMin.y, 0, 0});
  // The two triangles share the diagonal and run the same way round. Callers mirror a picture by
  // swapping texture corners and keep posMin below posMax, which preserves that direction.
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

}  // namespace

// ---------------------------------------------------------------------------------- Gradient
void Gradient::ModifyMesh(host::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  std::vector<UIVertex> list;
  vh.GetUIVertexStream(list);
  const Rect rect = GraphicRect(graphic());
  // fmod keeps the sign, so -90 stays -90 and takes the last branch below, as 270 does.
  m_Angle = std::fmod(m_Angle, 360.0f);
  const float a = m_Angle;
  for (auto& v : list) {
    host::Color32 from = m_StartColor, to = m_EndColor;
    float t = 0;
    // The angle only selects one of four directions: 10 and 80 give the same result. The bands run
    // start to end from the left, end to start from the bottom, end to start from the left, and
    // start to end from the bottom. A zero width or height gives t = 0 instead of a division by
    // zero.
    if (a >= 0 && a < 90) {
      t = rect.width != 0 ? (v.position.x - rect.x) / rect.width : 0;
    } else if (a >= 90 && a < 180) {
      std::swap(from, to);
      t = rect.height != 0 ? (v.position.y - rect.y) / rect.height : 0;
    } else if (a >= 180 && a < 270) {
      std::swap(from, to);
      t = rect.width != 0 ? (v.position.x - rect.x) / rect.width : 0;
    } else {
      t = rect.height != 0 ? (v.position.y - rect.y) / rect.height : 0;
    }
    // Vertices may lie outside the rectangle, and LerpByte needs t within 0..1.
    t = std::clamp(t, 0.0f, 1.0f);
    const std::uint8_t alpha = LerpByte(from.a, to.a, t);
    // The gradient replaces red, green and blue but multiplies alpha, so a faded graphic stays
    // faded: 128 with a gradient alpha of 128 gives 64.
    v.color = {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t),
               static_cast<std::uint8_t>(static_cast<int>(v.color.a) * static_cast<int>(alpha) / 255)};
  }
  // Without clearing, the old triangles would be drawn along with the recoloured ones.
  vh.Clear();
  vh.AddUIVertexTriangleStream(list);
}

// ------------------------------------------------------------------------------------ Mirror
void Mirror::SetMirrorType(MirrorType t) {
  // An unchanged value returns early and spares a mesh rebuild.
  if (t == m_MirrorType) return;
  m_MirrorType = t;
  SetGraphicDirty();
}

void Mirror::SetIsReversed(bool v) {
  if (v == m_IsReversed) return;
  m_IsReversed = v;
  SetGraphicDirty();
}

void Mirror::ModifyMesh(host::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<UIVertex> list;
  vh.GetUIVertexStream(list);
  const int count = static_cast<int>(list.size());
  auto* image = dynamic_cast<host::Image*>(graphic());
  if (image != nullptr) {
    switch (image->type()) {
      case host::Image::Type::Simple: DrawSimple(list, count); break;
      case host::Image::Type::Sliced: DrawSliced(list, count); break;
      case host::Image::Type::Tiled: DrawTiled(list, count); break;
      // Returns before the mesh is cleared, so a filled image keeps its original triangles.
      case host::Image::Type::Filled: return;
    }
  } else {
    DrawSimple(list, count);
  }
  vh.Clear();
  vh.AddUIVertexTriangleStream(list);
}

void Mirror::SimpleScale(const Rect& rect, std::vector<UIVertex>& list, int count) {
  for (int i = 0; i < count; ++i) {
    auto& p = list[static_cast<std::size_t>(i)].position;
    // Halves the distance to the left edge, which makes room for the copy: with x -50 and width
    // 100, the right edge at 50 moves to 0 and the left edge stays.
    if (m_MirrorType == MirrorType::Horizontal || m_MirrorType == MirrorType::Quarter) p.x = (rect.x + p.x) / 2;
    if (m_MirrorType == MirrorType::Vertical || m_MirrorType == MirrorType::Quarter) p.y = (rect.y + p.y) / 2;
  }
}

void Mirror::MirrorVerts(const Rect& rect, std::vector<UIVertex>& list, int count, bool horizontal, bool mayReverse) {
  // Twice the centre, so that cx2 - x is the mirrored position: with x 0 and width 100, cx2 is 100
  // and 20 becomes 80.
  const float cx2 = 2 * (rect.x + rect.width / 2), cy2 = 2 * (rect.y + rect.height / 2);
  const bool plain = !mayReverse || !m_IsReversed;
  for (int k = 0; k < count; ++k) {
    // Mirroring on one axis turns triangles the other way round, so the copy is read backwards to
    // restore their direction. The reversed form flips both axes, which is a half turn and keeps
    // the direction, so it is read forwards.
    const int i = plain ? count - 1 - k : k;
    // A copy, because the original vertex has to stay in the list as the first half.
    UIVertex v = list[static_cast<std::size_t>(i)];
    if (!plain) {
      v.position.x = cx2 - v.position.x, v.position.y = cy2 - v.position.y;
    } else if (horizontal) {
      v.position.x = cx2 - v.position.x;
    } else {
      v.position.y = cy2 - v.position.y;
    }
    list.push_back(v);
  }
}

void Mirror::DrawSimple(std::vector<UIVertex>& list, int count) {
  const Rect rect = GraphicRect(graphic());
  SimpleScale(rect, list, count);
  list.resize(static_cast<std::size_t>(count));
  switch (m_MirrorType) {
    case MirrorType::Horizontal:
      list.reserve(static_cast<std::size_t>(count) * 2);
      MirrorVerts(rect, list, count, true, true);
      break;
    case MirrorType::Vertical:
      list.reserve(static_cast<std::size_t>(count) * 2);
      MirrorVerts(rect, list, count, false, true);
      break;
    case MirrorType::Quarter:
      list.reserve(static_cast<std::size_t>(count) * 4);
      // The first pass adds the copy beside the original and the second mirrors both downwards or
      // upwards together: 6 vertices become 12, then 24. Reversal is switched off for the two
      // passes.
      MirrorVerts(rect, list, count, true, false);
      MirrorVerts(rect, list, count * 2, false, false);
      break;
  }
}

void Mirror::SlicedScale(const Rect& rect, std::vector<UIVertex>& list, int count, Vector4 border) {
  const float halfW = rect.width / 2, cx = rect.x + halfW;
  const float halfH = rect.height / 2, cy = rect.y + halfH;
  for (int i = 0; i < count; ++i) {
    auto& p = list[static_cast<std::size_t>(i)].position;
    if (m_MirrorType == MirrorType::Horizontal || m_MirrorType == MirrorType::Quarter) {
      // When the half is narrower than the left border, vertices past the centre are pinned to it
      // so that they do not run into the mirrored copy: with x 0, width 50 and border 30, both 30
      // and 50 become 25.
      if (halfW < border.x && p.x >= cx) p.x = cx;
      else if (p.x >= border.x) p.x = (rect.x + p.x) / 2;
    }
    if (m_MirrorType == MirrorType::Vertical || m_MirrorType == MirrorType::Quarter) {
      if (halfH < border.y && p.y >= cy) p.y = cy;
      else if (p.y >= border.y) p.y = (rect.y + p.y) / 2;
    }
  }
}

int Mirror::SliceExcludeVerts(std::vector<UIVertex>& list, int count) {
  // Squared distance, so points closer than about 0.00001 count as one.
  auto same = [](const host::Vector3& a, const host::Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; };
  int remaining = count;
  int i = 0;
  while (i + 2 < remaining) {
    const auto& a = list[static_cast<std::size_t>(i)].position;
    const auto& b = list[static_cast<std::size_t>(i + 1)].position;
    const auto& c = list[static_cast<std::size_t>(i + 2)].position;
    if (same(a, b) || same(b, c) || same(a, c)) {
      // Overwrites the collapsed triangle with the last one and shortens the list. The index stays
      // put, because the triangle moved in has not been tested: of 9 vertices with the first three
      // collapsed, 6 to 8 move to 0 to 2 and are tested next. Triangle order is not kept.
      for (int k = 0; k < 3; ++k) {
        list[static_cast<std::size_t>(i + k)] = list[static_cast<std::size_t>(remaining - 3 + k)];
      }
      remaining -= 3;
    } else {
      i += 3;
    }
  }
  list.resize(static_cast<std::size_t>(remaining));
  return remaining;
}

void Mirror::DrawSliced(std::vector<UIVertex>& list, int count) {
  auto* image = dynamic_cast<host::Image*>(graphic());
  const host::SpritePtr& sprite = image != nullptr ? image->overrideSprite() : nullptr;
  // Without borders there are no slices to keep, so the whole picture is squeezed and mirrored.
  if (!sprite || sprite->border().sqrMagnitude() <= 0) {
    DrawSimple(list, count);
    return;
  }
  const Rect rect = GraphicRect(graphic());
  const float ppu = image->pixelsPerUnit();
  Vector4 border = sprite->border();
  // Borders are in sprite pixels and the vertices in local units: 20 pixels at 2 pixels per unit
  // make 10.
  if (ppu > 0) border = {border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu};
  SlicedScale(rect, list, count, AdjustedBorders(border, rect));
  // Pinning can collapse triangles; the mirror passes must use the new count, since the list is
  // now shorter.
  count = SliceExcludeVerts(list, count);
  switch (m_MirrorType) {
    case MirrorType::Horizontal: MirrorVerts(rect, list, count, true, true); break;
    case MirrorType::Vertical: MirrorVerts(rect, list, count, false, true); break;
    case MirrorType::Quarter:
      MirrorVerts(rect, list, count, true, false);
      MirrorVerts(rect, list, count * 2, false, false);
      break;
  }
}

void Mirror::DrawTiled(std::vector<UIVertex>& list, int count) {
  auto* image = dynamic_cast<host::Image*>(graphic());
  const host::SpritePtr& sprite = image != nullptr ? image->overrideSprite() : nullptr;
  // The list is left as it was, so the caller puts the same mesh back.
  if (!sprite || count < 3) return;
  const Rect rect = GraphicRect(graphic());
  const float ppu = image->pixelsPerUnit() > 0 ? image->pixelsPerUnit() : 1.0f;
  const float tileW = sprite->rect().width / ppu, tileH = sprite->rect().height / ppu;
  const Vector4 inner = host::DataUtility::GetInnerUV(*sprite);
  // Positions stay put here; only texture coordinates change. Both triangles of a quad have the
  // same bounds, so they get the same decision.
  for (int t = 0; t + 2 < count; t += 3) {
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const auto& p = list[static_cast<std::size_t>(t + k)].position;
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The triangle's middle tells its tile, and odd tiles are flipped: with tiles 10 wide from x
    // 0, a triangle from 10 to 20 has its middle at 15, which is tile 1, so it is flipped and tile
    // 0 is not.
    const bool hFlip = (m_MirrorType == MirrorType::Horizontal || m_MirrorType == MirrorType::Quarter) && tileW > 0 &&
                       static_cast<int>(std::floor(((minX + maxX) / 2 - rect.x) / tileW)) % 2 == 1;
    const bool vFlip = (m_MirrorType == MirrorType::Vertical || m_MirrorType == MirrorType::Quarter) && tileH > 0 &&
                       static_cast<int>(std::floor(((minY + maxY) / 2 - rect.y) / tileH)) % 2 == 1;
    for (int k = 0; k < 3; ++k) {
      auto& uv = list[static_cast<std::size_t>(t + k)].uv0;
      // Reflects within the inner texture area: between 0.2 and 0.8, a coordinate of 0.3 becomes
      // 0.7.
      if (hFlip) uv.x = inner.x + inner.z - uv.x, uv.z = 0, uv.w = 0;
      if (vFlip) uv.y = inner.y + inner.w - uv.y, uv.z = 0, uv.w = 0;
    }
  }
}

void Mirror::SetNativeSize() {
  auto* image = dynamic_cast<host::Image*>(graphic());
  if (image == nullptr || !image->overrideSprite()) return;
  host::RectTransform* rt = node()->rectTransform();
  const float ppu = image->pixelsPerUnit() > 0 ? image->pixelsPerUnit() : 1.0f;
  const float w = image->overrideSprite()->rect().width / ppu, h = image->overrideSprite()->rect().height / ppu;
  // With both anchors at one point, the size delta is the size itself and not a difference from
  // the parent's.
  rt->SetAnchorMax(rt->anchorMin());
  switch (m_MirrorType) {
    // The mirrored axis is doubled so that each half shows the sprite at full size: 100 by 40
    // becomes 200 by 40 here, and 200 by 80 for Quarter.
    case MirrorType::Horizontal: rt->SetSizeDelta({2 * w, h}); break;
    case MirrorType::Vertical: rt->SetSizeDelta({w, 2 * h}); break;
    case MirrorType::Quarter: rt->SetSizeDelta({2 * w, 2 * h}); break;
  }
  SetGraphicDirty();
}

// --------------------------------------------------------------------------------- RoundRect
void RoundRect::SetRadius(float r) {
  if (r == m_Radius) return;
  m_Radius = r;
  if (type() != Type::Sliced) SetType(Type::Sliced);
  SetVerticesDirty();
}

void RoundRect::OnPopulateMesh(host::VertexHelper& vh) {
  const host::SpritePtr& sprite = overrideSprite();
  if (!sprite) {
    host::Image::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const Vector4 outer = host::DataUtility::GetOuterUV(*sprite);
  const host::Color32 c = color();
  // Without borders there are no corner patches to scale, so one plain quad is drawn and the
  // radius has no effect.
  if (sprite->border().sqrMagnitude() <= 0) {
    AddQuad(vh, {r.x, r.y}, {r.x + r.width, r.y + r.height}, c, {outer.x, outer.y}, {outer.z, outer.w});
    return;
  }
  const Vector4 inner = host::DataUtility::GetInnerUV(*sprite);
  float l = m_Radius, b = m_Radius;
  // The points are halved below, so a radius up to the full width still keeps the corner patch
  // within its half.
  if (l > r.width) l = r.width;
  if (b > r.height) b = r.height;
  Vector2 P[4] = {{0, 0}, {l, b}, {r.width, r.height}, {r.width, r.height}};
  // Maps the points to the lower-left quarter: for a rectangle from -50 to 50 and radius 20, the x
  // values are -50, -40, 0 and 0. The loops use only the first three.
  for (auto& p : P) p = Vector2{r.x, r.y} + p / 2;
  const Vector2 T[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      // Skips the inner patch in all four quarters, which leaves the middle open.
      if (i == 1 && j == 1 && !fillCenter()) continue;
      const Vector2 pMin{P[i].x, P[j].y}, pMax{P[i + 1].x, P[j + 1].y};
      const Vector2 tMin{T[i].x, T[j].y}, tMax{T[i + 1].x, T[j + 1].y};
      AddQuad(vh, pMin, pMax, c, tMin, tMax);
      // The other quarters negate x, y or both. Negating swaps smallest and largest, so the
      // corners are reordered and the texture corners swapped instead, which mirrors the picture.
      AddQuad(vh, {-pMax.x, pMin.y}, {-pMin.x, pMax.y}, c, {tMax.x, tMin.y}, {tMin.x, tMax.y});
      AddQuad(vh, {pMin.x, -pMax.y}, {pMax.x, -pMin.y}, c, {tMin.x, tMax.y}, {tMax.x, tMin.y});
      AddQuad(vh, {-pMax.x, -pMax.y}, {-pMin.x, -pMin.y}, c, tMax, tMin);
    }
  }
}

// --------------------------------------------------------------------------- FillSlicedImage
void FillSlicedImage::OnPopulateMesh(host::VertexHelper& vh) {
  const host::SpritePtr& sprite = this->sprite();
  if (!sprite) {
    host::Image::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const float ppu = pixelsPerUnit() > 0 ? pixelsPerUnit() : 1.0f;
  Vector4 border = sprite->border();
  border = AdjustedBorders({border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, r);
  const Vector4 outer = host::DataUtility::GetOuterUV(*sprite);
  const Vector4 inner = host::DataUtility::GetInnerUV(*sprite);
  Vector2 P[4] = {{0, 0}, {border.x, border.y}, {r.width - border.z, r.height - border.w}, {r.width, r.height}};
  for (auto& p : P) p = p + Vector2{r.x, r.y};
  Vector2 T[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
  // The cut runs left to right. With x 0, width 100, side borders 20 and fill 0.5 it lies at 50:
  // the left column stays whole, the middle one ends at 50 instead of 80, and the right one
  // shrinks to zero width.
  const float fillX = r.x + r.width * fillAmount();
  for (int i = 0; i < 3; ++i) {
    if (fillOrigin() == 0) {
      const float d = P[i + 1].x - P[i].x;
      // A column may have no width, for example with a zero border, and the next line divides by
      // it.
      if (d != 0) {
        const float c = std::clamp((fillX - P[i].x) / d, 0.0f, 1.0f);
        // Position and texture are cut by the same fraction, so the picture is cropped, not
        // squeezed. The next column starts from this new edge, so columns must be handled in
        // order.
        P[i + 1].x = P[i].x + d * c;
        T[i + 1].x = T[i].x + (T[i + 1].x - T[i].x) * c;
      }
    }
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1 && !fillCenter()) continue;
      AddQuad(vh, {P[i].x, P[j].y}, {P[i + 1].x, P[j + 1].y}, color(), {T[i].x, T[j].y}, {T[i + 1].x, T[j + 1].y});
    }
  }
}

// ---------------------------------------------------------------------- ImageSpriteAnimation
void ImageSpriteAnimation::Awake() { imageSource_ = node()->GetComponent<host::Image>(); }

void ImageSpriteAnimation::Start() {
  if (AutoPlay) {
    isPlaying_ = true;
    Forward = true;
  } else {
    isPlaying_ = false;
  }
}

void ImageSpriteAnimation::SetSprite(int index) {
  // The range check also covers an empty frame list, so Stop and Rewind can ask for frame 0
  // without testing first.
  if (auto* image = imageSource_.Get(); image != nullptr && index >= 0 && index < FrameCount()) {
    image->SetSprite(SpriteFrames[static_cast<std::size_t>(index)]);
  }
}

void ImageSpriteAnimation::Update() {
  if (!isPlaying_ || FrameCount() == 0) return;
  mDelta += host::Time::deltaTime();
  // The last frame stays for Interval or 1 / FPS, whichever is longer: with FPS 10 and Interval
  // 0.5, other frames last about 0.1 s and the last one about 0.5 s.
  if (mCurFrame == FrameCount() - 1 && mDelta < Interval) return;
  // The rate is tested before it is used as a divisor; at zero or below the animation stands
  // still.
  if (FPS <= 0 || mDelta <= 1.0f / FPS) return;
  // Left-over time is dropped and a call moves one frame at most, so a slow game frame delays the
  // animation instead of skipping sprites.
  mDelta = 0;
  mCurFrame += Forward ? 1 : -1;
  if (mCurFrame >= FrameCount()) {
    if (Loop) {
      mCurFrame = 0;
    } else {
      // Brings the index back into range and stops; the last sprite is already showing, so it is
      // not set again.
      mCurFrame = FrameCount() - 1;
      isPlaying_ = false;
      return;
    }
  } else if (mCurFrame < 0) {
    if (Loop) {
      mCurFrame = FrameCount() - 1;
    } else {
      mCurFrame = 0;
      isPlaying_ = false;
      return;
    }
  }
  SetSprite(mCurFrame);
}

void ImageSpriteAnimation::Stop() {
  SetSprite(0);
  mCurFrame = 0;
  isPlaying_ = false;
}

void ImageSpriteAnimation::Rewind() {
  SetSprite(0);
  mCurFrame = 0;
  isPlaying_ = true;
  Forward = true;
}

}  // namespace fw
