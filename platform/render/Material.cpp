/*
 * Draws textures through materials: a material's kind picks a shared rule object, and the rule
 * either stamps a source into a render target on the CPU or adds a quad to the draw list. Rules
 * read the material's settings by property id, an index into a process-wide name table, and keep
 * their working data in the material's RuleState, since one rule serves many materials. The paint
 * and breath rules first compose an output texture and redo it only where the versions, pointers
 * or settings they remembered differ. Graphics is the entry for stamping and copying.
 */
#include "platform/render/Material.h"

#include "platform/render/CoverageStamp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <fmt/format.h>

// Sections: property ids · kind registry · base rule (quads, stamps) · clip · pen · paint · breath ·
// Material · Graphics.

namespace host {

// ------------------------------------------------------------------------------ property ids
namespace {

// The two members mirror each other: names[id] is the name that ids maps to id. Entries are not
// removed, so an id can be kept in a static for the life of the process.
struct PropertyTable {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

PropertyTable& Properties() {
  static PropertyTable table;
  return table;
}

Color32 Tint(Color32 c, const Color& t) {
  return {Color32::ToByte(c.r / 255.0f * t.r), Color32::ToByte(c.g / 255.0f * t.g), Color32::ToByte(c.b / 255.0f * t.b),
          Color32::ToByte(c.a / 255.0f * t.a)};
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  auto& t = Properties();
  auto it = t.ids.find(std::string(name));
  if (it != t.ids.end()) return it->second;
  // The size before the append is the index the new name is about to get: the first name gets 0,
  // the second 1.
  int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::IdToName(int id) {
  static const std::string unknown;
  auto& t = Properties();
  // An id out of range gets the static string, so the reference outlives the call. A known id gets
  // a reference into names, which holds until a new name makes the vector grow.
  return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : unknown;
}

// ---------------------------------------------------------------------------- base rule
namespace {

// Narrows [lo, hi) to the k with 0 <= a + k * d < limit.
void StampSpan(float a, float d, float limit, int& lo, int& hi) {
  // With almost no step the value stays at a along the whole row, so the row is either all in or
  // all out, and the division below is avoided.
  if (std::abs(d) < 1e-7f) {
    if (a < 0.0f || a >= limit) hi = lo;
    return;
  }
  // Solves both bounds for k. With a = -1.5, d = 0.5 and limit = 4, k0 is 3 and k1 is 11: k = 3
  // lands on 0 and is kept, k = 11 lands on 4 and is not. A negative d walks down through the
  // range, so the bounds trade places.
  float k0 = -a / d, k1 = (limit - a) / d;
  if (d < 0) std::swap(k0, k1);
  lo = std::max(lo, static_cast<int>(std::ceil(k0)));
  hi = std::min(hi, static_cast<int>(std::ceil(k1)));
}

}  // namespace

// The material's colour is multiplied into the vertex colours, so tinting costs no pixel work and
// the texture can be shared between materials.
void MaterialRule::EmitQuad(const Material& m, const QuadRequest& q, DrawList& out) const {
  Color tint = m.color();
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = q.corners[i];
    v[i].color = Tint(v[i].color, tint);
  }
  out.AddQuad(q.key, q.texture, v, BlendMode::Alpha, q.clip);
}

// Walks the target pixels under the rect and looks back into the source for each, so a pixel is
// written at most once and an enlarged source leaves no holes. A rect without area, or wholly off
// the target, returns before anything is marked as changed.
void MaterialRule::Stamp(const Material& m, RenderTexture& target, const Rect& rect, const Texture& source) const {
  static const int rotateId = Shader::PropertyToID("_Rotate");
  if (rect.width <= 0 || rect.height <= 0) return;
  const int W = target.width(), H = target.height();
  // Rounds outward so that partly covered pixels are looked at; the span test drops those whose
  // centre is outside. With rect.x = 10.6 and no turn, the walk starts at pixel 10, whose centre
  // 10.5 gives a negative su.
  int x0 = std::max(0, static_cast<int>(std::floor(rect.x)));
  int x1 = std::min(W, static_cast<int>(std::ceil(rect.x + rect.width)));
  int y0 = std::max(0, static_cast<int>(std::floor(rect.y)));  // rows from the top
  int y1 = std::min(H, static_cast<int>(std::ceil(rect.y + rect.height)));
  if (x0 >= x1 || y0 >= y1) return;

  const Color tint = m.color();
  const float rad = m.GetFloat(rotateId, 0.0f) * Mathf::Deg2Rad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const int sw = source.width(), sh = source.height();
  const int sbpp = source.BytesPerPixel();
  const int alphaOffset = source.format() == TextureFormat::RGBA32 ? 3 : 0;
  const std::uint8_t* src = source.Data();
  const int tintA = Color32::ToByte(tint.a);
  const bool single = target.format() != TextureFormat::RGBA32;
  std::uint8_t* dst = target.MutableData();

  // Source position in texture pixels is affine in the destination pixel: step it per pixel.
  const float invW = 1.0f / rect.width, invH = 1.0f / rect.height;
  // A positive "_Rotate" turns the stamp clockwise (the stroke's angle from up).
  const float dux = cs * invW * sw, dvx = sn * invW * sh;  // per +1 destination x
  const int n = x1 - x0;
  for (int py = y0; py < y1; ++py) {
    // Local coordinates centred on the rect, y up.
    float ly = 0.5f - (py + 0.5f - rect.y) * invH;
    // The turn is done about 0, then 0.5 and the source size bring the result to texels. With
    // rect.x = 10, width 20, a source 40 wide, no turn and x0 = 10, lx is -0.475 and su is 1; dux
    // is 2, so the row samples at 1, 3, 5 and so on.
    float lx = (x0 + 0.5f - rect.x) * invW - 0.5f;
    float su = ((lx * cs - ly * sn) + 0.5f) * sw;
    float sv = ((lx * sn + ly * cs) + 0.5f) * sh;
    // The pixels of this row that fall inside the source, solved once instead of tested per
    // pixel; indices are still clamped, so rounding at the ends cannot read outside.
    int lo = 0, hi = n;
    StampSpan(su, dux, static_cast<float>(sw), lo, hi);
    StampSpan(sv, dvx, static_cast<float>(sh), lo, hi);
    if (lo >= hi) continue;
    // 16.16 fixed point, so a step is one integer add: 2.5 becomes 163840 and shifts back to texel
    // 2. The start is moved to lo, the first pixel inside.
    std::int32_t fu = static_cast<std::int32_t>((su + dux * lo) * 65536.0f);
    std::int32_t fv = static_cast<std::int32_t>((sv + dvx * lo) * 65536.0f);
    const std::int32_t du = static_cast<std::int32_t>(dux * 65536.0f), dv = static_cast<std::int32_t>(dvx * 65536.0f);
    // py counts from the top while row 0 of the texture is its bottom one: with H = 100, py = 10
    // writes row 89.
    std::uint8_t* row = dst + static_cast<std::size_t>(H - 1 - py) * W * (single ? 1 : 4);
    for (int k = lo; k < hi; ++k, fu += du, fv += dv) {
      int iu = std::clamp(fu >> 16, 0, sw - 1), iv = std::clamp(fv >> 16, 0, sh - 1);
      const std::uint8_t* sp = src + (static_cast<std::size_t>(iv) * sw + iu) * sbpp;
      int a = tintA == 255 ? sp[alphaOffset] : sp[alphaOffset] * tintA / 255;
      if (a == 0) continue;
      int px = x0 + k;
      if (single) {
        std::uint8_t& d = row[px];
        // Coverage only grows here and cannot wrap. With a = 128 over d = 100, (128 * 155 + 127) /
        // 255 is 78, which gives 178; the 127 rounds to nearest.
        d = a == 255 ? 255 : static_cast<std::uint8_t>(d + (a * (255 - d) + 127) / 255);
      } else {
        std::uint8_t* d = row + px * 4;
        // A source without colour channels counts as white, so the tint alone gives the colour and
        // the source only the coverage.
        int r = sbpp == 4 ? sp[0] : 255, g = sbpp == 4 ? sp[1] : 255, b = sbpp == 4 ? sp[2] : 255;
        r = static_cast<int>(r * tint.r), g = static_cast<int>(g * tint.g), b = static_cast<int>(b * tint.b);
        int ia = 255 - a;
        d[0] = static_cast<std::uint8_t>((r * a + d[0] * ia + 127) / 255);
        d[1] = static_cast<std::uint8_t>((g * a + d[1] * ia + 127) / 255);
        d[2] = static_cast<std::uint8_t>((b * a + d[2] * ia + 127) / 255);
        // The new alpha is a plus what shows through of the old, at most a + ia = 255, so the byte
        // cannot wrap.
        d[3] = static_cast<std::uint8_t>(a + (d[3] * ia + 127) / 255);
      }
    }
  }
  // The box is given in rows from the bottom: with H = 100, y0 = 10 and y1 = 30, it starts at row
  // 70 and is 20 high. It covers the whole clipped rect, including pixels that were skipped.
  target.MarkChanged({x0, H - y1, x1 - x0, y1 - y0});
}

namespace {

// Shared by the paint and breath kinds: which output pixels the mask lets through.
struct ClipTest {
  // Not owned: the material holds the texture while the test is being applied. In a stored
  // ClipTest this is only compared as an address, not read through.
  const Texture* mask = nullptr;
  std::uint64_t maskVersion = 0;
  Vector4 channel{0, 0, 0, 1};
  float min = 0, max = 0;

