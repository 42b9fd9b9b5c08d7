/*
 * Turns characters into cells of one shared atlas texture and caches the result per font, size and
 * character. A lookup opens the face for that size on first need, turns to the fallback font when
 * the character is missing, renders it with SDL_ttf and packs the pixels onto the current shelf.
 * When the cell does not fit, the atlas doubles and the cells of every registered font are moved,
 * so a caller that keeps cell positions has to compare the generation. The packing state belongs
 * to the process and is used without locking.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include "platform/core/Application.h"

namespace host {

namespace {

// The atlas starts small, so a start uploads little, and doubles while it fills.
constexpr int kAtlasFirstSize = 256;
constexpr int kAtlasMaxSize = 2048;

struct AtlasState {
  std::shared_ptr<Texture> texture;
  int size = 0;
  // The pen starts at 1 and moves one pixel past each cell, which leaves a transparent gap between
  // neighbours and along the edges.
  int penX = 1, penY = 1, rowHeight = 0;  // shelf packing from the top-left in SDL rows
  bool fullReported = false;
  std::uint64_t generation = 0;
  std::vector<Font*> fonts;  // whose glyph cells move when the atlas grows
};

std::shared_ptr<Texture> NewAtlas(int size) {
  auto t = std::make_shared<Texture>(size, size);
  t->name = "UI glyph atlas";
  t->Fill(Color32{255, 255, 255, 0});
  return t;
}

AtlasState& AtlasData() {
  // Never destroyed: the fonts kept for the process leave it at exit, after other statics go.
  static AtlasState& s = *new AtlasState;
  if (!s.texture) {
    s.size = kAtlasFirstSize;
    s.texture = NewAtlas(s.size);
    s.texture->Apply();
  }
  return s;
}

void EnsureTtf() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0)
    throw UIError(fmt::format("cannot start the font engine: {}", TTF_GetError()));
}

}  // namespace

std::shared_ptr<Texture> Font::Atlas() { return AtlasData().texture; }
std::uint64_t Font::AtlasGeneration() { return AtlasData().generation; }

// Returns false at the size limit and changes nothing. The pen is left where it was, since it
// counts from the top-left: packing goes on along the same shelf, which is now wider.
bool Font::GrowAtlas() {
  AtlasState& atlas = AtlasData();
  if (atlas.size >= kAtlasMaxSize) return false;
  const int oldSize = atlas.size, size = oldSize * 2, lift = size - oldSize;
  auto grown = NewAtlas(size);
  // Rows count from the bottom and the packer from the top: old cells keep their distance from
  // the top edge, so they move up by the growth.
  const std::size_t oldPitch = static_cast<std::size_t>(oldSize) * 4, pitch = static_cast<std::size_t>(size) * 4;
  for (int row = 0; row < oldSize; ++row) {
    std::memcpy(grown->MutableData() + (row + lift) * pitch, atlas.texture->Data() + row * oldPitch, oldPitch);
  }
  grown->Apply();
  // From 256 to 512 the lift is 256: a cell at atlasY 235 moves to 491 and stays 21 rows from the
  // top edge.
  for (Font* font : atlas.fonts) {
    for (auto& [key, glyph] : font->glyphs_) glyph.atlasY += lift;
  }
  atlas.texture = std::move(grown);
  atlas.size = size;
  ++atlas.generation;
  return true;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  static std::unordered_map<std::string, std::shared_ptr<Font>> keep;  // fonts live for the process
  if (auto it = keep.find(path); it != keep.end()) return it->second;
  EnsureTtf();
  // Opening one size first proves the path before anything is cached, so a failed load throws and
  // is tried afresh on the next call. The probe is kept as the size 16 face.
  TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
  if (probe == nullptr) throw UIError(fmt::format("font not found: {}", path));
  std::shared_ptr<Font> f(new Font(path));
  f->faces_[16] = probe;
  keep[path] = f;
  return f;
}

namespace {

// DejaVu has no Chinese; WenQuanYi Micro Hei fills in where it is installed.
std::shared_ptr<Font> WithChineseFallback(const std::shared_ptr<Font>& font) {
  static const char* kChinese = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  // The fallback is set on the shared instance from the cache, so whoever loads the same path gets
  // it too. If it cannot be loaded, the error is logged and the font works without it.
  if (!font->fallback() && std::filesystem::exists(kChinese)) {
    try {
      font->SetFallback(Font::Load(kChinese));
    } catch (const UIError& e) {
      Debug::LogError(e.what());
    }
  }
  return font;
}

}  // namespace

std::shared_ptr<Font> Font::Default() {
  static auto font = WithChineseFallback(Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  return font;
}
std::shared_ptr<Font> Font::DefaultBold() {
  static auto font = WithChineseFallback(Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
  return font;
}

Font::Font(std::string path) : path_(std::move(path)) { AtlasData().fonts.push_back(this); }

// Leaving the list comes first, because GrowAtlas writes through these raw pointers. Faces can be
// closed only while SDL_ttf is still running.
Font::~Font() {
  auto& fonts = AtlasData().fonts;
  fonts.erase(std::remove(fonts.begin(), fonts.end(), this), fonts.end());
  if (TTF_WasInit() == 0) return;
  for (auto& [size, face] : faces_) TTF_CloseFont(static_cast<TTF_Font*>(face));
}

// Opens one face per size and keeps it until the font is destroyed. The clamp makes size 0 share
// the face of size 1.
void* Font::Face(int size) {
  size = std::clamp(size, 1, 300);
  auto it = faces_.find(size);
  if (it != faces_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), size);
  if (f == nullptr) throw UIError(fmt::format("font not found: {}", path_));
  faces_[size] = f;
  return f;
}

float Font::LineHeight(int size) {
  return static_cast<float>(TTF_FontLineSkip(static_cast<TTF_Font*>(Face(size))));
}
float Font::Ascent(int size) {
  return static_cast<float>(TTF_FontAscent(static_cast<TTF_Font*>(Face(size))));
}

// Failures are cached as well: a character found in neither face stays absent, so the fallback
// must be set before the first lookup. Only the fallback's own face is tried, not a fallback of
// the fallback. The returned entry stays in place, but its atlasY changes when the atlas grows.
const Font::Glyph& Font::GetGlyph(char32_t c, int size) {
  size = std::clamp(size, 1, 300);
  // Size in the upper half, character in the lower: 'A' (0x41) at size 16 gives 0x1000000041.
  const std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | static_cast<std::uint64_t>(c);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  if (c == U'\n') return glyphs_[key] = g;
  auto* face = static_cast<TTF_Font*>(Face(size));
  int shift = 0;
  if (TTF_GlyphIsProvided32(face, static_cast<Uint32>(c)) == 0) {
    if (!fallback_) return glyphs_[key] = g;
    auto* other = static_cast<TTF_Font*>(fallback_->Face(size));
    if (TTF_GlyphIsProvided32(other, static_cast<Uint32>(c)) == 0) return glyphs_[key] = g;
    // The fallback's glyph sits on this face's baseline.
    shift = TTF_FontAscent(face) - TTF_FontAscent(other);
    face = other;
  }
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  TTF_GlyphMetrics32(face, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance);
  g.present = true;
  g.advance = static_cast<float>(advance);
  // Blanks advance the line but take no room in the atlas.
  if (c == U' ' || c == U'\t') return glyphs_[key] = g;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
  if (s == nullptr) return glyphs_[key] = g;
  // In RGBA32 the bytes lie in the order R, G, B, A on every platform, which the copy below relies
  // on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (rgba == nullptr) return glyphs_[key] = g;
  AtlasState& atlas = AtlasData();
  // With ascents 20 here and 17 in the fallback, shift is 3 and three blank rows go on top; with
  // 17 and 20 it is -3 and the top three rows are cut.
  const int w = rgba->w, h = std::max(0, rgba->h + shift);
  const int skip = std::max(0, -shift), pad = std::max(0, shift);  // source rows cut, blank rows added
  // Each pass wraps to a new shelf if needed, then tests the fit, and growing leads to another
  // test. In a 256 atlas, a cell 10 wide at penX 250 would end past the edge, so it opens the next
  // shelf. At the limit the glyph is cached with its advance but no size, so text keeps its
  // spacing.
  for (;;) {
    if (atlas.penX + w + 1 > atlas.size) {
      atlas.penX = 1;
      atlas.penY += atlas.rowHeight + 1;
      atlas.rowHeight = 0;
    }
    if (atlas.penY + h + 1 <= atlas.size && w + 2 <= atlas.size) break;
    if (GrowAtlas()) continue;
    if (!atlas.fullReported) Debug::LogError("the glyph atlas is full; further glyphs are not drawn");
    atlas.fullReported = true;
    SDL_FreeSurface(rgba);
    return glyphs_[key] = g;
  }
  // Atlas rows count from the bottom; the shelf packer counts from the top.
  const int topRow = atlas.size - 1 - atlas.penY;
  SDL_LockSurface(rgba);
  auto* dst = atlas.texture->MutableData();
  // The padded rows are not written; they keep the transparent white of the fresh atlas.
  for (int y = pad; y < h; ++y) {
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) +
                      static_cast<std::ptrdiff_t>(y - pad + skip) * rgba->pitch;
    const int row = topRow - y;
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = dst + (static_cast<std::ptrdiff_t>(row) * atlas.size + atlas.penX + x) * 4;
      p[0] = 255, p[1] = 255, p[2] = 255, p[3] = src[x * 4 + 3];
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  g.atlasX = atlas.penX;
  // The cell's lowest row: in a 256 atlas with penY 1 and h 20, topRow is 254 and the cell covers
  // rows 235 to 254.
  g.atlasY = topRow - h + 1;
  g.width = w;
  g.height = h;
  atlas.texture->MarkChanged(PixelRect{g.atlasX, g.atlasY, w, h});
  atlas.penX += w + 1;
  atlas.rowHeight = std::max(atlas.rowHeight, h);
  return glyphs_[key] = g;
}

}  // namespace host
