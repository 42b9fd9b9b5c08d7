/*
 * Draws antialiased shapes into RGBA buffers and moves those buffers to and from image files.
 * Polygon fills use one scanline routine that returns coverage for a clipped box, while circles,
 * rings, rounded rectangles and strokes turn a distance in pixels into coverage; both routes end
 * in Image::Blend, which clips and composites one pixel. Erasing uses the same two kinds of
 * coverage but lowers alpha in place. Alpha is straight, not premultiplied, so code that averages
 * pixels has to weight their colours by alpha itself. Pixel (x, y) covers the unit square starting
 * at (x, y), so its centre lies at +0.5.
 */
#include "tools/gen/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace content_tools {

double Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The length is checked before any digit is read, so the indexes used below stay inside the text.
// For "#F6A5B8" the red byte is 15 * 16 + 6 = 246, and alpha stays 255 because there is no fourth
// pair.
Rgba ParseColor(const std::string& text) {
  auto hex = [&](std::size_t i) -> int {
    char c = text[i];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("\"" + text + "\" is not a colour (#RRGGBB or #RRGGBBAA)");
  };
  if (text.size() != 7 && text.size() != 9) {
    throw std::runtime_error("\"" + text + "\" is not a colour (#RRGGBB or #RRGGBBAA)");
  }
  if (text[0] != '#') throw std::runtime_error("\"" + text + "\" is not a colour (#RRGGBB or #RRGGBBAA)");
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(hex(i) * 16 + hex(i + 1)); };
  Rgba c{byte(1), byte(3), byte(5), 255};
  if (text.size() == 9) c.a = byte(7);
  return c;
}

// t is clamped, so a value outside 0..1 gives a or b instead of wrapping a channel. Alpha is mixed
// like the colours: 100 towards 200 at t = 0.25 gives 125.
Rgba Mix(Rgba a, Rgba b, double t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Mixes towards white by f - 1 or towards black by 1 - f and keeps alpha: a channel of 100 becomes
// 193 at f = 1.6 and 80 at f = 0.8. From f = 2 up the result is plain white.
Rgba Shade(Rgba c, double f) {
  if (f >= 1) return Mix(c, Rgba{255, 255, 255, c.a}, f - 1);
  return Mix(c, Rgba{0, 0, 0, c.a}, 1 - f);
}

Rgba WithAlpha(Rgba c, std::uint8_t a) {
  c.a = a;
  return c;
}

Image::Image(int width, int height, Rgba fill) : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height * 4) {
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = fill.r, px_[i + 1] = fill.g, px_[i + 2] = fill.b, px_[i + 3] = fill.a;
  }
}

// There is no bounds check here or in Set: the caller keeps x and y inside the image. Blend is the
// one that clips.
Rgba Image::At(int x, int y) const {
  const std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba c) {
  std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

// Pixels outside the image are ignored, so shapes may hang over an edge. Coverage above 1 counts
// as 1.
void Image::Blend(int x, int y, Rgba c, double coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
  double sa = c.a / 255.0 * std::min(coverage, 1.0);
  if (sa <= 0) return;
  std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
  // Either the source hides the target or the target has no visible colour to mix in, so the
  // source colour is stored as it is. An sa of 0.999 still rounds to alpha 255.
  if (sa >= 0.999 || p[3] == 0) {
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
    p[3] = static_cast<std::uint8_t>(sa * 255 + 0.5);
    return;
  }
  // An opaque target stays opaque, so the colours need no division and alpha is left alone: 200 at
  // half strength over 100 gives 150.
  if (p[3] == 255) {
    auto ch = [&](std::uint8_t s, std::uint8_t d) { return static_cast<std::uint8_t>(d + (s - d) * sa + 0.5); };
    p[0] = ch(c.r, p[0]), p[1] = ch(c.g, p[1]), p[2] = ch(c.b, p[2]);
    return;
  }
  // General source-over with straight alpha. With sa = da = 0.5, oa is 0.75; a channel of 200 over
  // 100 becomes (100 + 25) / 0.75, about 167, and alpha becomes 191. Dividing by oa takes the
  // alpha weight out of the colour again.
  double da = p[3] / 255.0;
  double oa = sa + da * (1 - sa);
  auto ch = [&](std::uint8_t s, std::uint8_t d) {
    return static_cast<std::uint8_t>((s * sa + d * da * (1 - sa)) / oa + 0.5);
  };
  p[0] = ch(c.r, p[0]), p[1] = ch(c.g, p[1]), p[2] = ch(c.b, p[2]);
  p[3] = static_cast<std::uint8_t>(oa * 255 + 0.5);
}

void Image::Draw(const Image& src, int x, int y) {
  for (int j = 0; j < src.h_; ++j) {
    for (int i = 0; i < src.w_; ++i) {
      Rgba c = src.At(i, j);
      Blend(x + i, y + j, c, 1.0);
    }
  }
}

// The result has the requested size even where the rectangle leaves this image; those pixels stay
// transparent.
Image Image::Crop(int x, int y, int width, int height) const {
  Image out(width, height);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      int sx = x + i, sy = y + j;
      if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_) out.Set(i, j, At(sx, sy));
    }
  }
  return out;
}