  static ClipTest From(const Material& m) {
    static const int alphaTex = Shader::PropertyToID("_AlphaTex"), clipMask = Shader::PropertyToID("_ClipMask"),
                     minClip = Shader::PropertyToID("_MinClipValue"), maxClip = Shader::PropertyToID("_MaxClipValue");
    ClipTest t;
    auto mask = m.GetTexture(alphaTex);
    t.mask = mask.get();
    t.maskVersion = mask ? mask->version() : 0;
    // By default the mask's alpha alone decides. Both limits fall back to 0, which
    // ClipBitmap::Update takes to mean that nothing passes.
    t.channel = m.GetVector(clipMask, {0, 0, 0, 1});
    t.min = m.GetFloat(minClip, 0.0f);
    t.max = m.GetFloat(maxClip, 0.0f);
    return t;
  }
  friend bool operator==(const ClipTest& a, const ClipTest& b) {
    return a.mask == b.mask && a.maskVersion == b.maskVersion && a.channel == b.channel && a.min == b.min &&
           a.max == b.max;
  }
};

// The clip test worked out once for every output pixel, with the bounding box of what passes:
// per-frame work then only looks at changed pixels inside the box.
struct ClipBitmap {
  ClipTest test;
  int width = 0, height = 0;
  bool valid = false;
  PixelRect box;  // rows from the bottom; empty when nothing passes
  std::vector<std::uint8_t> passes;
  std::vector<int> columns;

