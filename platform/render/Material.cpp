#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <fmt/format.h>

// Sections: property ids · kind registry · base rule (quads, stamps) · paint · breath ·
// Material · Graphics.

namespace host {

// ------------------------------------------------------------------------------ property ids
namespace {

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
  int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::IdToName(int id) {
  static const std::string unknown;
  auto& t = Properties();
  return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : unknown;
}

// ---------------------------------------------------------------------------- base rule
namespace {

// Narrows [lo, hi) to the k with 0 <= a + k * d < limit.
void StampSpan(float a, float d, float limit, int& lo, int& hi) {
  if (std::abs(d) < 1e-7f) {
    if (a < 0.0f || a >= limit) hi = lo;
    return;
  }
  float k0 = -a / d, k1 = (limit - a) / d;
  if (d < 0) std::swap(k0, k1);
  lo = std::max(lo, static_cast<int>(std::ceil(k0)));
  hi = std::min(hi, static_cast<int>(std::ceil(k1)));
}

}  // namespace

void MaterialRule::EmitQuad(const Material& m, const QuadRequest& q, DrawList& out) const {
  Color tint = m.color();
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = q.corners[i];
    v[i].color = Tint(v[i].color, tint);
  }
  out.AddQuad(q.key, q.texture, v, BlendMode::Alpha, q.clip);
}

void MaterialRule::Stamp(const Material& m, RenderTexture& target, const Rect& rect, const Texture& source) const {
  static const int rotateId = Shader::PropertyToID("_Rotate");
  if (rect.width <= 0 || rect.height <= 0) return;
  const int W = target.width(), H = target.height();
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
    float lx = (x0 + 0.5f - rect.x) * invW - 0.5f;
    float su = ((lx * cs - ly * sn) + 0.5f) * sw;
    float sv = ((lx * sn + ly * cs) + 0.5f) * sh;
    // The pixels of this row that fall inside the source, solved once instead of tested per
    // pixel; indices are still clamped, so rounding at the ends cannot read outside.
    int lo = 0, hi = n;
    StampSpan(su, dux, static_cast<float>(sw), lo, hi);
    StampSpan(sv, dvx, static_cast<float>(sh), lo, hi);
    if (lo >= hi) continue;
    std::int32_t fu = static_cast<std::int32_t>((su + dux * lo) * 65536.0f);
    std::int32_t fv = static_cast<std::int32_t>((sv + dvx * lo) * 65536.0f);
    const std::int32_t du = static_cast<std::int32_t>(dux * 65536.0f), dv = static_cast<std::int32_t>(dvx * 65536.0f);
    std::uint8_t* row = dst + static_cast<std::size_t>(H - 1 - py) * W * (single ? 1 : 4);
    for (int k = lo; k < hi; ++k, fu += du, fv += dv) {
      int iu = std::clamp(fu >> 16, 0, sw - 1), iv = std::clamp(fv >> 16, 0, sh - 1);
      const std::uint8_t* sp = src + (static_cast<std::size_t>(iv) * sw + iu) * sbpp;
      int a = tintA == 255 ? sp[alphaOffset] : sp[alphaOffset] * tintA / 255;
      if (a == 0) continue;
      int px = x0 + k;
      if (single) {
        std::uint8_t& d = row[px];
        d = a == 255 ? 255 : static_cast<std::uint8_t>(d + (a * (255 - d) + 127) / 255);
      } else {
        std::uint8_t* d = row + px * 4;
        int r = sbpp == 4 ? sp[0] : 255, g = sbpp == 4 ? sp[1] : 255, b = sbpp == 4 ? sp[2] : 255;
        r = static_cast<int>(r * tint.r), g = static_cast<int>(g * tint.g), b = static_cast<int>(b * tint.b);
        int ia = 255 - a;
        d[0] = static_cast<std::uint8_t>((r * a + d[0] * ia + 127) / 255);
        d[1] = static_cast<std::uint8_t>((g * a + d[1] * ia + 127) / 255);
        d[2] = static_cast<std::uint8_t>((b * a + d[2] * ia + 127) / 255);
        d[3] = static_cast<std::uint8_t>(a + (d[3] * ia + 127) / 255);
      }
    }
  }
  target.MarkChanged({x0, H - y1, x1 - x0, y1 - y0});
}

