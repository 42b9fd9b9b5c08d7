/*
 * Turns a tagged string into glyph quads. Parse resolves tags into styled characters, Layout
 * breaks them into lines and places glyphs, and OnPopulateMesh hands the result to AddGlyphs,
 * which the rich text overrides to draw copies beneath the face. Setters that alter the result
 * bump a version, which invalidates the cached sizes and marks the mesh dirty. Glyphs are
 * rasterised at screen pixel size but positioned in canvas units, so the raster scale takes part
 * in layout, in the caches and in the check for an outdated mesh. Shadow and Outline work later,
 * on the finished vertices.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/Canvas.h"

namespace host {

namespace {

// One visible character with its style already resolved, so layout never has to look at tags
// again.
struct Styled {
  char32_t ch;
  Color32 color;
  int size;
  bool bold;
};

// Reads a tag at s[i] ('<'); on success fills name/value/closing and moves i past '>'.
bool ReadTag(const std::u32string& s, std::size_t& i, std::string& name, std::string& value, bool& closing) {
  std::size_t end = s.find(U'>', i);
  if (end == std::u32string::npos) return false;
  std::string body = EncodeUtf8(std::u32string_view(s).substr(i + 1, end - i - 1));
  closing = !body.empty() && body[0] == '/';
  if (closing) body.erase(0, 1);
  auto eq = body.find('=');
  name = body.substr(0, eq);
  value = eq == std::string::npos ? std::string() : body.substr(eq + 1);
  // Drops the first and last characters, so a quoted "red" becomes red. A lone quote leaves an
  // empty value, which the check below rejects for colour and size.
  if (!value.empty() && (value.front() == '"' || value.front() == '\''))
    value = value.substr(1, value.size() - 2);
  // Failing before i moves makes the caller print the '<' literally, so "a < b > c" survives as
  // typed.
  if (name != "color" && name != "b" && name != "i" && name != "size") return false;
  if (!closing && (name == "color" || name == "size") && value.empty()) return false;
  i = end + 1;
  return true;
}

// Colours and sizes are stacks whose bottom entry is the text's own style. That entry is never
// popped, so back() is valid even after surplus closing tags.
std::vector<Styled> Parse(const std::string& text, bool rich, Color32 base, int size, bool bold) {
  std::u32string s = DecodeUtf8(text);
  std::vector<Styled> out;
  out.reserve(s.size());
  std::vector<Color32> colors{base};
  std::vector<int> sizes{size};
  int boldDepth = bold ? 1 : 0;
  for (std::size_t i = 0; i < s.size();) {
    if (rich && s[i] == U'<') {
      std::string name, value;
      bool closing = false;
      std::size_t j = i;
      if (ReadTag(s, j, name, value, closing)) {
        if (name == "color") {
          Color c;
          if (closing) {
            if (colors.size() > 1) colors.pop_back();
          } else if (TryParseHtmlString(value, c)) {
            colors.push_back(c);
          } else {
            // An unreadable colour still pushes an entry, a copy of the current one, so its
            // closing tag does not pop the enclosing colour.
            colors.push_back(colors.back());
          }
        } else if (name == "size") {
          if (closing) {
            if (sizes.size() > 1) sizes.pop_back();
          } else {
            // atoi gives 0 for text that is not a number; the floor turns that into size 1.
            sizes.push_back(std::max(1, std::atoi(value.c_str())));
          }
        } else if (name == "b") {
          // The floor is 1 for a text whose style is bold, so a stray closing tag cannot make it
          // regular.
          boldDepth += closing ? (boldDepth > (bold ? 1 : 0) ? -1 : 0) : 1;
        }
        i = j;
        continue;
      }
    }
    out.push_back({s[i], colors.back(), sizes.back(), boldDepth > 0});
    ++i;
  }
  return out;
}

}  // namespace

TextGraphic::TextGraphic() : font_(Font::Default()) {}

void TextGraphic::SetText(std::string t) {
  // Setting the same string again keeps the cached sizes and the mesh.
  if (t == text_) return;
  text_ = std::move(t);
  Changed();
}
void TextGraphic::SetFontPath(const std::string& path) { SetFont(Font::Load(path)); }
void TextGraphic::SetFont(FontPtr f) {
  // A null font is ignored and the current face stays.
  if (f && f != font_) font_ = std::move(f), Changed();
}
void TextGraphic::SetFontSize(int s) {
  // Clamping comes before the comparison, so asking for 500 when the size is already 300 changes
  // nothing.
  s = std::clamp(s, 1, 300);
  if (s != fontSize_) fontSize_ = s, Changed();
}
void TextGraphic::SetFontStyle(FontStyle s) {
  if (s != fontStyle_) fontStyle_ = s, Changed();
}
void TextGraphic::SetAlignment(TextAnchor a) {
  if (a != alignment_) alignment_ = a, Changed();
}
void TextGraphic::SetLineSpacing(float s) {
  if (s != lineSpacing_) lineSpacing_ = s, Changed();
}
void TextGraphic::SetSupportRichText(bool v) {
  if (v != richText_) richText_ = v, Changed();
}
void TextGraphic::SetHorizontalOverflow(HorizontalWrapMode m) {
  if (m != hOverflow_) hOverflow_ = m, Changed();
}
void TextGraphic::SetVerticalOverflow(VerticalWrapMode m) {
  if (m != vOverflow_) vOverflow_ = m, Changed();
}

std::shared_ptr<const Texture> TextGraphic::mainTexture() const { return Font::Atlas(); }

// Without a canvas, or in world space, a canvas unit counts as one pixel. Otherwise the root
// canvas's factor is used, limited to 0.25 through 4.
float TextGraphic::RasterScale() const {
  Canvas* c = canvas();
  if (c == nullptr) return 1.0f;
  Canvas* root = c->rootCanvas();
  if (root->renderMode == RenderMode::WorldSpace) return 1.0f;
  // Steps of 1/4096 keep a scale that wobbles by rounding from rebuilding every frame, yet are
  // fine enough that a glyph's cell lands on as many screen pixels as it has: coarser steps made
  // every glyph a stretched copy, a column or a row short or long.
  return std::round(std::clamp(root->scaleFactor(), 0.25f, 4.0f) * 4096.0f) / 4096.0f;
}

namespace {

// Size 14 at scale 1.5 gives 21 pixels. Size 1 at 0.25 would round to 0, so the result is held at
// 1.
int PixelSize(int size, float k) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * k)));
}

}  // namespace

// Works in passes: measure every advance, split the characters into lines, sum the line heights,
// then place glyphs from the top down. A line is a half-open range of indices into chars.
std::vector<TextGraphic::PlacedGlyph> TextGraphic::Layout(const Rect& rect, bool wrap) const {
  const bool bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
  std::vector<Styled> chars = Parse(text_, richText_, Color32(color()), fontSize_, bold);
  // Glyphs are drawn at the screen's pixel size and placed in canvas units.
  const float k = RasterScale();
  const float inv = 1.0f / k;
  Font& regular = *font_;
  Font& heavy = *Font::DefaultBold();
  struct Line {
    std::size_t begin, end;
    float width = 0, height = 0;
  };
  std::vector<Line> lines;
  std::vector<float> advance(chars.size(), 0.0f);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    Font& f = chars[i].bold ? heavy : regular;
    // Measured at the raster size and scaled back, so line breaks use the same widths as the
    // glyphs drawn.
    advance[i] = f.GetGlyph(chars[i].ch, PixelSize(chars[i].size, k)).advance * inv;
  }
  auto lineHeightOf = [&](std::size_t b, std::size_t e) {
    // Starting from the base size gives blank lines, and lines with only smaller tags, the normal
    // height. A single larger character raises its whole line.
    int size = fontSize_;
    for (std::size_t j = b; j < e; ++j) size = std::max(size, chars[j].size);
    return regular.LineHeight(PixelSize(size, k)) * inv * lineSpacing_;
  };
  std::size_t start = 0;
  float width = 0.0f;
  std::size_t lastSpace = std::string::npos;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].ch == U'\n') {
      // The newline belongs to neither line, and a space before it is no longer a candidate for
      // breaking.
      lines.push_back({start, i, width, 0});
      start = i + 1, width = 0.0f, lastSpace = std::string::npos;
      continue;
    }
    // Requiring i > start leaves at least one character on each wrapped line, so a rectangle
    // narrower than a glyph still makes progress. The small tolerance absorbs rounding in the
    // summed widths.
    if (wrap && width + advance[i] > rect.width + 0.01f && i > start) {
      // Prefers the last space and otherwise splits the word. For "ab cd" with advances of 10 and
      // a width of 45, the overflow comes at 'd': the first line becomes "ab" with width 20, the
      // space is skipped, and the new line already holds "cd" with width 20.
      std::size_t breakAt = lastSpace != std::string::npos && lastSpace > start ? lastSpace : i;
      float w = 0.0f;
      for (std::size_t j = start; j < breakAt; ++j) w += advance[j];
      lines.push_back({start, breakAt, w, 0});
      start = breakAt;
      if (start < chars.size() && chars[start].ch == U' ') ++start;
      width = 0.0f;
      for (std::size_t j = start; j <= i; ++j) width += advance[j];
      lastSpace = std::string::npos;
      // If this space was itself the break, it now lies before start; the lastSpace > start test
      // above then keeps it from being used.
      if (chars[i].ch == U' ') lastSpace = i;
      continue;
    }
    if (chars[i].ch == U' ') lastSpace = i;
    width += advance[i];
  }
  // Pushed unconditionally, so empty text yields one empty line and a trailing newline adds a
  // blank one.
  lines.push_back({start, chars.size(), width, 0});
  float total = 0.0f;
  for (auto& l : lines) {
    l.height = lineHeightOf(l.begin, l.end);
    total += l.height;
  }
  // The anchor's number is read as a grid of three columns and three rows: 5 gives column 2, flush
  // right, and row 1, centred vertically.
  const int a = static_cast<int>(alignment_);
  const float hAlign = static_cast<float>(a % 3) * 0.5f;
  const int vRow = a / 3;
  // y grows upwards, so top starts at the upper edge of the text block and falls by each line's
  // height.
  float top = vRow == 0 ? rect.yMax() : vRow == 1 ? rect.center().y + total * 0.5f : rect.yMin() + total;
  std::vector<PlacedGlyph> out;
  out.reserve(chars.size());
  bool first = true;
  for (const auto& l : lines) {
    // The first line is placed even when it is too tall. With a height of 30 and lines of 16, the
    // second would end 2 below the edge and is dropped along with the rest.
    if (vOverflow_ == VerticalWrapMode::Truncate && !first && top - l.height < rect.yMin() - 0.5f) break;
    first = false;
    float x = rect.xMin() + (rect.width - l.width) * hAlign;
    for (std::size_t j = l.begin; j < l.end; ++j) {
      Font& f = chars[j].bold ? heavy : regular;
      const Font::Glyph& g = f.GetGlyph(chars[j].ch, PixelSize(chars[j].size, k));
      // A glyph with nothing to draw gets no quad, but x still moves by its advance.
      if (g.present && g.width > 0) {
        // Glyph cells are the face's full height; centre them in a line taller than that.
        const float h = static_cast<float>(g.height) * inv;
        float cellTop = top - std::max(0.0f, (l.height - h) * 0.5f);
        out.push_back({g, x, cellTop - h, inv, chars[j].color});
      }
      x += advance[j];
    }
    top -= l.height;
  }
  return out;
}

float TextGraphic::preferredWidth() const {
  const float k = RasterScale();
  // version_ starts at 1 and the cached version at 0, so the first call measures. The scale is
  // part of the key because rounding to pixel sizes changes the advances.
  if (cachedWidthVersion_ == version_ && cachedWidthScale_ == k) return cachedWidth_;
  cachedWidthVersion_ = version_;
  cachedWidthScale_ = k;
  return cachedWidth_ = MeasureWidth();
}

float TextGraphic::preferredHeight() const {
  const float width = GetPixelAdjustedRect().width;
  const float k = RasterScale();
  // Wrapping depends on the width, so the height cache also remembers which width it was measured
  // for.
  if (cachedHeightVersion_ == version_ && cachedHeightFor_ == width && cachedHeightScale_ == k)
    return cachedHeight_;
  cachedHeightVersion_ = version_;
  cachedHeightFor_ = width;
  cachedHeightScale_ = k;
  return cachedHeight_ = MeasureHeight();
}

// Finds the widest run between typed newlines, ignoring wrapping and the rectangle.
float TextGraphic::MeasureWidth() const {
  const bool bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
  std::vector<Styled> chars = Parse(text_, richText_, Color32(color()), fontSize_, bold);
  const float k = RasterScale();
  float best = 0.0f, w = 0.0f;
  for (const auto& c : chars) {
    if (c.ch == U'\n') {
      best = std::max(best, w), w = 0.0f;
      continue;
    }
    w += (c.bold ? *Font::DefaultBold() : *font_).GetGlyph(c.ch, PixelSize(c.size, k)).advance / k;
  }
  // The last run has no newline after it, so it is compared here.
  return std::max(best, w);
}

float TextGraphic::MeasureHeight() const {
  Rect r = GetPixelAdjustedRect();
  const bool bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
  std::vector<Styled> chars = Parse(text_, richText_, Color32(color()), fontSize_, bold);
  // Height of the wrapped lines at the current width.
  TextGraphic* self = const_cast<TextGraphic*>(this);
  VerticalWrapMode keep = self->vOverflow_;
  // The rectangle passed to Layout has no height, so Truncate would cut the lines after the first.
  // The mode is put back right after the call.
  self->vOverflow_ = VerticalWrapMode::Overflow;
  auto glyphs = Layout(Rect(r.x, 0, r.width, 0), hOverflow_ == HorizontalWrapMode::Wrap);
  self->vOverflow_ = keep;
  // Counting typed newlines covers lines without glyphs: "a" followed by a newline still reserves
  // two lines.
  int lines = 1;
  for (const auto& c : chars) lines += c.ch == U'\n' ? 1 : 0;
  float lowest = 0.0f;
  for (const auto& g : glyphs) lowest = std::min(lowest, g.y);
  float byGlyphs = -lowest;
  const float k = RasterScale();
  return std::max(byGlyphs,
                  font_->LineHeight(PixelSize(fontSize_, k)) / k * lineSpacing_ * static_cast<float>(lines));
}

int TextGraphic::lineCount() {
  auto glyphs = Layout(GetPixelAdjustedRect(), hOverflow_ == HorizontalWrapMode::Wrap);
  std::vector<float> rows;
  for (const auto& g : glyphs) {
    if (std::find_if(rows.begin(), rows.end(),
                     [&](float y) { return std::fabs(y - (g.y + g.glyph.height)) < 0.5f; }) == rows.end()) {
      rows.push_back(g.y + static_cast<float>(g.glyph.height));
    }
  }
  return static_cast<int>(rows.size());
}

void TextGraphic::AddGlyphQuad(VertexHelper& vh, const PlacedGlyph& g, Vector2 offset, Color32 color) {
  // Both axes are divided by the atlas width, so the texture coordinates rely on a square atlas.
  const float inv = 1.0f / static_cast<float>(Font::Atlas()->width());
  float x0 = g.x + offset.x, y0 = g.y + offset.y;
  float x1 = x0 + static_cast<float>(g.glyph.width) * g.scale,
        y1 = y0 + static_cast<float>(g.glyph.height) * g.scale;
  float u0 = static_cast<float>(g.glyph.atlasX) * inv, v0 = static_cast<float>(g.glyph.atlasY) * inv;
  float u1 = static_cast<float>(g.glyph.atlasX + g.glyph.width) * inv;
  float v1 = static_cast<float>(g.glyph.atlasY + g.glyph.height) * inv;
  // Indices continue from the vertices already in the mesh, since many quads share one helper.
  int s = vh.currentVertCount();
  vh.AddVert({x0, y0, 0}, color, {u0, v0, 0, 0});
  vh.AddVert({x0, y1, 0}, color, {u0, v1, 0, 0});
  vh.AddVert({x1, y1, 0}, color, {u1, v1, 0, 0});
  vh.AddVert({x1, y0, 0}, color, {u1, v0, 0, 0});
  vh.AddTriangle(s, s + 1, s + 2);
  vh.AddTriangle(s + 2, s + 3, s);
}

void TextGraphic::AddGlyphs(VertexHelper& vh, const std::vector<PlacedGlyph>& glyphs) {
  for (const auto& g : glyphs) AddGlyphQuad(vh, g, {}, g.color);
}

void TextGraphic::OnPopulateMesh(VertexHelper& vh) {
  // Recorded before the early return, so that an empty text does not keep reporting its mesh as
  // outdated.
  meshScale_ = RasterScale();
  meshAtlas_ = Font::AtlasGeneration();
  if (text_.empty() || !font_) return;
  auto glyphs = Layout(GetPixelAdjustedRect(), hOverflow_ == HorizontalWrapMode::Wrap);
  // A glyph new to the atlas may have grown it, moving the cells placed before it.
  while (meshAtlas_ != Font::AtlasGeneration()) {
    // Stored before laying out again, so growth during this pass is noticed by the loop test.
    meshAtlas_ = Font::AtlasGeneration();
    glyphs = Layout(GetPixelAdjustedRect(), hOverflow_ == HorizontalWrapMode::Wrap);
  }
  AddGlyphs(vh, glyphs);
}

void RichText::SetOutlineColor(Color32 c) {
  if (c == outlineColor_) return;
  outlineColor_ = c;
  SetVerticesDirty();
}

void RichText::SetOutlineWidth(float w) {
  if (w == outlineWidth_) return;
  outlineWidth_ = w;
  SetVerticesDirty();
}

// The first call replaces the shared material with a private copy, so property changes made
// through the result stay with this text. Setting a shared material clears the flag, and the next
// call copies again.
const MaterialPtr& RichText::fontMaterial() {
  if (!ownsMaterial_) {
    SetMaterial(std::make_shared<Material>(*material()));
    ownsMaterial_ = true;
  }
  return material();
}

void RichText::AddGlyphs(VertexHelper& vh, const std::vector<PlacedGlyph>& glyphs) {
  static const int underlayColor = Shader::PropertyToID("_UnderlayColor");
  static const int underlayX = Shader::PropertyToID("_UnderlayOffsetX");
  static const int underlayY = Shader::PropertyToID("_UnderlayOffsetY");
  const Material& m = *material();
  // Underlay offsets scale with the font: an offset of 1 at size 36 moves the copy 4.5 units.
  const float unit = static_cast<float>(fontSize_) * 0.125f;
  auto withAlpha = [](Color32 c, std::uint8_t a) {
    // Multiplies the two alphas, so tagged or faded glyphs fade their copies too: 128 with 128
    // gives 64.
    return Color32{c.r, c.g, c.b, static_cast<std::uint8_t>(c.a * a / 255)};
  };
  // The underlay is a variant of the font material: its properties alone do not draw it.
  if (m.IsKeywordEnabled("UNDERLAY_ON") && m.HasProperty("_UnderlayColor")) {
    Color32 uc = m.GetColor(underlayColor, Color::clear());
    if (uc.a > 0) {
      Vector2 off(m.GetFloat(underlayX) * unit, m.GetFloat(underlayY) * unit);
      for (const auto& g : glyphs) AddGlyphQuad(vh, g, off, withAlpha(uc, g.color.a));
    }
  }
  if (outlineWidth_ > 0.0f && outlineColor_.a > 0) {
    // A width of 0.2 at size 36 gives 1.08 units; thinner outlines are raised to 1.
    const float d = std::max(1.0f, outlineWidth_ * static_cast<float>(fontSize_) * 0.15f);
    // The factor 0.7 puts the diagonal copies at nearly the same distance as the straight ones.
    const Vector2 dirs[8] = {{d, 0},
                             {-d, 0},
                             {0, d},
                             {0, -d},
                             {d * 0.7f, d * 0.7f},
                             {-d * 0.7f, d * 0.7f},
                             {d * 0.7f, -d * 0.7f},
                             {-d * 0.7f, -d * 0.7f}};
    for (const auto& g : glyphs) {
      for (const auto& dir : dirs) AddGlyphQuad(vh, g, dir, withAlpha(outlineColor_, g.color.a));
    }
  }
  // Faces come after all outline copies, so one glyph's outline cannot cover its neighbour's face.
  for (const auto& g : glyphs) AddGlyphQuad(vh, g, {}, g.color);
}

// Appends to the vector it reads, hence the indices and the copied vertex: push_back may
// reallocate. The caller fixes end beforehand, so new copies are not copied again.
void Shadow::ApplyShadow(std::vector<UIVertex>& stream, std::size_t start, std::size_t end, Vector2 d) const {
  for (std::size_t i = start; i < end; ++i) {
    UIVertex v = stream[i];
    v.position.x += d.x;
    v.position.y += d.y;
    Color32 c = effectColor;
    if (useGraphicAlpha) c.a = static_cast<std::uint8_t>(c.a * stream[i].color.a / 255);
    v.color = c;
    stream.push_back(v);
  }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  std::size_t n = stream.size();
  ApplyShadow(stream, 0, n, effectDistance);
  // The copies go behind the original: move them to the front.
  std::rotate(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n), stream.end());
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

void Outline::ModifyMesh(VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  std::size_t n = stream.size();
  Vector2 d = effectDistance;
  // All four passes read the same first n vertices, the originals, which must stay at the front
  // until the rotate below puts them last, on top of the copies.
  ApplyShadow(stream, 0, n, {d.x, d.y});
  ApplyShadow(stream, 0, n, {d.x, -d.y});
  ApplyShadow(stream, 0, n, {-d.x, d.y});
  ApplyShadow(stream, 0, n, {-d.x, -d.y});
  std::rotate(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n), stream.end());
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

}  // namespace host