  // True when it had to be redone.
  bool Update(const ClipTest& t, int W, int H) {
    // Clearing valid forces a redo. Otherwise the same mask, range and size cost one comparison,
    // and a mask edited in place is noticed by its version.
    if (valid && test == t && width == W && height == H) return false;
    valid = true, test = t, width = W, height = H;
    passes.assign(static_cast<std::size_t>(W) * H, 0);
    box = {};
    if (!t.mask || t.max <= 0.0f) return true;  // both clip values 0: a cleared overlay
    const int mw = t.mask->width(), mh = t.mask->height();
    const bool rgba = t.mask->format() == TextureFormat::RGBA32;
    const std::uint8_t* data = t.mask->Data();
    const float wr = t.channel.x, wg = t.channel.y, wb = t.channel.z, wa = t.channel.w;
    columns.resize(W);
    // Nearest mask texel under each output pixel's centre. For W = 4 and mw = 2 the columns are 0,
    // 0, 1, 1; the min guards against rounding up to mw.
    for (int x = 0; x < W; ++x) columns[x] = std::min(mw - 1, static_cast<int>((x + 0.5f) / W * mw));
    // The bounds start inside out, so the first passing pixel sets all of them, and if none passes
    // x0 < x1 fails and the box stays empty. x1 and y1 are one past the last pixel.
    int x0 = W, x1 = 0, y0 = H, y1 = 0;
    for (int y = 0; y < H; ++y) {
      const int my = std::min(mh - 1, static_cast<int>((y + 0.5f) / H * mh));
      std::uint8_t* out = passes.data() + static_cast<std::size_t>(y) * W;
      for (int x = 0; x < W; ++x) {
        float value;
        if (rgba) {
          const std::uint8_t* p = data + (static_cast<std::size_t>(my) * mw + columns[x]) * 4;
          value = p[0] * wr + p[1] * wg + p[2] * wb + p[3] * wa;
        } else {
          Color32 c = t.mask->GetPixel32(columns[x], my);
          value = c.r * wr + c.g * wg + c.b * wb + c.a * wa;
        }
        value /= 255.0f;
        // Both limits are included. With the default channel and limits 0.5 to 1, a mask alpha of
        // 128 gives about 0.502 and passes, while 127 gives about 0.498 and fails.
        if (value >= t.min && value <= t.max) {
          out[x] = 1;
          x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = y + 1;
        }
      }
    }
    if (x0 < x1) box = {x0, y0, x1 - x0, y1 - y0};
    return true;
  }
};

// Pattern lookups for one tiling: the pattern texel of each output column and row, so the
// per-pixel work is two table reads.
struct PatternTable {
  std::vector<int> columns, rows;
  void Build(const Texture& pattern, const Vector4& st, int W, int H) {
    columns.resize(W);
    rows.resize(H);
    for (int x = 0; x < W; ++x) {
      // st.x is the number of repeats and st.z the shift; taking off the floor wraps into one
      // tile, also for negative values (-0.25 becomes 0.75). With W = 4, two repeats, no shift and
      // a pattern 8 wide, the columns are 2, 6, 2, 6.
      float u = (x + 0.5f) / W * st.x + st.z;
      u -= std::floor(u);
      columns[x] = std::min(pattern.width() - 1, static_cast<int>(u * pattern.width()));
    }
    for (int y = 0; y < H; ++y) {
      float v = (y + 0.5f) / H * st.y + st.w;
      v -= std::floor(v);
      rows[y] = std::min(pattern.height() - 1, static_cast<int>(v * pattern.height()));
    }
  }
};

// ---------------------------------------------------------------------------------- pen
// Stamps into a single-channel canvas go through a cached-shape stamper; other targets take
// the generic per-pixel rule.
class PenRule final : public MaterialRule {
 public:
  void Stamp(const Material& m, RenderTexture& target, const Rect& rect, const Texture& source) const override {
    static const int rotateId = Shader::PropertyToID("_Rotate");
    if (target.format() == TextureFormat::RGBA32) {
      MaterialRule::Stamp(m, target, rect, source);
      return;
    }
    // A single-channel canvas has no colour to tint, so only the angle and the colour's alpha, as
    // strength, are passed on.
    m.RuleState<CoverageStamper>().Stamp(target, rect, source, m.GetFloat(rotateId, 0.0f),
                                         Color32::ToByte(m.color().a));
  }
};

// ---------------------------------------------------------------------------------- paint
// Shows "_PaintTex" where "_AlphaTex" passes the clip test, tinted by the colour and the
// pattern "_UVTex". The clip is worked out once per mask and clip range; afterwards the output
// is redone only over what changed in the paint texture (inside the clip's box), unless the
// colour or pattern changed.
class PaintRule final : public MaterialRule {
 public:
  struct State {
    std::shared_ptr<Texture> output;
    ClipBitmap clip;
    PatternTable table;
    std::uint64_t paintVersion = 0, patternVersion = 0;
    // These two are kept only to notice that another texture was set; they own nothing and are not
    // read through.
    const Texture* paint = nullptr;
    const Texture* pattern = nullptr;
    Color tint;
    Vector4 st;
    // Over the clip's box, what a fully covered pixel shows: the tinted pattern's red, green and
    // blue, and the pattern's alpha on top (0 where the clip fails). A pixel's alpha is then
    // alphaRows[pattern alpha][coverage].
    std::vector<std::uint32_t> look;
    std::vector<std::array<std::uint8_t, 256>> alphaRows;
    std::vector<PixelRect> changes;  // of the paint texture since it was last composed
  };