namespace {

// Shared by the paint and breath kinds: which output pixels the mask lets through.
struct ClipTest {
  const Texture* mask = nullptr;
  Vector4 channel{0, 0, 0, 1};
  float min = 0, max = 0;

  static ClipTest From(const Material& m) {
    static const int alphaTex = Shader::PropertyToID("_AlphaTex"), clipMask = Shader::PropertyToID("_ClipMask"),
                     minClip = Shader::PropertyToID("_MinClipValue"), maxClip = Shader::PropertyToID("_MaxClipValue");
    ClipTest t;
    t.mask = m.GetTexture(alphaTex).get();
    t.channel = m.GetVector(clipMask, {0, 0, 0, 1});
    t.min = m.GetFloat(minClip, 0.0f);
    t.max = m.GetFloat(maxClip, 0.0f);
    return t;
  }
  // Per pixel of a W x H output, whether the mask passes at its centre.
  void FillPasses(int W, int H, std::uint8_t* out) const {
    if (!mask || max <= 0.0f) return;
    const int mw = mask->width(), mh = mask->height();
    const bool rgba = mask->format() == TextureFormat::RGBA32;
    const std::uint8_t* data = mask->Data();
    float wr = channel.x, wg = channel.y, wb = channel.z, wa = channel.w;
    std::vector<int> columns(W);
    for (int x = 0; x < W; ++x) columns[x] = std::min(mw - 1, static_cast<int>((x + 0.5f) / W * mw));
    for (int y = 0; y < H; ++y) {
      int my = std::min(mh - 1, static_cast<int>((y + 0.5f) / H * mh));
      for (int x = 0; x < W; ++x) {
        float value;
        if (rgba) {
          const std::uint8_t* p = data + (static_cast<std::size_t>(my) * mw + columns[x]) * 4;
          value = p[0] * wr + p[1] * wg + p[2] * wb + p[3] * wa;
        } else {
          Color32 c = mask->GetPixel32(columns[x], my);
          value = c.r * wr + c.g * wg + c.b * wb + c.a * wa;
        }
        // The same arithmetic as Passes, so a value on a range end passes in both.
        value /= 255.0f;
        out[static_cast<std::size_t>(y) * W + x] = value >= min && value <= max ? 1 : 0;
      }
    }
  }

  // Both clip values 0 (a cleared overlay) let nothing through.
  bool Passes(float u, float v) const {
    if (!mask || max <= 0.0f) return false;
    Color32 c = mask->GetPixel32(static_cast<int>(u * mask->width()), static_cast<int>(v * mask->height()));
    float value = (c.r * channel.x + c.g * channel.y + c.b * channel.z + c.a * channel.w) / 255.0f;
    return value >= min && value <= max;
  }
};

// ---------------------------------------------------------------------------------- paint
// Shows "_PaintTex" where "_AlphaTex" passes the clip test, tinted by the colour and the
// pattern "_UVTex". The result is redone only over what changed in the paint texture, unless
// the material, mask or pattern changed.
class PaintRule final : public MaterialRule {
 public:
  struct State {
    std::shared_ptr<Texture> output;
    std::uint64_t materialVersion = 0, paintVersion = 0, maskVersion = 0, patternVersion = 0;
    const Texture* paint = nullptr;
    const Texture* mask = nullptr;
    const Texture* pattern = nullptr;
    std::vector<std::uint8_t> passes;  // per output pixel
  };

  void EmitQuad(const Material& m, const QuadRequest& q, DrawList& out) const override {
    static const int paintTex = Shader::PropertyToID("_PaintTex");
    auto paint = m.GetTexture(paintTex);
    if (!paint) return;
    QuadRequest r = q;
    r.texture = Compose(m, *paint);
    for (auto& v : r.corners) v.color = Color32{255, 255, 255, v.color.a};
    out.AddQuad(r.key, r.texture, r.corners, BlendMode::Alpha, r.clip);
  }

