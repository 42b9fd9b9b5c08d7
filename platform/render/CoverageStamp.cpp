#include "platform/render/CoverageStamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DRAWGAME_WIDE_RIM 1
#endif

namespace host {

namespace {

using Point = CoverageStamper::Point;

#if defined(DRAWGAME_WIDE_RIM)
// Whether rims sample eight lanes of float at once, with an exact floor and byte inserts: on a
// processor with AVX2 (and so SSE4.1), unless turned off.
bool& WideRimFlag() {
  static bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#endif

// Sample points are worked out in float; the outlines keep this much room in texels, far more
// than the rounding of a sample ever moves it.
constexpr double kRoom = 0.01;
// An inner outline is thinned to at most this many corners, so that its sides are long enough to
// be moved in; more corners leave less of the full middle to sample.
constexpr std::size_t kInnerCorners = 16;
// An outer outline has at most this many sides.
constexpr std::size_t kOuterSides = 16;

double Cross(const Point& o, const Point& a, const Point& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Counter-clockwise convex hull (monotone chain), without collinear points.
std::vector<Point> Hull(std::vector<Point> p) {
  std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }), p.end());
  if (p.size() < 3) return p;
  std::vector<Point> h(2 * p.size());
  std::size_t k = 0;
  for (const Point& q : p) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], q) <= 0) --k;
    h[k++] = q;
  }
  for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

// A counter-clockwise convex polygon with every side moved out by `grow` plus `byBox` times the
// reach of a unit box along the side's normal (negative: in). Empty when a side would vanish.
std::vector<Point> Offset(const std::vector<Point>& poly, double grow, double byBox) {
  const std::size_t n = poly.size();
  struct Line {
    double nx, ny, c;
  };
  std::vector<Line> lines;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& a = poly[i];
    const Point& b = poly[(i + 1) % n];
    const double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
    const double nx = ey / len, ny = -ex / len;
    lines.push_back({nx, ny, nx * a.x + ny * a.y + grow + byBox * (std::abs(nx) + std::abs(ny))});
  }
  std::vector<Point> out;
  for (std::size_t i = 0; i < n; ++i) {
    const Line& l = lines[(i + n - 1) % n];
    const Line& m = lines[i];
    const double det = l.nx * m.ny - l.ny * m.nx;
    if (std::abs(det) < 1e-12) return {};
    out.push_back({(l.c * m.ny - l.ny * m.c) / det, (l.nx * m.c - l.c * m.nx) / det});
  }
  // Moving sides in can turn a short one inside out: the result must still be convex the same way.
  for (std::size_t i = 0; i < n; ++i) {
    if (Cross(out[i], out[(i + 1) % n], out[(i + 2) % n]) <= 0) return {};
  }
  return out;
}

// Up to `most` of a convex polygon's corners, evenly spread: their polygon lies inside it.
std::vector<Point> Thin(const std::vector<Point>& poly, std::size_t most) {
  if (poly.size() <= most) return poly;
  std::vector<Point> out;
  for (std::size_t k = 0; k < most; ++k) out.push_back(poly[k * poly.size() / most]);
  return out;
}

// A convex polygon of at most `most` sides around a counter-clockwise convex one, each side `room`
// beyond it: its support lines in evenly spread directions. A circle of radius r gains at most
// r (1 / cos(pi / most) - 1), while every stamp row walks fewer sides.
std::vector<Point> Circumscribe(const std::vector<Point>& poly, std::size_t most, double room) {
  if (poly.size() <= most) return Offset(poly, room, 0.0);
  struct Line {
    double nx, ny, c;
  };
  std::vector<Line> lines;
  for (std::size_t k = 0; k < most; ++k) {
    const double t = 2.0 * 3.14159265358979323846 * static_cast<double>(k) / static_cast<double>(most);
    const double nx = std::cos(t), ny = std::sin(t);
    double c = -1e300;
    for (const Point& p : poly) c = std::max(c, nx * p.x + ny * p.y);
    lines.push_back({nx, ny, c + room});
  }
  std::vector<Point> out;
  for (std::size_t i = 0; i < most; ++i) {
    const Line& l = lines[(i + most - 1) % most];
    const Line& m = lines[i];
    const double det = l.nx * m.ny - l.ny * m.nx;
    out.push_back({(l.c * m.ny - l.ny * m.c) / det, (l.nx * m.c - l.c * m.nx) / det});
  }
  return out;
}

// floor and ceil of x as ints for |x| <= 1e9, without converting back to compare: x is moved to
// positive numbers, where truncation is floor. That costs the low bits below 2^-21, far inside an
// outline's room. (Without SSE4.1 std::floor is a call, and converting back chains each row's
// work to the row before.)
inline int FloorInt(double x) {
  constexpr double kShift = 2147483648.0;
  return static_cast<int>(static_cast<std::int64_t>(x + kShift) - static_cast<std::int64_t>(kShift));
}
inline int CeilInt(double x) { return -FloorInt(-x); }

// Rows of an outline side written at once, whatever its length: a side of a stamp's outline
// crosses about ten rows, and a loop that runs as far as each side does guesses its end wrong.
constexpr int kSideBurst = 16;