  void EmitQuad(const Material& m, const QuadRequest& q, DrawList& out) const override {
    static const int paintTex = Shader::PropertyToID("_PaintTex");
    auto paint = m.GetTexture(paintTex);
    if (!paint) return;
    QuadRequest r = q;
    r.texture = Compose(m, *paint);
    // Compose has already put the tint into the texture, so colouring the vertices as well would
    // apply it twice. Only the vertex alpha is kept, which still fades the quad.
    for (auto& v : r.corners) v.color = Color32{255, 255, 255, v.color.a};
    out.AddQuad(r.key, r.texture, r.corners, BlendMode::Alpha, r.clip);
  }

  // Brings the material's output up to date with the paint and returns it. The order matters: the
  // clip gives the box, BuildLook fills the look for that box, and only then can look and coverage
  // be combined. The same texture object is returned until the paint's size changes.
  static std::shared_ptr<const Texture> Compose(const Material& m, const Texture& paint) {
    static const int uvTex = Shader::PropertyToID("_UVTex"), uvSt = Shader::PropertyToID("_UVTex_ST");
    State& s = m.RuleState<State>();
    const auto pattern = m.GetTexture(uvTex);
    const int W = paint.width(), H = paint.height();
    const Color tint = m.color();
    const Vector4 st = m.GetVector(uvSt, {1, 1, 0, 0});
    // A new output holds none of the earlier pixels. Making the clip invalid lets Update report a
    // change, which in turn sets off the clear, a new look and a redo of the whole box.
    bool fresh = !s.output || s.output->width() != W || s.output->height() != H;
    if (fresh) {
      s.output = std::make_shared<Texture>(W, H);
      s.output->name = "paint output";
      s.clip.valid = false;
    }
    const bool clipChanged = s.clip.Update(ClipTest::From(m), W, H);
    // The address catches a pattern that was swapped, set or taken away, the version one that was
    // edited in place.
    const bool patternChanged =
        s.pattern != pattern.get() || (pattern && s.patternVersion != pattern->version()) || !(s.st == st);
    const bool lookChanged = clipChanged || patternChanged || !(s.tint == tint);
    if (lookChanged) BuildLook(s, pattern.get(), st, tint);
    // Another paint texture leaves the look as it is, but paintVersion was counted on the old one
    // and cannot be used to ask the new one for its changes, so the whole box is redone.
    const bool look = lookChanged || s.paint != &paint;
    if (clipChanged) {
      // What lay outside the new box may hold the old region's paint.
      std::memset(s.output->MutableData(), 0, static_cast<std::size_t>(W) * H * 4);
      s.output->MarkChanged({0, 0, W, H});
    }
    const PixelRect& box = s.clip.box;
    // A frame's stamps lie along the stroke: the box holding them all is mostly ground none
    // touched, so each row is redone only between the ends of the stamps that cross it.
    if (look || !paint.ChangesSince(s.paintVersion, s.changes)) s.changes.assign(1, PixelRect{0, 0, W, H});
    PixelRect area;
    // Each change is cut to the box in place, as look has entries only for pixels inside it. With
    // a box of 10 to 60 both ways, a change at x 0 to 30 and y 20 to 25 shrinks to x 10 to 30.
    for (PixelRect& r : s.changes) area = area.Union(r = r.Intersect(box));
    if (!area.Empty()) {
      auto* out = reinterpret_cast<std::uint32_t*>(s.output->MutableData());
      const std::uint8_t* paintBytes = paint.Data();
      const int pbpp = paint.BytesPerPixel();
      const int coverageOffset = paint.format() == TextureFormat::RGBA32 ? 3 : 0;
      const std::array<std::uint8_t, 256>* alphaRows = s.alphaRows.data();
      // Only the pixels whose look changed are marked, so the copies made from the output
      // redo no more than that.
      int x0 = W, x1 = 0, y0 = H, y1 = 0;
      for (int y = area.y; y < area.y + area.height; ++y) {
        // Starts inside out, so a row that no change crosses runs no pixels. Changes at x 10 to 20
        // and 40 to 50 give the one run 10 to 50; the gap is worked out again but comes out equal
        // and is not marked.
        int lo = area.x + area.width, hi = area.x;
        for (const PixelRect& r : s.changes) {
          if (y < r.y || y >= r.y + r.height) continue;
          lo = std::min(lo, r.x), hi = std::max(hi, r.x + r.width);
        }
        const std::size_t rowStart = static_cast<std::size_t>(y) * W;
        // look is packed to the box's width; taking off box.x lets the row be indexed by the
        // output's x. With box.x = 10 and a width of 50, x = 10 in the box's third row is entry
        // 100.
        const std::uint32_t* lookRow = s.look.data() + static_cast<std::size_t>(y - box.y) * box.width - box.x;
        const std::uint8_t* coverage = paintBytes + rowStart * pbpp + coverageOffset;
        std::uint32_t* o = out + rowStart;
        int first = W, last = 0;  // a row no stamp crosses marks nothing
        for (int x = lo; x < hi; ++x) {
          // The texture's bytes are red, green, blue, alpha: one little-endian word.
          const std::uint32_t l = lookRow[x];
          // The look's top byte picks the alpha row and the coverage picks the entry in it; the
          // other three bytes are the colour as it stands. A look of 0x80FF0000 is pure blue and
          // uses row 128.
          const std::uint32_t now = (l & 0x00ffffffu) | std::uint32_t{alphaRows[l >> 24][coverage[x * pbpp]]} << 24;
          if (now == o[x]) continue;
          o[x] = now;
          first = std::min(first, x), last = x + 1;
        }
        if (first < last) x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y + 1;
      }
      if (x0 < x1) s.output->MarkChanged({x0, y0, x1 - x0, y1 - y0});
    }
    // Remembered even when no pixel was redone, so the next call asks only for changes made after
    // this version.
    s.paint = &paint;
    s.paintVersion = paint.version();
    s.pattern = pattern.get();
    s.patternVersion = pattern ? pattern->version() : 0;
    s.tint = tint;
    s.st = st;
    return s.output;
  }