  static std::shared_ptr<const Texture> Compose(const Material& m, const Texture& paint) {
    static const int uvTex = Shader::PropertyToID("_UVTex"), uvSt = Shader::PropertyToID("_UVTex_ST");
    State& s = m.RuleState<State>();
    ClipTest clip = ClipTest::From(m);
    auto pattern = m.GetTexture(uvTex);
    const int W = paint.width(), H = paint.height();
    bool full = !s.output || s.output->width() != W || s.output->height() != H || s.paint != &paint ||
                s.materialVersion != m.version() || s.mask != clip.mask ||
                (clip.mask && s.maskVersion != clip.mask->version()) || s.pattern != pattern.get() ||
                (pattern && s.patternVersion != pattern->version());
    PixelRect area = full ? PixelRect{0, 0, W, H} : paint.ChangedSince(s.paintVersion);
    if (full) {
      if (!s.output || s.output->width() != W || s.output->height() != H) {
        s.output = std::make_shared<Texture>(W, H);
        s.output->name = "paint output";
      }
      s.passes.assign(static_cast<std::size_t>(W) * H, 0);
      clip.FillPasses(W, H, s.passes.data());
    }
    if (!area.Empty()) {
      Color tint = m.color();
      Vector4 st = m.GetVector(uvSt, {1, 1, 0, 0});
      std::uint8_t* out = s.output->MutableData();
      const std::uint8_t* paintBytes = paint.Data();
      const int pbpp = paint.BytesPerPixel();
      const int coverageOffset = paint.format() == TextureFormat::RGBA32 ? 3 : 0;
      // Without a pattern the colour is constant and the alpha a table of the coverage.
      std::uint8_t alphaOf[256];
      for (int c = 0; c < 256; ++c) alphaOf[c] = Color32::ToByte(c / 255.0f * tint.a);
      const Color32 plain(Color(tint.r, tint.g, tint.b, 1));
      for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
          std::size_t i = static_cast<std::size_t>(y) * W + x;
          std::uint8_t* o = out + i * 4;
          if (!s.passes[i]) {
            std::memset(o, 0, 4);
            continue;
          }
          int coverage = paintBytes[i * pbpp + coverageOffset];
          if (!pattern) {
            o[0] = plain.r, o[1] = plain.g, o[2] = plain.b, o[3] = alphaOf[coverage];
            continue;
          }
          float u = (x + 0.5f) / W * st.x + st.z, v = (y + 0.5f) / H * st.y + st.w;
          u -= std::floor(u);
          v -= std::floor(v);
          Color pat = pattern->GetPixel(static_cast<int>(u * pattern->width()), static_cast<int>(v * pattern->height()));
          o[0] = Color32::ToByte(tint.r * pat.r);
          o[1] = Color32::ToByte(tint.g * pat.g);
          o[2] = Color32::ToByte(tint.b * pat.b);
          o[3] = Color32::ToByte(coverage / 255.0f * tint.a * pat.a);
        }
      }
      s.output->MarkChanged(area);
    }
    s.materialVersion = m.version();
    s.paint = &paint;
    s.paintVersion = paint.version();
    s.mask = clip.mask;
    s.maskVersion = clip.mask ? clip.mask->version() : 0;
    s.pattern = pattern.get();
    s.patternVersion = pattern ? pattern->version() : 0;
    return s.output;
  }
};

// --------------------------------------------------------------------------------- breath
// A pulsing pattern over the masked area: the pattern is built on the CPU when the material or
// mask changes; the pulse itself is only the vertex alpha, so a frame costs no pixel work.
class BreathRule final : public MaterialRule {
 public:
  struct State {
    std::shared_ptr<Texture> output;
    std::uint64_t materialVersion = 0, maskVersion = 0;
    const Texture* mask = nullptr;
  };