#if defined(DRAWGAME_WIDE_RIM)
// A side's burst of rows in four lanes: end[r] = base + (trunc(u) ^ flip) with
// u = u0 + (step + r) uSlope held to [uLow, uHigh], for r = 0 .. kSideBurst-1.
__attribute__((target("avx2"))) void BurstWide(int* end, double u0, double uSlope, double step, double uLow,
                                               double uHigh, int base, int flip) {
  const __m256d vu0 = _mm256_set1_pd(u0), vslope = _mm256_set1_pd(uSlope), four = _mm256_set1_pd(4.0);
  const __m256d vlow = _mm256_set1_pd(uLow), vhigh = _mm256_set1_pd(uHigh);
  const __m128i vbase = _mm_set1_epi32(base), vflip = _mm_set1_epi32(flip);
  __m256d at = _mm256_add_pd(_mm256_set1_pd(step), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
  for (int r = 0; r < kSideBurst; r += 4, at = _mm256_add_pd(at, four)) {
    const __m256d u = _mm256_max_pd(_mm256_min_pd(_mm256_add_pd(vu0, _mm256_mul_pd(at, vslope)), vhigh), vlow);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end + r),
                     _mm_add_epi32(_mm_xor_si128(_mm256_cvttpd_epi32(u), vflip), vbase));
  }
}
#endif

// For each row y = 0 .. rows-1, the pixels [lo, hi) of columns 0 .. cols-1 a convex polygon
// covers; lo >= hi where it covers nothing. The arrays keep kSideBurst rows past the last, which
// hold nothing of use. From the top corner two chains of sides run down to the bottom one, and
// every row between crosses each chain once: each side, taken down its chain, writes its chain's
// end of the span from its first row for kSideBurst rows or as far as it reaches, and the next
// side writes over what lies past its own rows (a corner's row gets the same end from both of its
// sides, up to rounding far inside the room). The polygon's points lie within +-1e9; an end
// beyond the columns is held two past them, which leaves the same pixels, so that the conversions
// see only small positive numbers, where truncation is floor.
void RowSpans(const std::vector<Point>& poly, int rows, int cols, bool wide, std::vector<int>& lo, std::vector<int>& hi) {
  lo.resize(static_cast<std::size_t>(rows) + kSideBurst);
  hi.resize(static_cast<std::size_t>(rows) + kSideBurst);
  const std::size_t n = poly.size();
  double top = 1e300, bottom = -1e300, area = 0;
  std::size_t topAt = 0, bottomAt = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const Point& a = poly[k];
    const Point& b = poly[k + 1 == n ? 0 : k + 1];
    if (a.y < top) top = a.y, topAt = k;
    if (a.y > bottom) bottom = a.y, bottomAt = k;
    area += a.x * b.y - b.x * a.y;
  }
  const int first = std::max(0, CeilInt(top)), last = std::min(rows - 1, FloorInt(bottom));
  // Rows the polygon misses get empty spans.
  auto empty = [&](int from, int to) {
    std::fill(lo.begin() + from, lo.begin() + to, std::numeric_limits<int>::max());
    std::fill(hi.begin() + from, hi.begin() + to, std::numeric_limits<int>::min());
  };
  if (first > last || topAt == bottomAt) {
    empty(0, rows);
    return;
  }
  const double held = cols + 2.0, shift = cols + 4.0;
  // A side from a down to b (a.y <= b.y) bounding the span on the left or the right.
  auto side = [&](Point a, Point b, bool left) {
    if (a.y == b.y) return;  // its row, if any, takes both ends from the sides either side
    int* end = left ? lo.data() : hi.data();
    // A side below the last row still writes its burst, into the rows past it, which are emptied
    // after.
    const int from = std::min(last + 1, std::max(first, CeilInt(a.y)));
    const int to = std::min(last, FloorInt(b.y));
    const double slope = (b.x - a.x) / (b.y - a.y);
    const double x0 = a.x + (from - a.y) * slope;
    // Left: the first column at or right of x, shift - floor(shift - x); right: one past the last
    // column at or left of x, floor(x + 2) - 1. Either floors u = sign x + add, which runs along
    // the side from u0 by uSlope a row, and is base + (t ^ flip) - flip for the truncation t,
    // flip being all ones on the left (so -t) and zero on the right.
    const double sign = left ? -1.0 : 1.0, add = left ? shift : 2.0;
    const double u0 = sign * x0 + add, uSlope = sign * slope;
    const double uLow = left ? shift - held : 0.0, uHigh = left ? shift + 2.0 : held + 2.0;
    const int flip = left ? -1 : 0, base = (left ? static_cast<int>(shift) : -1) - flip;
    for (int y = from; y <= to || y == from; y += kSideBurst) {
#if defined(DRAWGAME_WIDE_RIM)
      if (wide) {
        BurstWide(end + y, u0, uSlope, y - from, uLow, uHigh, base, flip);
        continue;
      }
#else
      (void)wide;
#endif
#if defined(__SSE2__) && defined(__x86_64__)
      // Two rows at once. A NaN is held to the far end.
      const __m128d vu0 = _mm_set1_pd(u0), vslope = _mm_set1_pd(uSlope), two = _mm_set1_pd(2.0);
      const __m128d vlow = _mm_set1_pd(uLow), vhigh = _mm_set1_pd(uHigh);
      const __m128i vbase = _mm_set1_epi32(base), vflip = _mm_set1_epi32(flip);
      __m128d step = _mm_setr_pd(y - from, y - from + 1.0);
      for (int r = 0; r < kSideBurst; r += 2, step = _mm_add_pd(step, two)) {
        const __m128d u = _mm_max_pd(_mm_min_pd(_mm_add_pd(vu0, _mm_mul_pd(step, vslope)), vhigh), vlow);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(end + y + r),
                         _mm_add_epi32(_mm_xor_si128(_mm_cvttpd_epi32(u), vflip), vbase));
      }
#else
      for (int r = 0; r < kSideBurst; ++r) {
        double u = u0 + (y + r - from) * uSlope;
        u = u < uHigh ? u : uHigh;
        u = u > uLow ? u : uLow;
        end[y + r] = base + (static_cast<int>(u) ^ flip);
      }
#endif
    }
  };
  // With rows running down, the chain that runs forward from the top bounds the span on the left
  // when the corners turn that way.
  const bool forwardIsLeft = area < 0;
  for (std::size_t k = topAt; k != bottomAt;) {
    const std::size_t next = k + 1 == n ? 0 : k + 1;
    side(poly[k], poly[next], forwardIsLeft);
    k = next;
  }
  for (std::size_t k = topAt; k != bottomAt;) {
    const std::size_t next = k == 0 ? n - 1 : k - 1;
    side(poly[k], poly[next], !forwardIsLeft);
    k = next;
  }
  empty(0, first);
  empty(last + 1, rows);
}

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