  // Works out all that does not depend on the paint, so that a stamp later costs two table reads a
  // pixel. It reads the box and passes of s.clip, which must be up to date before the call.
  static void BuildLook(State& s, const Texture* pattern, const Vector4& st, Color tint) {
    const PixelRect& box = s.clip.box;
    const int W = s.clip.width;
    if (pattern) s.table.Build(*pattern, st, W, s.clip.height);
    // Pixels inside the box that fail the clip keep this 0, and with it pattern alpha 0.
    s.look.assign(static_cast<std::size_t>(std::max(0, box.width)) * std::max(0, box.height), 0);
    // Without a pattern the colour is constant and the pattern's alpha counts as full.
    const Color32 plain(Color(tint.r, tint.g, tint.b, 1));
    const std::uint32_t plainLook = std::uint32_t{plain.r} | std::uint32_t{plain.g} << 8 | std::uint32_t{plain.b} << 16 | 0xff000000u;
    // Tint times pattern byte, as a table per channel.
    std::uint8_t tr[256], tg[256], tb[256];
    // The tint's alpha is left out of the colour tables; it goes into alphaRows below, together
    // with the coverage.
    for (int c = 0; c < 256; ++c) {
      tr[c] = Color32::ToByte(tint.r * (c / 255.0f));
      tg[c] = Color32::ToByte(tint.g * (c / 255.0f));
      tb[c] = Color32::ToByte(tint.b * (c / 255.0f));
    }
    const bool rgbaPattern = pattern && pattern->format() == TextureFormat::RGBA32;
    const std::uint8_t* patBytes = pattern ? pattern->Data() : nullptr;
    const int pw = pattern ? pattern->width() : 0;
    bool used[256] = {};
    // Row 0 is needed even if no pattern texel has alpha 0, because pixels failing the clip read
    // it.
    used[0] = true;
    for (int y = box.y; y < box.y + box.height; ++y) {
      const std::uint8_t* passes = s.clip.passes.data() + static_cast<std::size_t>(y) * W;
      std::uint32_t* row = s.look.data() + static_cast<std::size_t>(y - box.y) * box.width - box.x;
      for (int x = box.x; x < box.x + box.width; ++x) {
        if (!passes[x]) continue;
        if (!pattern) {
          row[x] = plainLook;
          used[255] = true;
          continue;
        }
        Color32 pat;
        if (rgbaPattern) {
          const std::uint8_t* p = patBytes + (static_cast<std::size_t>(s.table.rows[y]) * pw + s.table.columns[x]) * 4;
          pat = {p[0], p[1], p[2], p[3]};
        } else {
          pat = pattern->GetPixel32(s.table.columns[x], s.table.rows[y]);
        }
        row[x] = std::uint32_t{tr[pat.r]} | std::uint32_t{tg[pat.g]} << 8 | std::uint32_t{tb[pat.b]} << 16 |
                 std::uint32_t{pat.a} << 24;
        used[pat.a] = true;
      }
    }
    s.alphaRows.resize(256);
    for (int pa = 0; pa < 256; ++pa) {
      // Only rows that the look can point at are filled: a pattern with alphas 0 and 200 costs 2
      // rows of 256 entries instead of 256 rows. Skipped rows may hold values for an earlier tint,
      // which does no harm as no look entry picks them.
      if (!used[pa]) continue;
      for (int c = 0; c < 256; ++c) s.alphaRows[pa][c] = Color32::ToByte(c / 255.0f * tint.a * (pa / 255.0f));
    }
  }
};

// --------------------------------------------------------------------------------- breath
// A pulsing pattern over the masked area: the pattern is built on the CPU when the mask, the
// clip or the tiling changes; the pulse itself (and its speed) is only the vertex alpha, so a
// frame costs no pixel work.
class BreathRule final : public MaterialRule {
 public:
  struct State {
    std::shared_ptr<Texture> output;
    ClipBitmap clip;
    Vector4 st;
    const Texture* pattern = nullptr;
    std::uint64_t patternVersion = 0;
  };