// f must be at least 1. A remainder is dropped: 10 columns reduced by 4 give 2, and the last two
// source columns are not read.
Image Image::Downscale(int f) const {
  Image out(w_ / f, h_ / f);
  for (int j = 0; j < out.h_; ++j) {
    for (int i = 0; i < out.w_; ++i) {
      // Premultiplied average, so transparent pixels do not darken edges.
      double r = 0, g = 0, b = 0, a = 0;
      for (int v = 0; v < f; ++v) {
        for (int u = 0; u < f; ++u) {
          Rgba c = At(i * f + u, j * f + v);
          double ca = c.a / 255.0;
          r += c.r * ca, g += c.g * ca, b += c.b * ca, a += ca;
        }
      }
      // A wholly transparent block keeps the zero pixel it was created with, which also avoids
      // dividing by zero below.
      if (a <= 0) continue;
      auto q = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
      // Colour is divided by the summed alpha, alpha by the number of samples. One opaque red
      // pixel among three clear ones at f = 2 stays 255 red with alpha 64.
      out.Set(i, j, {q(r / a), q(g / a), q(b / a), q(a / (f * f) * 255)});
    }
  }
  return out;
}

namespace {

// Coverage over the box [bx0, bx1) x [by0, by1) of the image, row-major within the box.
std::vector<float> CoverageBox(const std::vector<std::vector<Vec2>>& rings, int bx0, int by0, int bx1, int by1) {
  int bw = std::max(0, bx1 - bx0), bh = std::max(0, by1 - by0);
  std::vector<float> cov(static_cast<std::size_t>(bw) * bh, 0.0f);
  constexpr int kSub = 4;
  std::vector<double> xs;
  for (int y = by0; y < by1; ++y) {
    float* row = &cov[static_cast<std::size_t>(y - by0) * bw];
    for (int s = 0; s < kSub; ++s) {
      // Four sample lines cross each pixel row, at 0.125, 0.375, 0.625 and 0.875 below its top.
      double sy = y + (s + 0.5) / kSub;
      xs.clear();
      for (const auto& r : rings) {
        for (std::size_t i = 0; i < r.size(); ++i) {
          Vec2 a = r[i], b = r[(i + 1) % r.size()];
          // An edge counts when exactly one end is at or above the line. This skips horizontal
          // edges, so the division below is by a non-zero height, and a vertex shared by two edges
          // is not counted twice as the outline passes through it. A closed ring thus gives an
          // even number of crossings.
          if ((a.y <= sy) == (b.y <= sy)) continue;
          xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings taken in pairs are the inside spans of the even-odd rule, so a ring
      // inside another cuts a hole.
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        double xa = std::max<double>(bx0, xs[k]), xb = std::min<double>(bx1, xs[k + 1]);
        if (xb <= xa) continue;
        // xb may equal bx1, whose pixel is outside the box, hence the cap at bx1 - 1.
        int ia = static_cast<int>(xa), ib = std::min(bx1 - 1, static_cast<int>(xb));
        for (int x = ia; x <= ib; ++x) {
          double overlap = std::min<double>(x + 1, xb) - std::max<double>(x, xa);
          // Horizontal overlap is exact and each line adds at most a quarter. A span from 2.25 to
          // 4.5 adds 0.1875 to pixel 2, 0.25 to pixel 3 and 0.125 to pixel 4.
          if (overlap > 0) row[x - bx0] += static_cast<float>(overlap / kSub);
        }
      }
    }
  }
  for (float& c : cov) c = std::min(c, 1.0f);
  return cov;
}

// The box is half-open and clamped to the image: x from 2.3 to 5.6 gives columns 2 up to but not
// including 7. A shape wholly off one side gives an empty range there, so callers' loops do
// nothing.
void BoundsOf(const std::vector<std::vector<Vec2>>& rings, int w, int h, int* x0, int* y0, int* x1, int* y1) {
  double a = 1e30, b = 1e30, c = -1e30, d = -1e30;
  for (const auto& r : rings) {
    for (Vec2 p : r) a = std::min(a, p.x), b = std::min(b, p.y), c = std::max(c, p.x), d = std::max(d, p.y);
  }
  *x0 = std::clamp(static_cast<int>(std::floor(a)), 0, w);
  *y0 = std::clamp(static_cast<int>(std::floor(b)), 0, h);
  *x1 = std::clamp(static_cast<int>(std::ceil(c)) + 1, 0, w);
  *y1 = std::clamp(static_cast<int>(std::ceil(d)) + 1, 0, h);
}

}  // namespace

// Coverage is worked out for the clipped bounding box and copied row by row into a full-size array
// that is zero elsewhere.
std::vector<float> PolygonCoverage(int width, int height, const std::vector<std::vector<Vec2>>& rings) {
  int x0, y0, x1, y1;
  BoundsOf(rings, width, height, &x0, &y0, &x1, &y1);
  std::vector<float> box = CoverageBox(rings, x0, y0, x1, y1);
  std::vector<float> cov(static_cast<std::size_t>(width) * height, 0.0f);
  for (int y = y0; y < y1; ++y) {
    std::copy_n(&box[static_cast<std::size_t>(y - y0) * (x1 - x0)], x1 - x0, &cov[static_cast<std::size_t>(y) * width + x0]);
  }
  return cov;
}

// All rings are covered together and each pixel is blended once, so holes work and a translucent
// colour does not build up where rings meet.
void FillPolygons(Image& img, const std::vector<std::vector<Vec2>>& rings, Rgba color) {
  int x0, y0, x1, y1;
  BoundsOf(rings, img.width(), img.height(), &x0, &y0, &x1, &y1);
  std::vector<float> cov = CoverageBox(rings, x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) img.Blend(x, y, color, cov[static_cast<std::size_t>(y - y0) * (x1 - x0) + (x - x0)]);
  }
}

