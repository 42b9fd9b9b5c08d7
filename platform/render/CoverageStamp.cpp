#include "platform/render/CoverageStamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

std::size_t CoverageStamper::KeyHash::operator()(const Key& k) const {
  auto mix = [](std::size_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3ull; };
  auto bits = [](float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  std::size_t h = 0xcbf29ce484222325ull;
  for (std::uint64_t v : {k.sourceId, k.sourceVersion, std::uint64_t{bits(k.width)} << 32 | bits(k.height),
                          std::uint64_t{bits(k.fx)} << 32 | bits(k.fy),
                          std::uint64_t{bits(k.rotate)} << 32 | static_cast<std::uint32_t>(k.strength)}) {
    h = mix(h, v);
  }
  return h ^ h >> 29;
}

CoverageStamper::Shape& CoverageStamper::Find(const Rect& rect, const Texture& source, float rotateDeg, int strength) {
  const Key key{source.id(), source.version(), rect.width, rect.height, rect.x - std::floor(rect.x),
                rect.y - std::floor(rect.y), rotateDeg, strength};
  ++clock_;
  if (auto it = index_.find(key); it != index_.end()) {
    Shape& s = shapes_[it->second];
    s.lastUse = clock_;
    return s;
  }
  Shape* s = nullptr;
  if (shapes_.size() < kMostShapes && bytes_ < kMostBytes) {
    s = &shapes_.emplace_back();
  } else {
    s = &Evict();
  }
  s->key = key;
  s->lastUse = clock_;
  bytes_ -= s->Bytes();
  Build(*s, source);
  bytes_ += s->Bytes();
  index_[key] = static_cast<std::size_t>(s - shapes_.data());
  ++builds_;
  return *s;
}

// The least recently used shape, out of the index; its buffers are kept for the next build.
CoverageStamper::Shape& CoverageStamper::Evict() {
  Shape* oldest = &shapes_[0];
  for (Shape& s : shapes_) {
    if (s.lastUse < oldest->lastUse) oldest = &s;
  }
  index_.erase(oldest->key);
  return *oldest;
}

void CoverageStamper::Build(Shape& s, const Texture& source) {
  const Key& k = s.key;
  s.w = static_cast<int>(std::ceil(k.fx + k.width));
  s.h = static_cast<int>(std::ceil(k.fy + k.height));
  s.alpha.assign(static_cast<std::size_t>(s.w) * s.h, 0);
  s.runs.assign(s.h, Run{});
  const float rad = k.rotate * Mathf::Deg2Rad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const float invW = 1.0f / k.width, invH = 1.0f / k.height;
  const int sw = source.width(), sh = source.height();
  const int bpp = source.BytesPerPixel();
  const int alphaOffset = source.format() == TextureFormat::RGBA32 ? 3 : 0;
  const std::uint8_t* src = source.Data();
  // The shape's pixel (i, j) samples the source at the centre turned about the rect's middle;
  // the column's share of that turn is the same on every row.
  columnCos_.resize(s.w);
  columnSin_.resize(s.w);
  for (int i = 0; i < s.w; ++i) {
    const float lx = (i + 0.5f - k.fx) * invW - 0.5f;
    columnCos_[i] = lx * cs;
    columnSin_[i] = lx * sn;
  }
  const float fsw = static_cast<float>(sw), fsh = static_cast<float>(sh);
  for (int j = 0; j < s.h; ++j) {
    std::uint8_t* row = s.alpha.data() + static_cast<std::size_t>(j) * s.w;
    const float ly = 0.5f - (j + 0.5f - k.fy) * invH;
    const float rowSin = ly * sn, rowCos = ly * cs;
    int lo = s.w, hi = 0;
    for (int i = 0; i < s.w; ++i) {
      const float su = ((columnCos_[i] - rowSin) + 0.5f) * fsw;
      const float sv = ((columnSin_[i] + rowCos) + 0.5f) * fsh;
      if (!(su >= 0.0f && su < fsw && sv >= 0.0f && sv < fsh)) continue;
      const int iu = std::min(static_cast<int>(su), sw - 1), iv = std::min(static_cast<int>(sv), sh - 1);
      int a = src[(static_cast<std::size_t>(iv) * sw + iu) * bpp + alphaOffset];
      if (k.strength != 255) a = a * k.strength / 255;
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

// The span [lo, hi) of a row whose pixels a stamp changed; empty while lo >= hi.
struct Changed {
  int lo = 0, hi = 0;
  void Add(int a, int b) {
    if (a >= b) return;
    if (lo >= hi) {
      lo = a, hi = b;
      return;
    }
    lo = std::min(lo, a), hi = std::max(hi, b);
  }
};

// Alpha over: d + a (255 - d) / 255, rounded (a of 0 and 255 come out right by themselves).
inline void BlendRow(std::uint8_t* d, const std::uint8_t* a, int from, int to, Changed& changed) {
  int lo = to, hi = from;
  for (int i = from; i < to; ++i) {
    const unsigned dv = d[i];
    const auto v = static_cast<std::uint8_t>(dv + (a[i] * (255u - dv) + 127u) / 255u);
    if (v == dv) continue;
    d[i] = v;
    lo = std::min(lo, i);
    hi = i + 1;
  }
  changed.Add(lo, hi);
}

// Full coverage over [from, to): only what is not full yet is written, so a stroke over paint
// already there changes nothing downstream.
inline void FillRow(std::uint8_t* d, int from, int to, Changed& changed) {
  auto full8 = [d](int at) {
    std::uint64_t w;
    std::memcpy(&w, d + at, 8);
    return w == ~std::uint64_t{0};
  };
  while (to - from >= 8 && full8(from)) from += 8;
  while (from < to && d[from] == 255) ++from;
  while (to - from >= 8 && full8(to - 8)) to -= 8;
  while (to > from && d[to - 1] == 255) --to;
  if (from >= to) return;
  std::memset(d + from, 255, static_cast<std::size_t>(to - from));
  changed.Add(from, to);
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
  int x0 = W, x1 = 0, y0 = H, y1 = 0;  // changed box, rows from the top
  for (int j = 0; j < s.h; ++j) {
    const int py = oy + j;
    if (py < 0 || py >= H) continue;
    const Run& r = s.runs[j];
    const int lo = std::max(r.lo, -ox), hi = std::min(r.hi, W - ox);
    if (lo >= hi) continue;
    std::uint8_t* drow = dst + static_cast<std::size_t>(H - 1 - py) * W + ox;
    const std::uint8_t* arow = s.alpha.data() + static_cast<std::size_t>(j) * s.w;
    const int fLo = std::clamp(r.fullLo, lo, hi), fHi = std::clamp(r.fullHi, fLo, hi);
    Changed changed;
    BlendRow(drow, arow, lo, fLo, changed);
    FillRow(drow, fLo, fHi, changed);
    BlendRow(drow, arow, fHi, hi, changed);
    if (changed.lo >= changed.hi) continue;
    x0 = std::min(x0, ox + changed.lo), x1 = std::max(x1, ox + changed.hi);
    y0 = std::min(y0, py), y1 = std::max(y1, py + 1);
  }
  if (x0 < x1) target.MarkChanged({x0, H - y1, x1 - x0, y1 - y0});
}

}  // namespace host