  void EmitQuad(const Material& m, const QuadRequest& q, DrawList& out) const override {
    static const int speedId = Shader::PropertyToID("_BreathSpeed");
    auto tex = Compose(m);
    if (!tex) return;
    float speed = m.GetFloat(speedId, 2.0f);
    // Swings between 0 and 1 and starts at 0.5 for time 0. At the default speed of 2 one pulse
    // lasts pi, about 3.14 units of q.time.
    float pulse = 0.5f + 0.5f * std::sin(q.time * speed);
    QuadRequest r = q;
    Color tint = m.color();
    for (auto& v : r.corners) {
      // The texture is plain white with alpha, so the colour comes from the tint alone; of the
      // incoming vertex colour only the alpha counts.
      v.color = Color32(Color(tint.r, tint.g, tint.b, tint.a * pulse * (v.color.a / 255.0f)));
    }
    out.AddQuad(r.key, tex, r.corners, BlendMode::Alpha, r.clip);
  }

  // Gives null without a mask, and EmitQuad then adds nothing. The output takes the mask's size,
  // so one output pixel stands for one mask texel.
  static std::shared_ptr<const Texture> Compose(const Material& m) {
    static const int breathTex = Shader::PropertyToID("_BreathTex"), breathSt = Shader::PropertyToID("_BreathTex_ST");
    State& s = m.RuleState<State>();
    ClipTest test = ClipTest::From(m);
    if (!test.mask) return nullptr;
    const int W = test.mask->width(), H = test.mask->height();
    const Vector4 st = m.GetVector(breathSt, {1, 1, 0, 0});
    auto pattern = m.GetTexture(breathTex);
    if (!s.output || s.output->width() != W || s.output->height() != H) {
      s.output = std::make_shared<Texture>(W, H);
      s.output->name = "breath output";
      s.clip.valid = false;
    }
    const bool clipChanged = s.clip.Update(test, W, H);
    // Update has to run before this test, as it also refreshes the box and passes used below.
    // Tint, speed and time are not compared because they do not enter the texture.
    if (!clipChanged && s.st == st && s.pattern == pattern.get() &&
        (!pattern || s.patternVersion == pattern->version())) {
      return s.output;
    }
    std::uint8_t* out = s.output->MutableData();
    // The loop below writes only pixels that pass the clip, so anything from an earlier mask or
    // pattern must be wiped first.
    std::memset(out, 0, static_cast<std::size_t>(W) * H * 4);
    const PixelRect& box = s.clip.box;
    for (int y = box.y; y < box.y + box.height; ++y) {
      for (int x = box.x; x < box.x + box.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * W + x;
        if (!s.clip.passes[i]) continue;
        float tu = (x + 0.5f) / W * st.x + st.z, tv = (y + 0.5f) / H * st.y + st.w;
        tu -= std::floor(tu);
        tv -= std::floor(tv);
        float a;
        if (pattern) {
          a = pattern->GetPixel(static_cast<int>(tu * pattern->width()), static_cast<int>(tv * pattern->height())).a;
        } else {
          // Soft dots, one per tile.
          float dx = tu - 0.5f, dy = tv - 0.5f;
          // Full at the tile's middle and 0 from a distance of 1 / 2.2, about 0.45 of a tile, so
          // neighbouring dots do not touch. At a distance of 0.25 it is 0.45.
          a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy) * 2.2f);
        }
        std::uint8_t* o = out + i * 4;
        o[0] = o[1] = o[2] = 255;
        // The pattern is held to 0.6 of full alpha, about 153, before the pulse scales it further.
        o[3] = Color32::ToByte(a * 0.6f);
      }
    }
    s.output->MarkChanged({0, 0, W, H});
    s.st = st;
    s.pattern = pattern.get();
    s.patternVersion = pattern ? pattern->version() : 0;
    return s.output;
  }
};

// -------------------------------------------------------------------------- kind registry
struct KindTable {
  std::unordered_map<std::string, std::shared_ptr<const MaterialRule>> rules;
  KindTable() {
    // Both plain kinds share one object. That works because rules are used as const and keep what
    // belongs to a material in its RuleState; a new rule must do the same.
    auto plain = std::make_shared<MaterialRule>();
    rules["sprite"] = plain;
    rules["ui"] = plain;
    rules["pen"] = std::make_shared<PenRule>();
    rules["paint"] = std::make_shared<PaintRule>();
    rules["breath"] = std::make_shared<BreathRule>();
  }
};

KindTable& Kinds() {
  // Built on first use, so the built-in kinds are already there when the first Register or Find
  // runs, even during static initialisation.
  static KindTable table;
  return table;
}

}  // namespace

void MaterialKinds::Register(std::string kind, std::shared_ptr<const MaterialRule> rule) {
  // Replaces a rule already registered under that kind. Materials made earlier hold their own
  // pointer and keep the old rule.
  Kinds().rules[std::move(kind)] = std::move(rule);
}

std::shared_ptr<const MaterialRule> MaterialKinds::Find(std::string_view kind) {
  auto& t = Kinds().rules;
  auto it = t.find(std::string(kind));
  return it == t.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------------------- Material
Material::Material(std::string kind) : kind_(std::move(kind)), rule_(MaterialKinds::Find(kind_)) {
  if (!rule_) throw RenderError(fmt::format("unknown material kind \"{}\"", kind_));
  name = kind_;
}

// Copies the settings and shares the rule without a new lookup, so the copy keeps its rule even if
// the kind was registered again since. version_ and the rules' working data are not carried over,
// so the copy composes its own output.
Material::Material(const Material& other)
    : name(other.name),
      kind_(other.kind_),
      rule_(other.rule_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      colors_(other.colors_),
      textures_(other.textures_),
      keywords_(other.keywords_) {}

int Material::ColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}
int Material::MainTexId() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}

// The setters raise version_ even when the value is the same as before. Each type has a map of its
// own: an id set as a colour is not found by GetVector, which then answers its fallback.
void Material::SetFloat(int id, float v) { floats_[id] = v, ++version_; }
float Material::GetFloat(int id, float fallback) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? fallback : it->second;
}
void Material::SetVector(int id, const Vector4& v) { vectors_[id] = v, ++version_; }
Vector4 Material::GetVector(int id, const Vector4& fallback) const {
  auto it = vectors_.find(id);
  return it == vectors_.end() ? fallback : it->second;
}
void Material::SetColor(int id, const Color& c) { colors_[id] = c, ++version_; }
Color Material::GetColor(int id, const Color& fallback) const {
  auto it = colors_.find(id);
  return it == colors_.end() ? fallback : it->second;
}
void Material::SetTexture(int id, std::shared_ptr<const Texture> t) { textures_[id] = std::move(t), ++version_; }
std::shared_ptr<const Texture> Material::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second;
}
bool Material::HasProperty(std::string_view n) const {
  // Asking about an unknown name adds it to the property table. A texture set to null still counts
  // as present, because its entry stays in the map.
  int id = Shader::PropertyToID(n);
  return floats_.count(id) || vectors_.count(id) || colors_.count(id) || textures_.count(id);
}