void FillPolygon(Image& img, const std::vector<Vec2>& pts, Rgba color) { FillPolygons(img, {pts}, color); }

// Projects p on the line and clamps the share to the ends. For a = (0, 0), b = (10, 0), p = (4, 3)
// the share is 0.4 and the distance 3. A zero-length segment is measured as the point a.
double SegmentDistance(Vec2 p, Vec2 a, Vec2 b, double* t) {
  Vec2 ab = b - a;
  double len2 = ab.x * ab.x + ab.y * ab.y;
  double u = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0) : 0.0;
  if (t) *t = u;
  return Length(p - (a + ab * u));
}

// An empty list returns the default distance of 1e30. For points (0, 0), (10, 0), (10, 10) and p =
// (12, 4) the second segment wins: distance 2, arc 10 + 4 = 14.
Nearest NearestOnPolyline(const std::vector<Vec2>& pts, Vec2 p) {
  Nearest n;
  double run = 0;
  if (pts.size() == 1) return {Length(p - pts[0]), 0};
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    double t = 0;
    double d = SegmentDistance(p, pts[i], pts[i + 1], &t);
    double seg = Length(pts[i + 1] - pts[i]);
    // Ties go to the later segment, so a point at a joint takes the arc length it is reached by.
    if (d <= n.distance + 1e-9) n = {d, run + t * seg};
    run += seg;
  }
  return n;
}

double PolylineLength(const std::vector<Vec2>& pts) {
  double s = 0;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) s += Length(pts[i + 1] - pts[i]);
  return s;
}

// Counts the edges crossed by a ray going right from p; an odd count means inside. The first test
// demands ends on different sides of p.y, so the division after it is not by zero. An empty
// polygon contains nothing.
bool PointInPolygon(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
      in = !in;
    }
  }
  return in;
}

