#include "platform/render/RasterSafety.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace host::raster {

namespace {

constexpr double kIntLimit = 2147483647.0;
// Keeps SDL's cross products far from overflow, and its rectangle fast path from allocating
// huge scratch surfaces.
constexpr float kMaxSpan = 4096.0f;
constexpr float kMaxCoordinate = 1048576.0f;

// Room for a triangle clipped by eight half-planes.
using Poly = std::array<Vertex, 16>;

bool Before(const Vertex& p, const Vertex& q) { return std::tie(p.x, p.y, p.u, p.v) < std::tie(q.x, q.y, q.u, q.v); }

// The point where edge p-q meets the line; computed from the edge's ends in a fixed order, so
// both triangles on an edge get the same point.
Vertex Cut(Vertex p, Vertex q, bool onX, float at) {
  if (Before(q, p)) std::swap(p, q);
  const double from = onX ? p.x : p.y, to = onX ? q.x : q.y;
  const double t = (at - from) / (to - from);
  auto lerp = [t](double a, double b) { return a + (b - a) * t; };
  auto byte = [&](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(lerp(a, b)), 0L, 255L));
  };
  Vertex r;
  r.x = onX ? at : static_cast<float>(lerp(p.x, q.x));
  r.y = onX ? static_cast<float>(lerp(p.y, q.y)) : at;
  // SDL refuses a whole call for one coordinate a rounding step outside [0, 1].
  r.u = std::clamp(static_cast<float>(lerp(p.u, q.u)), 0.0f, 1.0f);
  r.v = std::clamp(static_cast<float>(lerp(p.v, q.v)), 0.0f, 1.0f);
  r.color = {byte(p.color.r, q.color.r), byte(p.color.g, q.color.g), byte(p.color.b, q.color.b),
             byte(p.color.a, q.color.a)};
  return r;
}

// Sutherland-Hodgman against one axis-aligned half-plane.
int Clip(const Poly& in, int n, Poly& out, bool onX, float at, bool keepAbove) {
  auto inside = [&](const Vertex& p) {
    const float c = onX ? p.x : p.y;
    return keepAbove ? c >= at : c <= at;
  };
  int m = 0;
  for (int i = 0; i < n && m + 2 <= static_cast<int>(out.size()); ++i) {
    const Vertex& p = in[i];
    const Vertex& q = in[(i + 1) % n];
    const bool pin = inside(p), qin = inside(q);
    if (pin) out[m++] = p;
    if (pin != qin) out[m++] = Cut(p, q, onX, at);
  }
  return m < 3 ? 0 : m;
}

void Fan(const Poly& p, int n, std::vector<Vertex>& out) {
  for (int k = 1; k + 1 < n; ++k) {
    out.push_back(p[0]);
    out.push_back(p[k]);
    out.push_back(p[k + 1]);
  }
}

}  // namespace

bool TriangleIsSafe(const Vertex& a, const Vertex& b, const Vertex& c, int texels) {
  const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
  const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  const float spanX = maxX - minX, spanY = maxY - minY;
  // Written so that NaN fails every test.
  if (!(spanX <= kMaxSpan && spanY <= kMaxSpan)) return false;
  if (!(std::max(std::abs(minX), std::abs(maxX)) < kMaxCoordinate &&
        std::max(std::abs(minY), std::abs(maxY)) < kMaxCoordinate)) {
    return false;
  }
  if (texels <= 0) return true;
  const double cross = std::abs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                                (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x));
  // SDL's doubled area in half pixels, with room for its truncation of the corners.
  const double area = 4.0 * (cross + 2.0 * (spanX + spanY) + 4.0);
  return texels * area < kIntLimit;
}

int SafeCell(int texels) {
  int cell = static_cast<int>(kMaxSpan);
  while (cell > 16 && std::max(texels, 1) * 4.0 * (static_cast<double>(cell) * cell + 4.0 * cell + 4.0) >= kIntLimit) {
    cell /= 2;
  }
  return cell;
}

void SplitTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Bounds& bounds, int cell,
                   std::vector<Vertex>& out) {
  Poly p{a, b, c}, q;
  int n = 3;
  n = Clip(p, n, q, true, bounds.x0, true);
  n = Clip(q, n, p, true, bounds.x1, false);
  n = Clip(p, n, q, false, bounds.y0, true);
  n = Clip(q, n, p, false, bounds.y1, false);
  if (n == 0) return;
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
  }
  // Grid lines at whole multiples of the cell, the same for every triangle of a mesh.
  const float size = static_cast<float>(cell);
  Poly column, tmp, piece;
  for (float cx = std::floor(minX / size) * size; cx < maxX; cx += size) {
    int m = Clip(p, n, tmp, true, cx, true);
    m = Clip(tmp, m, column, true, cx + size, false);
    if (m == 0) continue;
    for (float cy = std::floor(minY / size) * size; cy < maxY; cy += size) {
      int k = Clip(column, m, tmp, false, cy, true);
      k = Clip(tmp, k, piece, false, cy + size, false);
      if (k != 0) Fan(piece, k, out);
    }
  }
}

bool SamplesPastEdge(const Vertex& a, const Vertex& b, const Vertex& c) {
  return (a.u == b.u && b.u == c.u && a.u >= 1.0f) || (a.v == b.v && b.v == c.v && a.v >= 1.0f);
}

void KeepSamplesInside(Vertex* t, int texWidth, int texHeight) {
  if (!SamplesPastEdge(t[0], t[1], t[2])) return;
  const bool alongU = t[0].u == t[1].u && t[1].u == t[2].u && t[0].u >= 1.0f;
  const bool alongV = t[0].v == t[1].v && t[1].v == t[2].v && t[0].v >= 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (alongU) t[k].u = (texWidth - 0.5f) / texWidth;
    if (alongV) t[k].v = (texHeight - 0.5f) / texHeight;
  }
}