// Whether the eight bytes at `d` are all 255.
inline bool Full8(const std::uint8_t* d) {
  std::uint64_t w;
  std::memcpy(&w, d, 8);
  return w == ~std::uint64_t{0};
}

// Sets the n bytes at d to 255: a core row is some tens of bytes, which a few overlapping stores
// cover without a call (a call would also give up the row loop's registers).
__attribute__((always_inline)) inline void Fill255(std::uint8_t* d, int n) {
#if defined(__SSE2__) && defined(__x86_64__)
  if (n >= 16 && n <= 64) {
    const __m128i ones = _mm_set1_epi8(-1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), ones);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), ones);
    if (n > 32) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), ones);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 32), ones);
    }
    return;
  }
#endif
  std::memset(d, 255, static_cast<std::size_t>(n));
}

// Full coverage over [from, to): only what is not full yet is written, so a stroke over paint
// already there changes nothing downstream.
__attribute__((always_inline)) inline void FillRow(std::uint8_t* d, int from, int to, Changed& changed) {
  if (from >= to) return;
  // New ground: neither end is full, so there is nothing to pass over.
  if (d[from] != 255 && d[to - 1] != 255) {
    Fill255(d + from, to - from);
    changed.Add(from, to);
    return;
  }
#if defined(__SSE2__) && defined(__x86_64__)
  // Sixteen bytes a step from either end; the first byte not full is found in the step's mask,
  // not byte by byte.
  const __m128i ones = _mm_set1_epi8(-1);
  auto notFull16 = [&](const std::uint8_t* p) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), ones))) ^
           0xFFFFu;
  };
  for (; to - from >= 16; from += 16) {
    if (const unsigned m = notFull16(d + from)) {
      from += __builtin_ctz(m);
      break;
    }
  }
  for (; to - from >= 16; to -= 16) {
    if (const unsigned m = notFull16(d + to - 16)) {
      to -= 15 - (31 - __builtin_clz(m));
      break;
    }
  }
#endif
  while (to - from >= 8 && Full8(d + from)) from += 8;
  while (from < to && d[from] == 255) ++from;
  while (to - from >= 8 && Full8(d + to - 8)) to -= 8;
  while (to > from && d[to - 1] == 255) --to;
  if (from >= to) return;
  Fill255(d + from, to - from);
  changed.Add(from, to);
}

// Alpha over a constant over [from, to): d + a (255 - d) / 255, rounded.
inline void BlendConstant(std::uint8_t* d, unsigned a, int from, int to, Changed& changed) {
  int lo = to, hi = from;
  for (int i = from; i < to; ++i) {
    const unsigned dv = d[i];
    const auto v = static_cast<std::uint8_t>(dv + (a * (255u - dv) + 127u) / 255u);
    if (v == dv) continue;
    d[i] = v;
    lo = std::min(lo, i);
    hi = i + 1;
  }
  changed.Add(lo, hi);
}