  void EmitQuad(const Material& m, const QuadRequest& q, DrawList& out) const override {
    static const int speedId = Shader::PropertyToID("_BreathSpeed");
    auto tex = Compose(m);
    if (!tex) return;
    float speed = m.GetFloat(speedId, 2.0f);
    float pulse = 0.5f + 0.5f * std::sin(q.time * speed);
    QuadRequest r = q;
    Color tint = m.color();
    for (auto& v : r.corners) {
      v.color = Color32(Color(tint.r, tint.g, tint.b, tint.a * pulse * (v.color.a / 255.0f)));
    }
    out.AddQuad(r.key, tex, r.corners, BlendMode::Alpha, r.clip);
  }

  static std::shared_ptr<const Texture> Compose(const Material& m) {
    static const int breathTex = Shader::PropertyToID("_BreathTex"), breathSt = Shader::PropertyToID("_BreathTex_ST");
    State& s = m.RuleState<State>();
    ClipTest clip = ClipTest::From(m);
    if (!clip.mask) return nullptr;
    if (s.output && s.materialVersion == m.version() && s.mask == clip.mask && s.maskVersion == clip.mask->version()) {
      return s.output;
    }
    const int W = clip.mask->width(), H = clip.mask->height();
    if (!s.output || s.output->width() != W || s.output->height() != H) {
      s.output = std::make_shared<Texture>(W, H);
      s.output->name = "breath output";
    }
    Vector4 st = m.GetVector(breathSt, {1, 1, 0, 0});
    auto pattern = m.GetTexture(breathTex);
    std::uint8_t* out = s.output->MutableData();
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        std::uint8_t* o = out + (static_cast<std::size_t>(y) * W + x) * 4;
        float u = (x + 0.5f) / W, v = (y + 0.5f) / H;
        if (!clip.Passes(u, v)) {
          std::memset(o, 0, 4);
          continue;
        }
        float tu = u * st.x + st.z, tv = v * st.y + st.w;
        tu -= std::floor(tu);
        tv -= std::floor(tv);
        float a;
        if (pattern) {
          a = pattern->GetPixel(static_cast<int>(tu * pattern->width()), static_cast<int>(tv * pattern->height())).a;
        } else {
          // Soft dots, one per tile.
          float dx = tu - 0.5f, dy = tv - 0.5f;
          a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy) * 2.2f);
        }
        o[0] = o[1] = o[2] = 255;
        o[3] = Color32::ToByte(a * 0.6f);
      }
    }
    s.output->MarkChanged({0, 0, W, H});
    s.materialVersion = m.version();
    s.mask = clip.mask;
    s.maskVersion = clip.mask->version();
    return s.output;
  }
};

// -------------------------------------------------------------------------- kind registry
struct KindTable {
  std::unordered_map<std::string, std::shared_ptr<const MaterialRule>> rules;
  KindTable() {
    auto plain = std::make_shared<MaterialRule>();
    rules["sprite"] = plain;
    rules["ui"] = plain;
    rules["pen"] = plain;
    rules["paint"] = std::make_shared<PaintRule>();
    rules["breath"] = std::make_shared<BreathRule>();
  }
};

KindTable& Kinds() {
  static KindTable table;
  return table;
}

}  // namespace

void MaterialKinds::Register(std::string kind, std::shared_ptr<const MaterialRule> rule) {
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
  int id = Shader::PropertyToID(n);
  return floats_.count(id) || vectors_.count(id) || colors_.count(id) || textures_.count(id);
}

void Material::EnableKeyword(std::string_view keyword) {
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
  if (material) {
    material->rule().Stamp(*material, target, Rect(0, 0, static_cast<float>(target.width()),
                                                   static_cast<float>(target.height())), source);
    return;
  }
  const int W = target.width(), H = target.height();
  if (source.width() == W && source.height() == H && source.format() == target.format()) {
    std::memcpy(target.MutableData(), source.Data(), static_cast<std::size_t>(W) * H * target.BytesPerPixel());
  } else {
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        target.SetPixel32(x, y, source.GetPixel32(x * source.width() / W, y * source.height() / H));
      }
    }
  }
  target.MarkChanged({0, 0, W, H});
}

}  // namespace host
