/*
 * Turns a sprite or a texture into vertices and triangles. OnPopulateMesh picks a builder by the
 * image's type; the builders work from the pixel-adjusted rectangle, the sprite's texture
 * coordinates and borders divided down to canvas units, and send their pieces to AddQuad. Radial
 * fills first pass theirs through RadialCut. The setters store a value and mark the graphic dirty,
 * so a mesh reflects the fields as they stand when it is populated. RawImage is the short case:
 * one quad, no sprite.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"

namespace host {

// Divides the sprite's pixel rectangle by the texture size: x 64 and width 32 in a texture 256
// wide give u from 0.25 to 0.375.
Vector4 DataUtility::GetOuterUV(const Sprite& s) {
  const Rect& r = s.rect();
  float w = static_cast<float>(s.texture()->width()), h = static_cast<float>(s.texture()->height());
  return {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
}

// Moves each side in by its border before dividing: x is left, y bottom, z right and w top.
Vector4 DataUtility::GetInnerUV(const Sprite& s) {
  const Rect& r = s.rect();
  Vector4 b = s.border();
  float w = static_cast<float>(s.texture()->width()), h = static_cast<float>(s.texture()->height());
  return {(r.x + b.x) / w, (r.y + b.y) / h, (r.x + r.width - b.z) / w, (r.y + r.height - b.w) / h};
}

namespace {

Vector4 OuterUV(const Sprite& s) { return DataUtility::GetOuterUV(s); }
Vector4 InnerUV(const Sprite& s) { return DataUtility::GetInnerUV(s); }

// Corners go bottom left, top left, top right, bottom right. Indices start from the current vertex
// count, so quads can be appended to a mesh that already has some.
void AddQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 c, Vector2 uvMin, Vector2 uvMax) {
  int start = vh.currentVertCount();
  vh.AddVert({posMin.x, posMin.y, 0}, c, {uvMin.x, uvMin.y, 0, 0});
  vh.AddVert({posMin.x, posMax.y, 0}, c, {uvMin.x, uvMax.y, 0, 0});
  vh.AddVert({posMax.x, posMax.y, 0}, c, {uvMax.x, uvMax.y, 0, 0});
  vh.AddVert({posMax.x, posMin.y, 0}, c, {uvMax.x, uvMin.y, 0, 0});
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

void AddQuad(VertexHelper& vh, const Vector3 (&xy)[4], Color32 c, const Vector3 (&uv)[4]) {
  int start = vh.currentVertCount();
  for (int i = 0; i < 4; ++i) vh.AddVert(xy[i], c, {uv[i].x, uv[i].y, 0, 0});
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

void RadialCutCorners(Vector3 (&xy)[4], float cos, float sin, bool invert, int corner) {
  const int i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
  if ((corner & 1) == 1) {
    if (sin > cos) {
      cos /= sin;
      sin = 1.0f;
      if (invert) {
        xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
        xy[i2].x = xy[i1].x;
      }
    } else if (cos > sin) {
      sin /= cos;
      cos = 1.0f;
      if (!invert) {
        xy[i2].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        xy[i3].y = xy[i2].y;
      }
    } else {
      cos = 1.0f;
      sin = 1.0f;
    }
    if (!invert) {
      xy[i3].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
    } else {
      xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
    }
  } else {
    if (cos > sin) {
      sin /= cos;
      cos = 1.0f;
      if (!invert) {
        xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        xy[i2].y = xy[i1].y;
      }
    } else if (sin > cos) {
      cos /= sin;
      sin = 1.0f;
      if (invert) {
        xy[i2].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
        xy[i3].x = xy[i2].x;
      }
    } else {
      cos = 1.0f;
      sin = 1.0f;
    }
    if (invert) {
      xy[i3].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
    } else {
      xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
    }
  }
}

// Cuts a quad to the part a radial fill of `fill` (0..1 of a quarter turn) shows; false when
// nothing is left.
bool RadialCut(Vector3 (&xy)[4], Vector3 (&uv)[4], float fill, bool invert, int corner) {
  if (fill < 0.001f) return false;
  // The cut measures its angle from the horizontal side. A clockwise sweep starts at the vertical
  // side for corner 0 but at the horizontal side for corner 1, so the flag flips at odd corners.
  if ((corner & 1) == 1) invert = !invert;
  if (!invert && fill > 0.999f) return true;
  float angle = Mathf::Clamp01(fill);
  // An inverted cut keeps the part beyond the ray, so a fill of 0.25 needs the ray at 67.5 degrees
  // to leave 22.5 showing.
  if (invert) angle = 1.0f - angle;
  angle *= 90.0f * Mathf::Deg2Rad;
  float c = std::cos(angle), s = std::sin(angle);
  RadialCutCorners(xy, c, s, invert, corner);
  RadialCutCorners(uv, c, s, invert, corner);
  return true;
}

}  // namespace

void Image::SetSprite(SpritePtr s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetAllDirty();
}
void Image::SetOverrideSprite(SpritePtr s) {
  overrideSprite_ = std::move(s);
  SetAllDirty();
}
void Image::SetType(Type t) {
  if (t != type_) type_ = t, SetVerticesDirty();
}
// An origin number means a different place for each method, so a new method starts again at origin
// 0. Set the method first and the origin after it, or the origin is lost.
void Image::SetFillMethod(FillMethod m) {
  if (m != fillMethod_) fillMethod_ = m, fillOrigin_ = 0, SetVerticesDirty();
}
void Image::SetFillAmount(float v) {
  v = Mathf::Clamp01(v);
  if (v != fillAmount_) fillAmount_ = v, SetVerticesDirty();
}
void Image::SetFillOrigin(int v) {
  if (v != fillOrigin_) fillOrigin_ = v, SetVerticesDirty();
}
void Image::SetFillClockwise(bool v) {
  if (v != fillClockwise_) fillClockwise_ = v, SetVerticesDirty();
}
void Image::SetFillCenter(bool v) {
  if (v != fillCenter_) fillCenter_ = v, SetVerticesDirty();
}
void Image::SetPreserveAspect(bool v) {
  if (v != preserveAspect_) preserveAspect_ = v, SetVerticesDirty();
}
// The floor of 0.01 matters because the sliced and tiled builders divide by this value.
void Image::SetPixelsPerUnitMultiplier(float v) {
  v = std::max(0.01f, v);
  if (v != ppuMultiplier_) ppuMultiplier_ = v, SetVerticesDirty();
}

// Builders divide sprite pixels by this ratio: 200 pixels per unit on a canvas with reference 100
// gives 2, so a border of 20 pixels covers 10 units. Without a sprite or a canvas, 100 is used for
// that side.
float Image::pixelsPerUnit() const {
  float spritePpu = activeSprite() ? activeSprite()->pixelsPerUnit() : 100.0f;
  float reference = 100.0f;
  if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit;
  return spritePpu / reference;
}

bool Image::hasBorder() const {
  if (!activeSprite()) return false;
  Vector4 b = activeSprite()->border();
  return b.sqrMagnitude() > 0.0f;
}

std::shared_ptr<const Texture> Image::mainTexture() const {
  return activeSprite() ? std::shared_ptr<const Texture>(activeSprite()->texture()) : WhiteTexture();
}

// Sliced and tiled images count only their two borders: with a width of 64, borders of 10 each and
// a ratio of 1 they ask for 20, where a simple or filled image asks for 64.
float Image::preferredWidth() const {
  if (!activeSprite()) return 0.0f;
  if (type_ == Type::Sliced || type_ == Type::Tiled) {
    Vector4 b = activeSprite()->border();
    return (b.x + b.z) / pixelsPerUnit();
  }
  return activeSprite()->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
  if (!activeSprite()) return 0.0f;
  if (type_ == Type::Sliced || type_ == Type::Tiled) {
    Vector4 b = activeSprite()->border();
    return (b.y + b.w) / pixelsPerUnit();
  }
  return activeSprite()->rect().height / pixelsPerUnit();
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!activeSprite() || rt == nullptr) return;
  float ppu = pixelsPerUnit();
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({activeSprite()->rect().width / ppu, activeSprite()->rect().height / ppu});
  SetAllDirty();
}

Rect Image::GetDrawingDimensions(bool shouldPreserveAspect) const {
  Rect r = GetPixelAdjustedRect();
  if (!activeSprite()) return r;
  Vector2 size = activeSprite()->rect().size();
  if (shouldPreserveAspect && size.sqrMagnitude() > 0.0f && r.height != 0.0f && size.y != 0.0f) {
    Vector2 pivot = rectTransform() != nullptr ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
    float spriteRatio = size.x / size.y;
    float rectRatio = r.width / r.height;
    // A sprite wider in shape than the rectangle keeps the width and gives up height: 200 by 100
    // in a 100 by 100 rectangle becomes 100 by 50, and a pivot of 0.5 moves it up by 25 to stay
    // centred.
    if (spriteRatio > rectRatio) {
      float oldHeight = r.height;
      r.height = r.width * (1.0f / spriteRatio);
      r.y += (oldHeight - r.height) * pivot.y;
    } else {
      float oldWidth = r.width;
      r.width = r.height * spriteRatio;
      r.x += (oldWidth - r.width) * pivot.x;
    }
  }
  return r;
}

// Entries axis and axis + 2 are opposite sides. Borders first follow any change of the rectangle's
// size, then shrink if they overlap: 30 and 30 in a width of 40 become 20 and 20. Unlike in
// GenerateSlicedMesh, each axis has its own factor.
Vector4 Image::GetAdjustedBorders(Vector4 border, const Rect& adjustedRect) const {
  Rect original = GetPixelAdjustedRect();
  float b[4] = {border.x, border.y, border.z, border.w};
  for (int axis = 0; axis <= 1; ++axis) {
    float origSize = axis == 0 ? original.width : original.height;
    float adjSize = axis == 0 ? adjustedRect.width : adjustedRect.height;
    if (origSize != 0.0f) {
      float ratio = adjSize / origSize;
      b[axis] *= ratio;
      b[axis + 2] *= ratio;
    }
    float combined = b[axis] + b[axis + 2];
    if (adjSize < combined && combined != 0.0f) {
      float ratio = adjSize / combined;
      b[axis] *= ratio;
      b[axis + 2] *= ratio;
    }
  }
  return {b[0], b[1], b[2], b[3]};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  if (!activeSprite()) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  switch (type_) {
    case Type::Simple:
      GenerateSimpleSprite(vh, preserveAspect_);
      break;
    case Type::Sliced:
      GenerateSlicedSprite(vh);
      break;
    case Type::Tiled:
      GenerateTiledSprite(vh);
      break;
    case Type::Filled:
      GenerateFilledSprite(vh, preserveAspect_);
      break;
  }
}

void Image::GenerateSimpleSprite(VertexHelper& vh, bool shouldPreserveAspect) {
  vh.Clear();
  Rect v = GetDrawingDimensions(shouldPreserveAspect);
  Vector4 uv = activeSprite() ? OuterUV(*activeSprite()) : Vector4(0, 0, 1, 1);
  AddQuad(vh, {v.xMin(), v.yMin()}, {v.xMax(), v.yMax()}, color(), {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::GenerateSlicedSprite(VertexHelper& vh) {
  // Without borders the sprite stretches as one quad over the whole rectangle, whatever
  // preserveAspect_ says.
  if (!hasBorder()) {
    GenerateSimpleSprite(vh, false);
    return;
  }
  vh.Clear();
  GenerateSlicedMesh(vh, GetPixelAdjustedRect());
}

void Image::GenerateSlicedMesh(VertexHelper& vh, const Rect& rect) {
  const Sprite& s = *activeSprite();
  Vector4 outer = OuterUV(s), inner = InnerUV(s);
  float ppu = pixelsPerUnit() * ppuMultiplier_;
  Vector4 border = s.border();
  Vector4 adj(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
  // A rectangle smaller than its borders shrinks them by one factor on both axes: squeezing one
  // axis alone turns round ends into pointed, stepped ones.
  float k = 1.0f;
  if (adj.x + adj.z > rect.width) k = std::min(k, rect.width / (adj.x + adj.z));
  if (adj.y + adj.w > rect.height) k = std::min(k, rect.height / (adj.y + adj.w));
  // A rectangle of negative size would otherwise give a negative factor and turn the borders
  // inside out.
  k = std::max(k, 0.0f);
  adj = Vector4(adj.x * k, adj.y * k, adj.z * k, adj.w * k);
  // Four stops per axis, with x and y read separately: a width of 100 with borders 10 and 20 puts
  // the x stops at 0, 10, 80 and 100. The texture table below is laid out the same way, so a cell
  // takes matching stops from both.
  Vector2 vert[4] = {
      {0, 0}, {adj.x, adj.y}, {rect.width - adj.z, rect.height - adj.w}, {rect.width, rect.height}};
  for (auto& p : vert) p = p + Vector2(rect.x, rect.y);
  Vector2 uvs[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      AddQuad(vh, {vert[x].x, vert[y].y}, {vert[x + 1].x, vert[y + 1].y}, color(), {uvs[x].x, uvs[y].y},
              {uvs[x + 1].x, uvs[y + 1].y});
    }
  }
}

// Repeats the sprite's inner part as separate quads, so a sprite that is only a part of its
// texture can be tiled without the texture itself wrapping.
void Image::GenerateTiledSprite(VertexHelper& vh) {
  vh.Clear();
  if (!activeSprite()) return;
  const Sprite& s = *activeSprite();
  Vector4 outer = OuterUV(s), inner = InnerUV(s);
  Rect rect = GetPixelAdjustedRect();
  float ppu = pixelsPerUnit() * ppuMultiplier_;
  Vector4 border = s.border();
  border = Vector4(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
  bool bordered = hasBorder();
  if (!bordered) inner = outer;
  float tileW = (s.rect().width / ppu) - border.x - border.z;
  float tileH = (s.rect().height / ppu) - border.y - border.w;
  if (bordered) border = GetAdjustedBorders(border, rect);
  float xMin = border.x, xMax = rect.width - border.z, yMin = border.y, yMax = rect.height - border.w;
  // A sprite that is all border leaves no tile size, so one tile spans the gap. The minimum keeps
  // the step in tileRange above zero, without which its loop would not advance.
  if (tileW <= 0.0f) tileW = std::max(xMax - xMin, 1e-3f);
  if (tileH <= 0.0f) tileH = std::max(yMax - yMin, 1e-3f);
  // Keep the mesh bounded: tiny tiles grow until the count fits (as a host caps its meshes).
  constexpr double kMaxQuads = 16000.0;
  double nx = std::ceil((xMax - xMin) / tileW), ny = std::ceil((yMax - yMin) / tileH);
  if (nx * ny > kMaxQuads) {
    // Both sides grow by the square root so the tile keeps its proportions: 400 by 160 tiles make
    // 64000, k is 2, and the new grid of 200 by 80 makes 16000.
    double k = std::sqrt(nx * ny / kMaxQuads);
    tileW *= static_cast<float>(k);
    tileH *= static_cast<float>(k);
  }
  const Color32 c = color();
  const Vector2 o(rect.x, rect.y);
  // Walks a span in tile steps and passes on each piece with the fraction of a tile it covers,
  // which also cuts its texture span: 25 with tiles of 10 gives 10, 10 and 5, with fractions 1, 1
  // and 0.5. The small slack stops rounding from adding a hair-thin last piece.
  auto tileRange = [](float from, float to, float tile, auto&& emit) {
    for (float p = from; p < to - 1e-4f; p += tile) {
      float end = std::min(p + tile, to);
      emit(p, end, (end - p) / tile);
    }
  };
  if (fillCenter_) {
    tileRange(yMin, yMax, tileH, [&](float y0, float y1, float fy) {
      tileRange(xMin, xMax, tileW, [&](float x0, float x1, float fx) {
        AddQuad(vh, o + Vector2(x0, y0), o + Vector2(x1, y1), c, {inner.x, inner.y},
                {inner.x + (inner.z - inner.x) * fx, inner.y + (inner.w - inner.y) * fy});
      });
    });
  }
  if (!bordered) return;
  // Edges tiled along their length, corners once.
  tileRange(yMin, yMax, tileH, [&](float y0, float y1, float fy) {
    float v1 = inner.y + (inner.w - inner.y) * fy;
    AddQuad(vh, o + Vector2(0, y0), o + Vector2(xMin, y1), c, {outer.x, inner.y}, {inner.x, v1});
    AddQuad(vh, o + Vector2(xMax, y0), o + Vector2(rect.width, y1), c, {inner.z, inner.y}, {outer.z, v1});
  });
  tileRange(xMin, xMax, tileW, [&](float x0, float x1, float fx) {
    float u1 = inner.x + (inner.z - inner.x) * fx;
    AddQuad(vh, o + Vector2(x0, 0), o + Vector2(x1, yMin), c, {inner.x, outer.y}, {u1, inner.y});
    AddQuad(vh, o + Vector2(x0, yMax), o + Vector2(x1, rect.height), c, {inner.x, inner.w}, {u1, outer.w});
  });
  AddQuad(vh, o, o + Vector2(xMin, yMin), c, {outer.x, outer.y}, {inner.x, inner.y});
  AddQuad(vh, o + Vector2(xMax, 0), o + Vector2(rect.width, yMin), c, {inner.z, outer.y}, {outer.z, inner.y});
  AddQuad(vh, o + Vector2(0, yMax), o + Vector2(xMin, rect.height), c, {outer.x, inner.w},
          {inner.x, outer.w});
  AddQuad(vh, o + Vector2(xMax, yMax), o + Vector2(rect.width, rect.height), c, {inner.z, inner.w},
          {outer.z, outer.w});
}

// Bordered straight fills go to GenerateSlicedMesh, other straight fills shorten one quad, and
// radial fills cut one, two or four pieces about a pivot. Amounts under 0.001 leave the mesh
// empty.
void Image::GenerateFilledSprite(VertexHelper& vh, bool shouldPreserveAspect) {
  vh.Clear();
  if (fillAmount_ < 0.001f) return;
  if (hasBorder() && (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical)) {
    // A bordered sprite fills as a sliced bar of the filled length, so its ends keep their shape
    // instead of being stretched with the bar.
    Rect bar = GetPixelAdjustedRect();
    const bool fromEnd = fillOrigin_ == 1;
    if (fillMethod_ == FillMethod::Horizontal) {
      const float w = bar.width * fillAmount_;
      if (fromEnd) bar.x += bar.width - w;
      bar.width = w;
    } else {
      const float h = bar.height * fillAmount_;
      if (fromEnd) bar.y += bar.height - h;
      bar.height = h;
    }
    GenerateSlicedMesh(vh, bar);
    return;
  }
  Rect r = GetDrawingDimensions(shouldPreserveAspect);
  Vector4 v(r.xMin(), r.yMin(), r.xMax(), r.yMax());
  Vector4 outer = activeSprite() ? OuterUV(*activeSprite()) : Vector4(0, 0, 1, 1);
  float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    if (fillMethod_ == FillMethod::Horizontal) {
      // Position and texture are cut by the same share, so the fill uncovers the picture instead
      // of squeezing it: over x from 0 to 100, an amount of 0.3 from the right starts at 70 and
      // uses the last 0.3 of the texture span.
      float fill = (tx1 - tx0) * fillAmount_;
      if (fillOrigin_ == 1) {
        v.x = v.z - (v.z - v.x) * fillAmount_;
        tx0 = tx1 - fill;
      } else {
        v.z = v.x + (v.z - v.x) * fillAmount_;
        tx1 = tx0 + fill;
      }
    } else {
      float fill = (ty1 - ty0) * fillAmount_;
      if (fillOrigin_ == 1) {
        v.y = v.w - (v.w - v.y) * fillAmount_;
        ty0 = ty1 - fill;
      } else {
        v.w = v.y + (v.w - v.y) * fillAmount_;
        ty1 = ty0 + fill;
      }
    }
  }
  // Corner numbers in RadialCut are indices into these arrays: 0 bottom left, 1 top left, 2 top
  // right, 3 bottom right.
  Vector3 xy[4] = {{v.x, v.y, 0}, {v.x, v.w, 0}, {v.z, v.w, 0}, {v.z, v.y, 0}};
  Vector3 uv[4] = {{tx0, ty0, 0}, {tx0, ty1, 0}, {tx1, ty1, 0}, {tx1, ty0, 0}};
  const Color32 c = color();
  // Sets both quads to a fractional part of the full area. RadialCut edits the arrays in place, so
  // each piece must be placed afresh before its cut.
  auto place = [&](float fx0, float fx1, float fy0, float fy1) {
    xy[0].x = Mathf::Lerp(v.x, v.z, fx0);
    xy[1].x = xy[0].x;
    xy[2].x = Mathf::Lerp(v.x, v.z, fx1);
    xy[3].x = xy[2].x;
    xy[0].y = Mathf::Lerp(v.y, v.w, fy0);
    xy[1].y = Mathf::Lerp(v.y, v.w, fy1);
    xy[2].y = xy[1].y;
    xy[3].y = xy[0].y;
    uv[0].x = Mathf::Lerp(tx0, tx1, fx0);
    uv[1].x = uv[0].x;
    uv[2].x = Mathf::Lerp(tx0, tx1, fx1);
    uv[3].x = uv[2].x;
    uv[0].y = Mathf::Lerp(ty0, ty1, fy0);
    uv[1].y = Mathf::Lerp(ty0, ty1, fy1);
    uv[2].y = uv[1].y;
    uv[3].y = uv[0].y;
  };
  if (fillAmount_ < 1.0f && fillMethod_ != FillMethod::Horizontal && fillMethod_ != FillMethod::Vertical) {
    if (fillMethod_ == FillMethod::Radial90) {
      if (RadialCut(xy, uv, fillAmount_, fillClockwise_, fillOrigin_)) AddQuad(vh, xy, c, uv);
      return;
    }
    if (fillMethod_ == FillMethod::Radial180) {
      for (int side = 0; side < 2; ++side) {
        float fx0, fx1, fy0, fy1;
        // Origins 2 and 3 swap the halves, so that side 0 is the one a clockwise fill reaches
        // first.
        int even = fillOrigin_ > 1 ? 1 : 0;
        if (fillOrigin_ == 0 || fillOrigin_ == 2) {
          fy0 = 0.0f, fy1 = 1.0f;
          if (side == even)
            fx0 = 0.0f, fx1 = 0.5f;
          else
            fx0 = 0.5f, fx1 = 1.0f;
        } else {
          fx0 = 0.0f, fx1 = 1.0f;
          if (side == even)
            fy0 = 0.5f, fy1 = 1.0f;
          else
            fy0 = 0.0f, fy1 = 0.5f;
        }
        place(fx0, fx1, fy0, fy1);
        // Each half stands for half of the amount: clockwise at 0.75, side 0 gets 1.5, clamped to
        // 1, and side 1 gets 0.5. The pivot is the middle of the origin's edge; for origin 0 that
        // is corner 3 of the left half and corner 0 of the right.
        float val = fillClockwise_ ? fillAmount_ * 2.0f - static_cast<float>(side)
                                   : fillAmount_ * 2.0f - static_cast<float>(1 - side);
        if (RadialCut(xy, uv, Mathf::Clamp01(val), fillClockwise_, (side + fillOrigin_ + 3) % 4)) {
          AddQuad(vh, xy, c, uv);
        }
      }
      return;
    }
    for (int corner = 0; corner < 4; ++corner) {
      float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
      float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f,
            fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
      place(fx0, fx1, fy0, fy1);
      // At origin 0 and 0.6 clockwise the amount is worth 2.4 quarters: bottom left and top left
      // are full, top right gets 0.4, and bottom right falls below zero and is dropped. The corner
      // two further round is the one each quarter has at the centre of the image.
      float val = fillClockwise_ ? fillAmount_ * 4.0f - static_cast<float>((corner + fillOrigin_) % 4)
                                 : fillAmount_ * 4.0f - static_cast<float>(3 - ((corner + fillOrigin_) % 4));
      if (RadialCut(xy, uv, Mathf::Clamp01(val), fillClockwise_, (corner + 2) % 4)) AddQuad(vh, xy, c, uv);
    }
    return;
  }
  AddQuad(vh, xy, c, uv);
}

void RawImage::SetTexture(std::shared_ptr<const Texture> t) {
  if (t == texture_) return;
  texture_ = std::move(t);
  SetAllDirty();
}

void RawImage::SetUvRect(const Rect& r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

// Counts only the part shown: a texture 512 wide with a UV width of 0.5 gives 256.
void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || rt == nullptr) return;
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({texture_->width() * uvRect_.width, texture_->height() * uvRect_.height});
}

std::shared_ptr<const Texture> RawImage::mainTexture() const { return texture_ ? texture_ : WhiteTexture(); }

// The triangle indices start from zero, so the helper must come in empty.
void RawImage::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color32 c = color();
  const Rect& u = uvRect_;
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {u.xMin(), u.yMin(), 0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {u.xMin(), u.yMax(), 0, 0});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {u.xMax(), u.yMax(), 0, 0});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {u.xMax(), u.yMin(), 0, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

}  // namespace host
