#pragma once

// Fonts for the toolkit's texts: TrueType faces rasterised on the CPU into one shared glyph
// atlas, so text looks and measures the same in every back end.
//
// Fonts are shared (std::shared_ptr) by the texts that use them and cached by path for the life
// of the process; the atlas texture is shared by every font. Main thread only.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace host {

class UIError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Font {
 public:
  struct Glyph {
    bool present = false;  // false: the face has no such character; it draws nothing
    float advance = 0.0f;
    // The glyph's cell in the atlas (pixels, row 0 at the bottom) and its size; the cell's top
    // edge lies on the line's top.
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
  };

  // The face at `path`; raises UIError "font not found: <path>" when it cannot be opened.
  static std::shared_ptr<Font> Load(const std::string& path);
  // DejaVu Sans (regular and bold) from the system's fonts, falling back to WenQuanYi Micro Hei
  // for characters DejaVu lacks (Chinese) when that font is installed.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> DefaultBold();
  // The atlas every glyph is drawn into. It is replaced by a larger one as it fills, which
  // moves every glyph's cell: meshes made before a change of generation are stale.
  static std::shared_ptr<Texture> Atlas();
  static std::uint64_t AtlasGeneration();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  // The glyph at a pixel size (sizes are clamped to 1..300).
  const Glyph& GetGlyph(char32_t c, int size);
  float LineHeight(int size);
  // Characters this face lacks are drawn from `fallback` on this face's baseline.
  void SetFallback(std::shared_ptr<Font> fallback) { fallback_ = std::move(fallback); }
  const std::shared_ptr<Font>& fallback() const { return fallback_; }
  float Ascent(int size);

 private:
  explicit Font(std::string path);
  void* Face(int size);  // TTF_Font*
  static bool GrowAtlas();

  std::string path_;
  std::unordered_map<int, void*> faces_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::shared_ptr<Font> fallback_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace host
