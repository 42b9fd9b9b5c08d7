#include "platform/render/CoverageStamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

CoverageStamper::Shape& CoverageStamper::Find(const Rect& rect, const Texture& source, float rotateDeg, int strength) {
  const float fx = rect.x - std::floor(rect.x), fy = rect.y - std::floor(rect.y);
  ++clock_;
  Shape* oldest = &slots_[0];
  for (Shape& s : slots_) {
    if (s.sourceId == source.id() && s.sourceVersion == source.version() && s.width == rect.width &&
        s.height == rect.height && s.fx == fx && s.fy == fy && s.rotate == rotateDeg && s.strength == strength) {
      s.lastUse = clock_;
      return s;
    }
    if (s.lastUse < oldest->lastUse) oldest = &s;
  }
  Shape& s = *oldest;
  s.sourceId = source.id();
  s.sourceVersion = source.version();
  s.width = rect.width;
  s.height = rect.height;
  s.fx = fx;
  s.fy = fy;
  s.rotate = rotateDeg;
  s.strength = strength;
  s.lastUse = clock_;
  Build(s, source);
  ++builds_;
  return s;
}

void CoverageStamper::Build(Shape& s, const Texture& source) {
  s.w = static_cast<int>(std::ceil(s.fx + s.width));
  s.h = static_cast<int>(std::ceil(s.fy + s.height));
  s.alpha.assign(static_cast<std::size_t>(s.w) * s.h, 0);
  s.runs.assign(s.h, Run{});
  const float rad = s.rotate * Mathf::Deg2Rad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const float invW = 1.0f / s.width, invH = 1.0f / s.height;
  const int sw = source.width(), sh = source.height();
  const int bpp = source.BytesPerPixel();
  const int alphaOffset = source.format() == TextureFormat::RGBA32 ? 3 : 0;
  const std::uint8_t* src = source.Data();
  for (int j = 0; j < s.h; ++j) {
    std::uint8_t* row = s.alpha.data() + static_cast<std::size_t>(j) * s.w;
    const float ly = 0.5f - (j + 0.5f - s.fy) * invH;
    int lo = s.w, hi = 0;
    for (int i = 0; i < s.w; ++i) {
      const float lx = (i + 0.5f - s.fx) * invW - 0.5f;
      const float su = ((lx * cs - ly * sn) + 0.5f) * sw;
      const float sv = ((lx * sn + ly * cs) + 0.5f) * sh;
      if (!(su >= 0.0f && su < sw && sv >= 0.0f && sv < sh)) continue;
      const int iu = std::min(static_cast<int>(su), sw - 1), iv = std::min(static_cast<int>(sv), sh - 1);
      int a = src[(static_cast<std::size_t>(iv) * sw + iu) * bpp + alphaOffset];
      if (s.strength != 255) a = a * s.strength / 255;
      if (a == 0) continue;
      row[i] = static_cast<std::uint8_t>(a);
      lo = std::min(lo, i);
      hi = i + 1;
    }
    Run& r = s.runs[j];
    if (lo >= hi) continue;
    r.lo = lo, r.hi = hi;
    // The first run of full coverage; for the convex stamps this is the whole middle.
    int f = lo;
    while (f < hi && row[f] != 255) ++f;
    int g = f;
    while (g < hi && row[g] == 255) ++g;
    r.fullLo = f, r.fullHi = g;
  }
}

namespace {

inline void Blend(std::uint8_t& d, int a) {
  if (a == 0) return;
  d = a == 255 ? 255 : static_cast<std::uint8_t>(d + (a * (255 - d) + 127) / 255);
}

}  // namespace

void CoverageStamper::Stamp(RenderTexture& target, const Rect& rect, const Texture& source, float rotateDeg,
                            int strength) {
  if (target.format() == TextureFormat::RGBA32) {
    throw RenderError("coverage stamps need a single-channel target, not \"" + target.name + "\"");
  }
  if (!(rect.width > 0.0f && rect.height > 0.0f) || strength <= 0) return;
  const int W = target.width(), H = target.height();
  const int ox = static_cast<int>(std::floor(rect.x)), oy = static_cast<int>(std::floor(rect.y));
  // Nothing of the rect can land on the target: skip without building a shape.
  if (ox >= W || oy >= H || rect.x + rect.width <= 0.0f || rect.y + rect.height <= 0.0f) return;
  Shape& s = Find(rect, source, rotateDeg, std::min(strength, 255));
  std::uint8_t* dst = target.MutableData();
  int x0 = W, x1 = 0, y0 = H, y1 = 0;  // touched box, rows from the top
  for (int j = 0; j < s.h; ++j) {
    const int py = oy + j;
    if (py < 0 || py >= H) continue;
    const Run& r = s.runs[j];
    const int lo = std::max(r.lo, -ox), hi = std::min(r.hi, W - ox);
    if (lo >= hi) continue;
    std::uint8_t* drow = dst + static_cast<std::size_t>(H - 1 - py) * W + ox;
    const std::uint8_t* arow = s.alpha.data() + static_cast<std::size_t>(j) * s.w;
    const int fLo = std::clamp(r.fullLo, lo, hi), fHi = std::clamp(r.fullHi, fLo, hi);
    for (int i = lo; i < fLo; ++i) Blend(drow[i], arow[i]);
    if (fHi > fLo) std::memset(drow + fLo, 255, static_cast<std::size_t>(fHi - fLo));
    for (int i = fHi; i < hi; ++i) Blend(drow[i], arow[i]);
    x0 = std::min(x0, ox + lo), x1 = std::max(x1, ox + hi);
    y0 = std::min(y0, py), y1 = std::max(y1, py + 1);
  }
  if (x0 < x1) target.MarkChanged({x0, H - y1, x1 - x0, y1 - y0});
}

}  // namespace host