// One stamp row's sampling of the rim: pixel i samples the source at
// su = ((colCos[i] - rowSin) + 1/2) sw, sv = ((colSin[i] + rowCos) + 1/2) sh, takes the texel
// under it (nothing outside the source), scales it by the strength and blends it over the target.
// The source is kept with a ring of empty texels around it, so a sample held to just outside
// reads nothing and needs no test of its own. The vector form does the same float operations in
// the same order, so it leaves the same bits.
struct Rim {
  const float* colCos;
  const float* colSin;
  float rowSin, rowCos;
  float fsw, fsh;
  const std::uint8_t* ringed;  // (sw + 2) x (sh + 2) texels, the source one texel in
  int pitch;                   // sw + 2
  unsigned full;
  const std::uint8_t* dstEnd;  // eight (wide: sixteen) bytes are read and written at once only before this
  bool floatIndex;             // texel indices are exact in float
  bool wide = false;           // the wide sampler serves this stamp
#if defined(__SSE2__) && defined(__x86_64__)
  // The row's and the stamp's terms in every lane, made once rather than for every eight pixels.
  __m128 vRowSin{}, vRowCos{}, vW{}, vH{}, vPitch{}, vFirst{};

  void Start() {
#if defined(DRAWGAME_WIDE_RIM)
    wide = floatIndex && WideRimFlag();
#endif
    vW = _mm_set1_ps(fsw), vH = _mm_set1_ps(fsh), vPitch = _mm_set1_ps(static_cast<float>(pitch));
    vFirst = _mm_set1_ps(static_cast<float>(pitch + 1));
  }
  void SetRow(float sinTerm, float cosTerm) {
    rowSin = sinTerm, rowCos = cosTerm;
    vRowSin = _mm_set1_ps(sinTerm), vRowCos = _mm_set1_ps(cosTerm);
  }
#else
  void Start() {}
  void SetRow(float sinTerm, float cosTerm) { rowSin = sinTerm, rowCos = cosTerm; }
#endif

  // The whole texel a coordinate falls in, held to the ring either side of [0, size).
  static inline int Held(float s, float size) {
    const float c = std::min(size, std::max(-1.0f, s));
    const int t = static_cast<int>(c);
    return t - (static_cast<float>(t) > c);
  }

  inline void One(std::uint8_t* drow, int i, int& clo, int& chi) const {
    const float su = ((colCos[i] - rowSin) + 0.5f) * fsw;
    const float sv = ((colSin[i] + rowCos) + 0.5f) * fsh;
    unsigned a = ringed[static_cast<std::size_t>(Held(sv, fsh) + 1) * pitch + (Held(su, fsw) + 1)];
    if (full != 255) a = a * full / 255;
    const unsigned dv = drow[i];
    const unsigned v = dv + (a * (255u - dv) + 127u) / 255u;
    drow[i] = static_cast<std::uint8_t>(v);
    const bool moved = v != dv;
    clo = moved && i < clo ? i : clo;
    chi = moved ? i + 1 : chi;
  }

  // Both rim spans of a row, [lo, flo) and [fhi, hi).
  void Sides(std::uint8_t* drow, int lo, int flo, int fhi, int hi, int& clo, int& chi) const {
    Sample(drow, lo, flo, clo, chi);
    Sample(drow, fhi, hi, clo, chi);
  }

  void Sample(std::uint8_t* drow, int from, int to, int& clo, int& chi) const {
    for (int i = from; i < to;) {
      if (to - i >= 8 && Full8(drow + i)) {
        i += 8;
        continue;
      }
#if defined(__SSE2__) && defined(__x86_64__)
      if (floatIndex && drow + i + 8 <= dstEnd) {
        const int n = std::min(8, to - i);
        if (n <= 4) {
          Eight<true>(drow, i, n, clo, chi);  // a short tail: half the sampling
        } else {
          Eight<false>(drow, i, n, clo, chi);
        }
        i += 8;
        continue;
      }
#endif
      for (const int end = std::min(to, i + 8); i < end; ++i) One(drow, i, clo, chi);
    }
  }

#if defined(__SSE2__) && defined(__x86_64__)
  // y / 255 for y < 65535, in each 16-bit lane.
  static inline __m128i Div255(__m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(y, _mm_set1_epi16(1)), _mm_srli_epi16(y, 8)), 8);
  }

  // `Held` in four lanes, as a float.
  static inline __m128 HeldFour(__m128 s, __m128 size) {
    const __m128 c = _mm_min_ps(size, _mm_max_ps(_mm_set1_ps(-1.0f), s));
    const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(c));
    return _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, c), _mm_set1_ps(1.0f)));
  }

  // Indices into the ringed source of four pixels from column i.
  inline __m128i Four(int i) const {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 su = _mm_mul_ps(_mm_add_ps(_mm_sub_ps(_mm_loadu_ps(colCos + i), vRowSin), half), vW);
    const __m128 sv = _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_loadu_ps(colSin + i), vRowCos), half), vH);
    // Whole numbers below 2^24 throughout, so exact.
    const __m128 at = _mm_add_ps(_mm_add_ps(_mm_mul_ps(HeldFour(sv, vH), vPitch), HeldFour(su, vW)), vFirst);
    return _mm_cvttps_epi32(at);
  }

  // Pixels i .. i + n - 1 (n <= 8, or n <= 4 for `kFour`); the eight bytes from i are read and
  // written back.
  template <bool kFour>
  inline void Eight(std::uint8_t* drow, int i, int n, int& clo, int& chi) const {
    alignas(16) std::uint32_t idx[8];  // unsigned: an index widens to an address for free
    _mm_store_si128(reinterpret_cast<__m128i*>(idx), Four(i));
    __m128i g = _mm_cvtsi32_si128(ringed[idx[0]]);
    g = _mm_insert_epi16(g, ringed[idx[1]], 1);
    g = _mm_insert_epi16(g, ringed[idx[2]], 2);
    g = _mm_insert_epi16(g, ringed[idx[3]], 3);
    if constexpr (!kFour) {
      _mm_store_si128(reinterpret_cast<__m128i*>(idx + 4), Four(i + 4));
      g = _mm_insert_epi16(g, ringed[idx[4]], 4);
      g = _mm_insert_epi16(g, ringed[idx[5]], 5);
      g = _mm_insert_epi16(g, ringed[idx[6]], 6);
      g = _mm_insert_epi16(g, ringed[idx[7]], 7);
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_cmplt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(static_cast<short>(n)));
    __m128i a = _mm_and_si128(g, lanes);
    if (full != 255) a = Div255(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(full))));
    std::uint8_t* d = drow + i;
    const __m128i dv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), zero);
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(_mm_set1_epi16(255), dv)), _mm_set1_epi16(127));
    const __m128i q = Div255(t);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(_mm_add_epi16(dv, q), zero));
    const unsigned moved = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(q, zero))) & 0xFFFFu;
    // A row's rim is sampled left to right, so the last change seen is the rightmost.
    if (moved != 0) {
      if (i < clo) clo = std::min(clo, i + __builtin_ctz(moved) / 2);
      chi = i + (32 - __builtin_clz(moved)) / 2;
    }
  }