namespace {

bool Near(float a, float b) { return std::abs(a - b) <= 1e-3f; }
bool SameColour(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The whole texels [at, at + length) that coordinates [from, to] cover, at least one.
void Texels(float from, float to, int size, int& at, int& length) {
  at = std::clamp(static_cast<int>(std::floor(from * size + 1e-3f)), 0, size - 1);
  const int end = std::clamp(static_cast<int>(std::ceil(to * size - 1e-3f)), at + 1, size);
  length = end - at;
}

// The first pixel whose centre is at or right of `edge`, as the triangle rasteriser decides.
int PixelEdge(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

}  // namespace

std::optional<RectCopy> AsRectCopy(const Vertex (&q)[4], int texWidth, int texHeight) {
  for (const Vertex& v : q) {
    if (!SameColour(v.color, q[0].color)) return std::nullopt;
    if (!(std::abs(v.x) < kMaxCoordinate && std::abs(v.y) < kMaxCoordinate)) return std::nullopt;
  }
  // Either the first edge is vertical (x and u constant along it) or horizontal.
  const bool verticalFirst = Near(q[0].x, q[1].x);
  const Vertex &a = q[0], &b = q[1], &c = q[2], &d = q[3];
  const bool rect = verticalFirst ? Near(b.y, c.y) && Near(c.x, d.x) && Near(d.y, a.y)
                                  : Near(a.y, b.y) && Near(b.x, c.x) && Near(c.y, d.y) && Near(d.x, a.x);
  if (!rect) return std::nullopt;
  const Vertex& across = c;  // the corner opposite a
  const bool aLeft = a.x < across.x, aTop = a.y < across.y;
  const float left = std::min(a.x, across.x), right = std::max(a.x, across.x);
  const float top = std::min(a.y, across.y), bottom = std::max(a.y, across.y);
  RectCopy r;
  r.color = a.color;
  r.x = PixelEdge(left);
  r.y = PixelEdge(top);
  r.width = std::max(0, PixelEdge(right) - r.x);
  r.height = std::max(0, PixelEdge(bottom) - r.y);
  if (texWidth <= 0) return r;
  // u must depend on x alone and v on y alone, both growing.
  const bool uvAligned = verticalFirst ? Near(a.u, b.u) && Near(c.u, d.u) && Near(b.v, c.v) && Near(d.v, a.v)
                                       : Near(a.v, b.v) && Near(b.u, c.u) && Near(c.v, d.v) && Near(d.u, a.u);
  if (!uvAligned) return std::nullopt;
  const float uLeft = aLeft ? a.u : across.u, uRight = aLeft ? across.u : a.u;
  const float vTop = aTop ? a.v : across.v, vBottom = aTop ? across.v : a.v;
  if (!(uRight > uLeft && vBottom > vTop)) return std::nullopt;
  if (uLeft < -1e-4f || vTop < -1e-4f || uRight > 1.0001f || vBottom > 1.0001f) return std::nullopt;
  Texels(uLeft, uRight, texWidth, r.srcX, r.srcWidth);
  Texels(vTop, vBottom, texHeight, r.srcY, r.srcHeight);
  return r;
}

std::optional<TurnedCopy> AsTurnedCopy(const Vertex (&q)[4], int texWidth, int texHeight) {
  if (texWidth <= 0 || texHeight <= 0) return std::nullopt;
  for (const Vertex& v : q) {
    if (!SameColour(v.color, q[0].color)) return std::nullopt;
    if (!(std::abs(v.x) < kMaxCoordinate && std::abs(v.y) < kMaxCoordinate)) return std::nullopt;
  }
  // Sides from corner 0; the far corner closes the parallelogram.
  const double ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, bx = q[3].x - q[0].x, by = q[3].y - q[0].y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (!(la >= 1 && lb >= 1) || la > kMaxSpan || lb > kMaxSpan) return std::nullopt;
  if (std::abs(q[0].x + ax + bx - q[2].x) > 0.01 || std::abs(q[0].y + ay + by - q[2].y) > 0.01) return std::nullopt;
  if (std::abs(ax * bx + ay * by) > 1e-3 * la * lb) return std::nullopt;
  const float du1 = q[1].u - q[0].u, dv1 = q[1].v - q[0].v, du2 = q[3].u - q[0].u, dv2 = q[3].v - q[0].v;
  if (std::abs(q[0].u + du1 + du2 - q[2].u) > 1e-4f || std::abs(q[0].v + dv1 + dv2 - q[2].v) > 1e-4f) return std::nullopt;
  // Which side u runs along, oriented so u and v grow along them.
  double ux, uy, vx, vy, uLen, vLen;
  float u0, u1, v0, v1;
  if (std::abs(dv1) < 1e-6f && std::abs(du2) < 1e-6f && du1 != 0 && dv2 != 0) {
    ux = ax, uy = ay, uLen = la, vx = bx, vy = by, vLen = lb;
    u0 = std::min(q[0].u, q[1].u), u1 = std::max(q[0].u, q[1].u), v0 = std::min(q[0].v, q[3].v), v1 = std::max(q[0].v, q[3].v);
    if (du1 < 0) ux = -ux, uy = -uy;
    if (dv2 < 0) vx = -vx, vy = -vy;
  } else if (std::abs(du1) < 1e-6f && std::abs(dv2) < 1e-6f && dv1 != 0 && du2 != 0) {
    ux = bx, uy = by, uLen = lb, vx = ax, vy = ay, vLen = la;
    u0 = std::min(q[0].u, q[3].u), u1 = std::max(q[0].u, q[3].u), v0 = std::min(q[0].v, q[1].v), v1 = std::max(q[0].v, q[1].v);
    if (du2 < 0) ux = -ux, uy = -uy;
    if (dv1 < 0) vx = -vx, vy = -vy;
  } else {
    return std::nullopt;
  }
  // Upright means u grows to the right and v downwards (y down): a turn, not a mirror image.
  if (ux * vy - uy * vx <= 0) return std::nullopt;
  if (u0 < -1e-4f || v0 < -1e-4f || u1 > 1.0001f || v1 > 1.0001f) return std::nullopt;
  TurnedCopy r;
  r.color = q[0].color;
  r.centreX = static_cast<float>((q[0].x + q[2].x) * 0.5);
  r.centreY = static_cast<float>((q[0].y + q[2].y) * 0.5);
  r.width = static_cast<float>(uLen);
  r.height = static_cast<float>(vLen);
  r.degrees = std::atan2(uy, ux) * 180.0 / 3.14159265358979323846;
  Texels(u0, u1, texWidth, r.srcX, r.srcWidth);
  Texels(v0, v1, texHeight, r.srcY, r.srcHeight);
  return r;
}

}  // namespace host::raster