// Builds a field of distances to the nearest segment first and paints afterwards. Blending segment
// by segment would darken the joints of a translucent line.
void StrokePolyline(Image& img, const std::vector<Vec2>& pts, double width, Rgba color) {
  if (pts.empty()) return;
  double r = width / 2;
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (Vec2 p : pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  // The margin of 2 leaves room for the half-pixel soft edge and for the cast, which truncates.
  int ix0 = std::max(0, static_cast<int>(x0 - r - 2)), iy0 = std::max(0, static_cast<int>(y0 - r - 2));
  int ix1 = std::min(img.width() - 1, static_cast<int>(x1 + r + 2));
  int iy1 = std::min(img.height() - 1, static_cast<int>(y1 + r + 2));
  if (ix1 < ix0 || iy1 < iy0) return;
  int bw = ix1 - ix0 + 1, bh = iy1 - iy0 + 1;
  std::vector<double> dist(static_cast<std::size_t>(bw) * bh, 1e30);
  auto segment = [&](Vec2 a, Vec2 b) {
    int sx0 = std::max(ix0, static_cast<int>(std::min(a.x, b.x) - r - 2));
    int sx1 = std::min(ix1, static_cast<int>(std::max(a.x, b.x) + r + 2));
    int sy0 = std::max(iy0, static_cast<int>(std::min(a.y, b.y) - r - 2));
    int sy1 = std::min(iy1, static_cast<int>(std::max(a.y, b.y) + r + 2));
    for (int y = sy0; y <= sy1; ++y) {
      for (int x = sx0; x <= sx1; ++x) {
        double d = SegmentDistance({x + 0.5, y + 0.5}, a, b, nullptr);
        double& slot = dist[static_cast<std::size_t>(y - iy0) * bw + (x - ix0)];
        slot = std::min(slot, d);
      }
    }
  };
  // A single point becomes a zero-length segment, which draws a round dot.
  if (pts.size() == 1) segment(pts[0], pts[0]);
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) segment(pts[i], pts[i + 1]);
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      double d = dist[static_cast<std::size_t>(y - iy0) * bw + (x - ix0)];
      // Coverage falls from 1 to 0 over one pixel centred on the edge: at width 4, distance 1.5
      // gives 1, distance 2 gives 0.5 and 2.5 gives 0.
      img.Blend(x, y, color, std::clamp(r - d + 0.5, 0.0, 1.0));
    }
  }
}

// The box must enclose the shape, since pixels more than about one beyond it are not visited. sdf
// gets pixel centres in image coordinates and must answer in pixels, or the one-pixel soft edge
// changes width.
void FillSdf(Image& img, double x0, double y0, double x1, double y1, const std::function<double(double, double)>& sdf,
             Rgba color) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  int ix1 = std::min(img.width() - 1, static_cast<int>(std::ceil(x1)) + 1);
  int iy1 = std::min(img.height() - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) img.Blend(x, y, color, std::clamp(0.5 - sdf(x + 0.5, y + 0.5), 0.0, 1.0));
  }
}

void FillCircle(Image& img, Vec2 c, double r, Rgba color) {
  FillSdf(img, c.x - r, c.y - r, c.x + r, c.y + r, [&](double x, double y) { return Length(Vec2{x, y} - c) - r; }, color);
}

// r is the middle of the band: r = 20 with width 4 paints from 18 to 22.
void FillRing(Image& img, Vec2 c, double r, double width, Rgba color) {
  FillSdf(img, c.x - r - width, c.y - r - width, c.x + r + width, c.y + r + width,
          [&](double x, double y) { return std::abs(Length(Vec2{x, y} - c) - r) - width / 2; }, color);
}

// hx and hy are the half sizes left after taking off the radius. The first term rounds the
// corners, the second gives negative depth inside; a radius of 0 makes a plain rectangle.
void FillRoundRect(Image& img, double x, double y, double w, double h, double radius, Rgba color) {
  double cx = x + w / 2, cy = y + h / 2, hx = w / 2 - radius, hy = h / 2 - radius;
  FillSdf(img, x, y, x + w, y + h, [&](double px, double py) {
    double qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
    double out = Length({std::max(qx, 0.0), std::max(qy, 0.0)});
    return out + std::min(std::max(qx, qy), 0.0) - radius;
  }, color);
}

void FillVertical(Image& img, Rgba top, Rgba bottom) {
  for (int y = 0; y < img.height(); ++y) {
    // An image one row high takes the top colour, which avoids dividing by zero.
    Rgba c = Mix(top, bottom, img.height() > 1 ? static_cast<double>(y) / (img.height() - 1) : 0);
    for (int x = 0; x < img.width(); ++x) img.Blend(x, y, c, 1.0);
  }
}

namespace {

// The surface borrows the image's pixels, so the image must outlive it, and freeing the surface
// leaves them in place.
SDL_Surface* Surface(const Image& img) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.pixels().data()), img.width(), img.height(), 32,
                                            img.width() * 4, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