#endif

#if defined(DRAWGAME_WIDE_RIM)

  // The eight pixels' float terms in one register each, for every pixel of a row's rim.
  struct WideTerms {
    __m256 half, low, w, h, rs, rc, vp, first;
  };

  // `Sample` over both rim spans of a row, [lo, flo) and [fhi, hi), with the eight pixels' float
  // terms in one register each. The same float operations in the same order (and an exact floor
  // in place of the truncate-and-mend), so the same bits.
  __attribute__((target("avx2"))) void SampleWide(std::uint8_t* drow, int lo, int flo, int fhi, int hi, int& clo,
                                                  int& chi) const {
    const WideTerms k{_mm256_set1_ps(0.5f),
                      _mm256_set1_ps(-1.0f),
                      _mm256_set1_ps(fsw),
                      _mm256_set1_ps(fsh),
                      _mm256_set1_ps(rowSin),
                      _mm256_set1_ps(rowCos),
                      _mm256_set1_ps(static_cast<float>(pitch)),
                      _mm256_set1_ps(static_cast<float>(pitch + 1))};
    int left = clo, right = chi;
    SpanWide(k, drow, lo, flo, left, right);
    SpanWide(k, drow, fhi, hi, left, right);
    clo = left, chi = right;
  }

  // Indices into the ringed source of eight pixels from column i.
  __attribute__((target("avx2"), always_inline)) inline __m256i EightAt(const WideTerms& k, int i) const {
    const __m256 su = _mm256_mul_ps(_mm256_add_ps(_mm256_sub_ps(_mm256_loadu_ps(colCos + i), k.rs), k.half), k.w);
    const __m256 sv = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(_mm256_loadu_ps(colSin + i), k.rc), k.half), k.h);
    const __m256 tu = _mm256_floor_ps(_mm256_min_ps(k.w, _mm256_max_ps(k.low, su)));
    const __m256 tv = _mm256_floor_ps(_mm256_min_ps(k.h, _mm256_max_ps(k.low, sv)));
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(tv, k.vp), tu), k.first));
  }

  // y / 255 for y < 65535, in each 16-bit lane.
  __attribute__((target("avx2"), always_inline)) static inline __m256i Div255Wide(__m256i y) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(y, _mm256_set1_epi16(1)), _mm256_srli_epi16(y, 8)), 8);
  }

  // Sixteen pixels a step: a rim side of a row is about ten, so mostly one step. Pixels past the
  // span blend nothing and are written back as they were.
  __attribute__((target("avx2"), always_inline)) inline void SpanWide(const WideTerms& k, std::uint8_t* drow, int from,
                                                                      int to, int& left, int& right) const {
    const __m256i ramp = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const std::uint8_t* src = ringed;
    alignas(32) std::uint32_t idx[16];  // unsigned: an index widens to an address for free
    for (int i = from; i < to;) {
      if (to - i >= 8 && Full8(drow + i)) {
        i += 8;
        continue;
      }
      if (drow + i + 16 > dstEnd) {
        for (const int stop = std::min(to, i + 16); i < stop; ++i) One(drow, i, left, right);
        continue;
      }
      const int n = std::min(16, to - i);
      _mm256_store_si256(reinterpret_cast<__m256i*>(idx), EightAt(k, i));
      __m128i g = _mm_cvtsi32_si128(src[idx[0]]);
      g = _mm_insert_epi8(g, src[idx[1]], 1);
      g = _mm_insert_epi8(g, src[idx[2]], 2);
      g = _mm_insert_epi8(g, src[idx[3]], 3);
      if (n > 4) {  // a short tail reads only what it needs
        g = _mm_insert_epi8(g, src[idx[4]], 4);
        g = _mm_insert_epi8(g, src[idx[5]], 5);
        g = _mm_insert_epi8(g, src[idx[6]], 6);
        g = _mm_insert_epi8(g, src[idx[7]], 7);
      }
      if (n > 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(idx + 8), EightAt(k, i + 8));
        g = _mm_insert_epi8(g, src[idx[8]], 8);
        g = _mm_insert_epi8(g, src[idx[9]], 9);
        g = _mm_insert_epi8(g, src[idx[10]], 10);
        g = _mm_insert_epi8(g, src[idx[11]], 11);
        if (n > 12) {
          g = _mm_insert_epi8(g, src[idx[12]], 12);
          g = _mm_insert_epi8(g, src[idx[13]], 13);
          g = _mm_insert_epi8(g, src[idx[14]], 14);
          g = _mm_insert_epi8(g, src[idx[15]], 15);
        }
      }
      __m256i a = _mm256_and_si256(_mm256_cvtepu8_epi16(g), _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<short>(n)), ramp));
      if (full != 255) a = Div255Wide(_mm256_mullo_epi16(a, _mm256_set1_epi16(static_cast<short>(full))));
      std::uint8_t* d = drow + i;
      const __m128i d16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
      __m256i q = a, v = a;  // on new ground the coverage is the alpha
      if (!_mm_testz_si128(d16, d16)) {
        const __m256i dv = _mm256_cvtepu8_epi16(d16);
        const __m256i t =
            _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(255), dv)), _mm256_set1_epi16(127));
        q = Div255Wide(t);
        v = _mm256_add_epi16(dv, q);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                       _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
      const unsigned moved = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(q, _mm256_setzero_si256())));
      // Spans are sampled left to right, so the last change seen is the rightmost.
      if (moved != 0) {
        if (i < left) left = std::min(left, i + __builtin_ctz(moved) / 2);
        right = i + (32 - __builtin_clz(moved)) / 2;
      }
      i += 16;
    }
  }