void Material::EnableKeyword(std::string_view keyword) {
  // Keeps each keyword in the list once, so DisableKeyword can stop after one erase, and leaves
  // version_ alone when nothing changes.
  if (IsKeywordEnabled(keyword)) return;
  keywords_.emplace_back(keyword);
  ++version_;
}
void Material::DisableKeyword(std::string_view keyword) {
  auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
  if (it == keywords_.end()) return;
  keywords_.erase(it);
  ++version_;
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetTextureScale(std::string_view n, Vector2 scale) {
  std::string st = std::string(n) + "_ST";
  // Scale and offset share one vector: x and y are the scale, z and w the offset. It is read first
  // so that setting one half keeps the other; scaling "_UVTex" writes "_UVTex_ST", which the paint
  // rule reads as its tiling.
  Vector4 v = GetVector(st, {1, 1, 0, 0});
  SetVector(st, {scale.x, scale.y, v.z, v.w});
}
void Material::SetTextureOffset(std::string_view n, Vector2 offset) {
  std::string st = std::string(n) + "_ST";
  Vector4 v = GetVector(st, {1, 1, 0, 0});
  SetVector(st, {v.x, v.y, offset.x, offset.y});
}
Vector2 Material::GetTextureScale(std::string_view n) const {
  Vector4 v = GetVector(std::string(n) + "_ST", {1, 1, 0, 0});
  return {v.x, v.y};
}
Vector2 Material::GetTextureOffset(std::string_view n) const {
  Vector4 v = GetVector(std::string(n) + "_ST", {1, 1, 0, 0});
  return {v.z, v.w};
}

// ------------------------------------------------------------------------------- Graphics
void Graphics::DrawTexture(RenderTexture& target, const Rect& rect, const Texture& source, const Material& material) {
  material.rule().Stamp(material, target, rect, source);
}

void Graphics::Blit(const Texture& source, RenderTexture& target, const Material* material) {
  // With a material the source is stretched over the whole target by the kind's rule, which may
  // blend with what is there. Without one, the target's pixels are overwritten, alpha included.
  if (material) {
    material->rule().Stamp(*material, target, Rect(0, 0, static_cast<float>(target.width()),
                                                   static_cast<float>(target.height())), source);
    return;
  }
  const int W = target.width(), H = target.height();
  // Equal size and format make the two buffers the same length and layout, so one copy does.
  // Otherwise each pixel is fetched and converted on its own.
  if (source.width() == W && source.height() == H && source.format() == target.format()) {
    std::memcpy(target.MutableData(), source.Data(), static_cast<std::size_t>(W) * H * target.BytesPerPixel());
  } else {
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        // Nearest texel by integer division: for W = 4 and a source 2 wide, x picks 0, 0, 1, 1.
        // The result stays below the source's size because x is below W.
        target.SetPixel32(x, y, source.GetPixel32(x * source.width() / W, y * source.height() / H));
      }
    }
  }
  target.MarkChanged({0, 0, W, H});
}

}  // namespace host