namespace {

// A PNG written directly with zlib: RGBA, each row "Sub"-filtered, fast compression. The build
// writes hundreds of these, and SDL_image's encoder spends most of its time compressing harder.
void WritePng(const Image& img, const std::string& path, const std::string* text) {
  const int w = img.width(), h = img.height();
  // One extra byte per row holds the PNG filter type.
  const std::size_t stride = static_cast<std::size_t>(w) * 4 + 1;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(h) * stride);
  const std::uint8_t* px = img.pixels().data();
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = &raw[static_cast<std::size_t>(y) * stride];
    const std::uint8_t* src = px + static_cast<std::size_t>(y) * w * 4;
    row[0] = 1;
    // Sub stores the difference from the same channel one pixel to the left, modulo 256: 10 after
    // 12 is stored as 254. The first pixel has no left neighbour and is stored as it is.
    for (int i = 0; i < w * 4; ++i) row[1 + i] = static_cast<std::uint8_t>(src[i] - (i >= 4 ? src[i - 4] : 0));
  }
  // compress2 reads packedSize as the room available and overwrites it with the size used, hence
  // the resize afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 3) != Z_OK) {
    throw std::runtime_error("cannot compress " + path);
  }
  packed.resize(packedSize);
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Length and checksum are big-endian. The length counts the data alone, while the checksum also
  // covers the four type bytes.
  auto chunk = [&](const char* type, const std::uint8_t* data, std::size_t len) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(len >> (8 * i)));
    std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (len > 0) out.insert(out.end(), data, data + len);
    auto crc = static_cast<std::uint32_t>(crc32(0, &out[at], static_cast<uInt>(len + 4)));
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  };
  auto be = [](int v, int shift) { return static_cast<std::uint8_t>(static_cast<unsigned>(v) >> shift); };
  // The trailing values mean 8 bits per channel, colour type 6 (RGB with alpha), and standard
  // compression and filtering without interlace.
  std::uint8_t ihdr[13] = {be(w, 24), be(w, 16), be(w, 8), be(w, 0), be(h, 24), be(h, 16), be(h, 8), be(h, 0), 8, 6, 0, 0, 0};
  chunk("IHDR", ihdr, sizeof ihdr);
  if (text != nullptr) chunk("tEXt", reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
  chunk("IDAT", packed.data(), packed.size());
  chunk("IEND", nullptr, 0);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // A failed open also ends here, because the stream stays in its failed state.
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void SavePng(const Image& img, const std::string& path) { WritePng(img, path, nullptr); }

void SaveSlicedPng(const Image& img, const std::string& path, const int border[4]) {
  std::string text = "dg.border";
  // A tEXt chunk separates keyword and text with a zero byte. It is appended on its own because a
  // zero inside the literal would end the string there.
  text.push_back('\0');
  text += std::to_string(border[0]) + " " + std::to_string(border[1]) + " " + std::to_string(border[2]) + " " +
          std::to_string(border[3]);
  WritePng(img, path, &text);
}

void SaveJpg(const Image& img, const std::string& path) {
  SDL_Surface* s = Surface(img);
  if (s == nullptr || IMG_SaveJPG(s, path.c_str(), 90) != 0) {
    if (s) SDL_FreeSurface(s);
    throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
  }
  SDL_FreeSurface(s);
}

Image LoadPng(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (s == nullptr) throw std::runtime_error("cannot read " + path + ": " + SDL_GetError());
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (c == nullptr) throw std::runtime_error("cannot convert " + path + ": " + SDL_GetError());
  Image img(c->w, c->h);
  for (int y = 0; y < c->h; ++y) {
    // pitch may be larger than the width times 4, so rows are copied one at a time.
    const auto* row = static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::size_t>(y) * c->pitch;
    std::copy(row, row + c->w * 4, img.pixels().begin() + static_cast<std::ptrdiff_t>(y) * c->w * 4);
  }
  SDL_FreeSurface(c);
  return img;
}

}  // namespace content_tools

namespace content_tools {

// Walks the box as FillSdf does, but scales alpha by the share left uncovered and keeps the
// colour: alpha 200 under coverage 0.25 becomes 150.
void EraseSdf(Image& img, double x0, double y0, double x1, double y1, const std::function<double(double, double)>& sdf) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  int ix1 = std::min(img.width() - 1, static_cast<int>(std::ceil(x1)) + 1);
  int iy1 = std::min(img.height() - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      double cov = std::clamp(0.5 - sdf(x + 0.5, y + 0.5), 0.0, 1.0);
      if (cov <= 0) continue;
      Rgba c = img.At(x, y);
      c.a = static_cast<std::uint8_t>(std::lround(c.a * (1 - cov)));
      img.Set(x, y, c);
    }
  }
}

void ErasePolygon(Image& img, const std::vector<Vec2>& pts) {
  int x0, y0, x1, y1;
  BoundsOf({pts}, img.width(), img.height(), &x0, &y0, &x1, &y1);
  std::vector<float> cov = CoverageBox({pts}, x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float k = cov[static_cast<std::size_t>(y - y0) * (x1 - x0) + (x - x0)];
      if (k <= 0) continue;
      Rgba c = img.At(x, y);
      c.a = static_cast<std::uint8_t>(std::lround(c.a * (1 - k)));
      img.Set(x, y, c);
    }
  }
}

}  // namespace content_tools