#endif
};

// What a stamp's rows need: the target, the stamp's place and size on it, its turn and strength,
// and its outlines' spans per row (no inner spans: no full middle).
struct StampRows {
  std::uint8_t* dst;
  int W, H, ox, oy, w, h;
  float fy, invH, cs, sn;
  unsigned full;
  const int *outerLo, *outerHi, *innerLo, *innerHi;
};

// Every row of a stamp: the rim sampled (wide or not), the full middle filled, and the box of what
// changed widened into boxOut (columns [0, 1), rows from the top [2, 3)). Inlined into one function
// for each rim form. The terms are copies held here: a byte written to the target could be any of
// them to the compiler, which would read them all again after every write.
__attribute__((always_inline)) inline void EachRow(const StampRows r, Rim rim, bool wide, int boxOut[4]) {
  int x0 = boxOut[0], x1 = boxOut[1], y0 = boxOut[2], y1 = boxOut[3];
  for (int j = 0; j < r.h; ++j) {
    const int py = r.oy + j;
    if (py < 0 || py >= r.H) continue;
    const float ly = 0.5f - (j + 0.5f - r.fy) * r.invH;
    // Pixels of the row on the target, then those the outer outline lets through. The outline's
    // room covers the rounding of a sample, so the span's pixels are all there are.
    const int lo = std::max(std::max(0, -r.ox), r.outerLo[j]);
    const int hi = std::min(std::min(r.w, r.W - r.ox), r.outerHi[j]);  // exclusive
    if (lo >= hi) continue;
    int flo = hi, fhi = hi;  // the fully covered pixels [flo, fhi)
    if (r.innerLo != nullptr && r.innerLo[j] < r.innerHi[j]) {
      flo = std::clamp(r.innerLo[j], lo, hi);
      fhi = std::clamp(r.innerHi[j], flo, hi);
    }
    std::uint8_t* drow = r.dst + static_cast<std::size_t>(r.H - 1 - py) * r.W + r.ox;
    Changed changed;
    int clo = hi, chi = lo;
    // The rim: each pixel samples and blends, without branches (a rim's pixels alternate between
    // cases no predictor guesses). Eight pixels already fully covered are passed over at once: a
    // stamp growing over its own paint changes only its new ring.
    rim.rowSin = ly * r.sn, rim.rowCos = ly * r.cs;
#if defined(DRAWGAME_WIDE_RIM)
    if (wide) {
      rim.SampleWide(drow, lo, flo, fhi, hi, clo, chi);
    } else {
      rim.SetRow(rim.rowSin, rim.rowCos);
      rim.Sides(drow, lo, flo, fhi, hi, clo, chi);
    }
#else
    (void)wide;
    rim.SetRow(rim.rowSin, rim.rowCos);
    rim.Sides(drow, lo, flo, fhi, hi, clo, chi);
#endif
    if (flo < fhi) {
      if (r.full == 255) {
        FillRow(drow, flo, fhi, changed);
      } else {
        BlendConstant(drow, r.full, flo, fhi, changed);
      }
    }
    changed.Add(clo, chi);
    if (changed.lo >= changed.hi) continue;
    x0 = std::min(x0, r.ox + changed.lo), x1 = std::max(x1, r.ox + changed.hi);
    y0 = std::min(y0, py), y1 = py + 1;  // rows run down
  }
  boxOut[0] = x0, boxOut[1] = x1, boxOut[2] = y0, boxOut[3] = y1;
}

void RowsNarrow(const StampRows& r, const Rim& rim, int box[4]) { EachRow(r, rim, false, box); }
#if defined(DRAWGAME_WIDE_RIM)
__attribute__((target("avx2"))) void RowsWide(const StampRows& r, const Rim& rim, int box[4]) { EachRow(r, rim, true, box); }
#endif

}  // namespace

bool CoverageStamper::UseWideRim(bool on) {
#if defined(DRAWGAME_WIDE_RIM)
  WideRimFlag() = on && __builtin_cpu_supports("avx2");
  return WideRimFlag();
#else
  (void)on;
  return false;
#endif
}

void CoverageStamper::Build(Source& s, const Texture& source) {
  s.w = source.width();
  s.h = source.height();
  const int bpp = source.BytesPerPixel();
  const int alphaOffset = source.format() == TextureFormat::RGBA32 ? 3 : 0;
  const std::uint8_t* src = source.Data();
  const std::size_t pitch = static_cast<std::size_t>(s.w) + 2;
  s.alpha.assign(pitch * (static_cast<std::size_t>(s.h) + 2), 0);
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      s.alpha[(y + 1) * pitch + x + 1] = src[(static_cast<std::size_t>(y) * s.w + x) * bpp + alphaOffset];
    }
  }
  auto a = [&s, pitch](int x, int y) { return s.alpha[(y + 1) * pitch + x + 1]; };

  // Outer: the hull of the corners of the first and last non-empty texel of each row.
  // Inner: the hull of the centres of the first and last full texel of each row, trusted only if
  // every texel centre inside it is full; shrunk by half a texel box, so that a sample inside it
  // lies within half a texel of such a centre, which is its own texel's.
  std::vector<Point> corners, centres;
  for (int y = 0; y < s.h; ++y) {
    int first = -1, last = -1, firstFull = -1, lastFull = -1;
    for (int x = 0; x < s.w; ++x) {
      if (a(x, y) != 0) {
        if (first < 0) first = x;
        last = x;
      }
      if (a(x, y) == 255) {
        if (firstFull < 0) firstFull = x;
        lastFull = x;
      }
    }
    if (first >= 0) {
      for (double cx : {static_cast<double>(first), last + 1.0}) {
        corners.push_back({cx, static_cast<double>(y)});
        corners.push_back({cx, y + 1.0});
      }
    }
    if (firstFull >= 0) {
      centres.push_back({firstFull + 0.5, y + 0.5});
      centres.push_back({lastFull + 0.5, y + 0.5});
    }
  }
  s.outer = Circumscribe(Hull(corners), kOuterSides, kRoom);
  if (s.outer.size() < 3 && !corners.empty()) {  // no outline to trust: the whole texture
    s.outer = {{-kRoom, -kRoom}, {s.w + kRoom, -kRoom}, {s.w + kRoom, s.h + kRoom}, {-kRoom, s.h + kRoom}};
  }
  s.inner.clear();
  const std::vector<Point> hull = Hull(centres);
  bool convex = hull.size() >= 3;
  for (int y = 0; convex && y < s.h; ++y) {
    for (int x = 0; convex && x < s.w; ++x) {
      if (a(x, y) == 255) continue;
      const Point c{x + 0.5, y + 0.5};
      bool inside = true;
      for (std::size_t i = 0; inside && i < hull.size(); ++i) inside = Cross(hull[i], hull[(i + 1) % hull.size()], c) > -1e-9;
      convex = !inside;
    }
  }
  // Moving the sides in can make a short one vanish: fewer, longer sides then.
  for (std::size_t most = kInnerCorners; convex && s.inner.empty() && most >= 4; most /= 2) {
    s.inner = Offset(Thin(hull, most), -kRoom, -0.5);
  }
  // Kept about the source's middle in units of its size, as a stamp maps them.
  for (std::vector<Point>* poly : {&s.outer, &s.inner}) {
    for (Point& p : *poly) p = {p.x / s.w - 0.5, p.y / s.h - 0.5};
  }
}

const CoverageStamper::Source& CoverageStamper::Find(const Texture& source) {
  ++clock_;
  for (Source& s : sources_) {
    if (s.id == source.id() && s.version == source.version()) {
      s.lastUse = clock_;
      return s;
    }
  }
  Source* s = nullptr;
  if (sources_.size() < kMostSources) {
    s = &sources_.emplace_back();
  } else {
    s = &*std::min_element(sources_.begin(), sources_.end(),
                           [](const Source& x, const Source& y) { return x.lastUse < y.lastUse; });
  }
  s->id = source.id();
  s->version = source.version();
  s->lastUse = clock_;
  Build(*s, source);
  ++builds_;
  return *s;
}

void CoverageStamper::Stamp(RenderTexture& target, const Rect& rect, const Texture& source, float rotateDeg,
                            int strength) {
  if (target.format() == TextureFormat::RGBA32) {
    throw RenderError("coverage stamps need a single-channel target, not \"" + target.name + "\"");
  }
  if (!(rect.width > 0.0f && rect.height > 0.0f) || strength <= 0) return;
  // Nothing sensible to sample for an endless rect or turn.
  if (!std::isfinite(rect.x + rect.y + rect.width + rect.height + rotateDeg)) return;
  strength = std::min(strength, 255);
  const int W = target.width(), H = target.height();
  const int ox = static_cast<int>(std::floor(rect.x)), oy = static_cast<int>(std::floor(rect.y));
  // Nothing of the rect can land on the target.
  if (ox >= W || oy >= H || rect.x + rect.width <= 0.0f || rect.y + rect.height <= 0.0f) return;
  const Source& s = Find(source);
  if (s.outer.size() < 3) return;  // nothing to stamp

  const float fx = rect.x - std::floor(rect.x), fy = rect.y - std::floor(rect.y);
  const int w = static_cast<int>(std::ceil(fx + rect.width)), h = static_cast<int>(std::ceil(fy + rect.height));
  const float rad = rotateDeg * Mathf::Deg2Rad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const float invW = 1.0f / rect.width, invH = 1.0f / rect.height;
  const float fsw = static_cast<float>(s.w), fsh = static_cast<float>(s.h);
  // A pixel samples the source at its centre turned about the rect's middle; the column's share
  // of that turn is the same on every row.
  // Padded so that sixteen columns can be read from any pixel of the row.
  columnCos_.resize(w + 16);
  columnSin_.resize(w + 16);
  int i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
  {
    // Four columns at once: the same float operations, so the same bits.
    const __m128 half = _mm_set1_ps(0.5f), vfx = _mm_set1_ps(fx), vinv = _mm_set1_ps(invW);
    const __m128 vcs = _mm_set1_ps(cs), vsn = _mm_set1_ps(sn);
    for (; i + 4 <= w; i += 4) {
      const __m128 col = _mm_cvtepi32_ps(_mm_setr_epi32(i, i + 1, i + 2, i + 3));
      const __m128 lx = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(_mm_add_ps(col, half), vfx), vinv), half);
      _mm_storeu_ps(columnCos_.data() + i, _mm_mul_ps(lx, vcs));
      _mm_storeu_ps(columnSin_.data() + i, _mm_mul_ps(lx, vsn));
    }
  }
#endif
  for (; i < w; ++i) {
    const float lx = (i + 0.5f - fx) * invW - 0.5f;
    columnCos_[i] = lx * cs;
    columnSin_[i] = lx * sn;
  }
  std::fill(columnCos_.begin() + w, columnCos_.end(), 0.0f);
  std::fill(columnSin_.begin() + w, columnSin_.end(), 0.0f);
  // The outlines in the stamp's pixels: pixel (i, j) samples the source at
  // su = sw (cs lx - sn ly + 1/2), sv = sh (sn lx + cs ly + 1/2), with lx and ly its centre's
  // place in the rect, so a texel point maps back through the inverse turn.
  auto toPixels = [&](const std::vector<Point>& poly) -> const std::vector<Point>& {
    outline_.clear();
    for (const Point& p : poly) {
      const double u = p.x, v = p.y;
      const double lx = cs * u + sn * v, ly = -sn * u + cs * v;
      // Held well inside the int range, so that no point between two corners overflows a conversion.
      outline_.push_back({std::clamp((lx + 0.5) * rect.width + fx - 0.5, -1e9, 1e9),
                          std::clamp((0.5 - ly) * rect.height + fy - 0.5, -1e9, 1e9)});
    }
    return outline_;
  };
#if defined(DRAWGAME_WIDE_RIM)
  const bool wide = WideRimFlag();  // four rows at once where the processor has AVX2
#else
  const bool wide = false;
#endif
  RowSpans(toPixels(s.outer), h, w, wide, outerLo_, outerHi_);
  const bool hasInner = !s.inner.empty();
  if (hasInner) RowSpans(toPixels(s.inner), h, w, wide, innerLo_, innerHi_);
  const unsigned full = static_cast<unsigned>(strength);

  std::uint8_t* dst = target.MutableData();
  Rim rim{columnCos_.data(), columnSin_.data(), 0.0f, 0.0f, fsw, fsh, s.alpha.data(), s.w + 2, full,
          dst + static_cast<std::size_t>(W) * H, s.alpha.size() <= (std::size_t{1} << 24)};
  rim.Start();
  const StampRows rows{dst,
                       W,
                       H,
                       ox,
                       oy,
                       w,
                       h,
                       fy,
                       invH,
                       cs,
                       sn,
                       full,
                       outerLo_.data(),
                       outerHi_.data(),
                       hasInner ? innerLo_.data() : nullptr,
                       hasInner ? innerHi_.data() : nullptr};
  int box[4] = {W, 0, H, 0};  // changed columns [0, 1), rows from the top [2, 3)
#if defined(DRAWGAME_WIDE_RIM)
  if (rim.wide) {
    RowsWide(rows, rim, box);
  } else {
    RowsNarrow(rows, rim, box);
  }
#else
  RowsNarrow(rows, rim, box);
#endif
  const int x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3];
  if (x0 < x1) target.MarkChanged({x0, H - y1, x1 - x0, y1 - y0});
}

}  // namespace host
