/*
 * Draws text into images with SDL_ttf and tells which characters the fonts lack. Text is decoded
 * from UTF-8 into code points, so that each can be matched to the main face or the Chinese
 * fallback; stretches for one face are encoded again and drawn as a run. Fonts open on first use
 * and stay in a shared map until CloseFonts. RenderOutlined builds on RenderText, taking its
 * pixels as the shape to spread.
 */
#include "tools/gen/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace content_tools {

namespace {

// The same faces the game draws its text with.
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kChinese = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Keyed by size and face: 0 regular, 1 bold, 2 the Chinese fallback.
std::map<std::pair<int, int>, TTF_Font*>& Fonts() {
  // A function-local static, so the map is created on first use, and FontOf and CloseFonts share
  // the same one.
  static std::map<std::pair<int, int>, TTF_Font*> fonts;
  return fonts;
}

TTF_Font* FontOf(int size, int face) {
  auto& fonts = Fonts();
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  // Looking up a new key inserts a null pointer, which the next lines replace. If opening fails
  // the null stays, and a later call tries again.
  auto& f = fonts[{size, face}];
  if (f == nullptr) {
    const char* path = face == 0 ? kRegular : face == 1 ? kBold : kChinese;
    f = TTF_OpenFont(path, size);
    if (f == nullptr) throw std::runtime_error(std::string("cannot open ") + path + ": " + TTF_GetError());
  }
  return f;
}

// The Chinese face is optional: without its file the result is null, which Provides treats as
// having no characters.
TTF_Font* FallbackOf(int size) { return std::filesystem::exists(kChinese) ? FontOf(size, 2) : nullptr; }

std::vector<char32_t> Decode(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a character.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // Refuses a sequence that runs past the end. With the first byte of a two-byte character alone
    // in the text, 0 + 1 >= 1 throws; the added 1 lets plain ASCII pass at the last position.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      throw std::runtime_error("\"" + text + "\" is not UTF-8 text");
    }
    // The mask keeps the lead byte's payload bits. For the bytes C3 A9 it leaves 3, and the loop
    // makes 3 * 64 + 0x29 = 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) throw std::runtime_error("\"" + text + "\" is not UTF-8 text");
      c = (c << 6) | (n & 0x3F);
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The reverse of Decode, needed because SDL_ttf is given UTF-8 strings.
std::string Encode(const std::vector<char32_t>& cs) {
  std::string out;
  for (char32_t c : cs) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6)), out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12)), out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18)), out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)), out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool Provides(TTF_Font* f, char32_t c) { return f != nullptr && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)) != 0; }

Image RenderRun(const std::string& text, TTF_Font* font, Rgba color) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
  if (s == nullptr) throw std::runtime_error("cannot draw \"" + text + "\": " + TTF_GetError());
  // RGBA32 stands for the byte order red, green, blue, alpha on any machine, so the loop may read
  // the four bytes by index.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  Image img(c->w, c->h);
  for (int y = 0; y < c->h; ++y) {
    // Rows are stepped by pitch, since a surface row may be longer than its pixels.
    const auto* row = static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::size_t>(y) * c->pitch;
    for (int x = 0; x < c->w; ++x) {
      const std::uint8_t* p = row + x * 4;
      // The font is drawn opaque and the colour's alpha applied here: a half-covered pixel of 128
      // with alpha 128 gives 64.
      img.Set(x, y, {p[0], p[1], p[2], static_cast<std::uint8_t>(p[3] * color.a / 255)});
    }
  }
  SDL_FreeSurface(c);
  return img;
}

}  // namespace

std::vector<char32_t> MissingGlyphs(const std::string& text) {
  TTF_Font* main = FontOf(24, 0);
  TTF_Font* fallback = FallbackOf(24);
  std::vector<char32_t> missing;
  for (char32_t c : Decode(text)) {
    // Control characters such as a line break are not reported. The bold face is not consulted.
    if (c < 0x20 || Provides(main, c) || Provides(fallback, c)) continue;
    if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
  }
  return missing;
}

std::string CodePointName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

void CloseFonts() {
  for (auto& [k, f] : Fonts()) TTF_CloseFont(f);
  // Emptying the map matters as much as closing: a later FontOf would otherwise return a closed
  // font. After this call it starts SDL_ttf again and reopens.
  Fonts().clear();
  if (TTF_WasInit()) TTF_Quit();
}

Image RenderText(const std::string& text, int pixelSize, bool bold, Rgba color) {
  TTF_Font* main = FontOf(pixelSize, bold ? 1 : 0);
  TTF_Font* fallback = FallbackOf(pixelSize);
  // Runs of characters each drawn by the face that has them, set side by side on one baseline.
  std::vector<std::pair<TTF_Font*, std::vector<char32_t>>> runs;
  for (char32_t c : Decode(text)) {
    // A character that neither face has stays with the main one, so it does not split a run.
    TTF_Font* f = Provides(main, c) || !Provides(fallback, c) ? main : fallback;
    if (runs.empty() || runs.back().first != f) runs.emplace_back(f, std::vector<char32_t>{});
    runs.back().second.push_back(c);
  }
  // Empty text is drawn as one space, because SDL_ttf reports an error for text of zero width.
  if (runs.size() <= 1) return RenderRun(text.empty() ? std::string(" ") : text, main, color);
  int ascent = 0, width = 0, height = 0;
  std::vector<Image> parts;
  for (const auto& [f, cs] : runs) {
    parts.push_back(RenderRun(Encode(cs), f, color));
    ascent = std::max(ascent, TTF_FontAscent(f));
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    width += parts[i].width();
    // A run with a smaller ascent starts lower, so its offset counts towards the height. With
    // ascents 26 and 23, the second run is drawn 3 pixels down and the baselines meet.
    height = std::max(height, ascent - TTF_FontAscent(runs[i].first) + parts[i].height());
  }
  Image img(width, height);
  int x = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    img.Draw(parts[i], x, ascent - TTF_FontAscent(runs[i].first));
    x += parts[i].width();
  }
  return img;
}

Image RenderOutlined(const std::string& text, int pixelSize, Rgba color, Rgba outlineColor, int outline) {
  Image core = RenderText(text, pixelSize, true, color);
  // The margin on each side equals the disc's reach, so every ox and oy below falls inside the
  // image.
  Image out(core.width() + 2 * outline, core.height() + 2 * outline);
  // The outline is the text's alpha spread by a disc.
  for (int y = 0; y < core.height(); ++y) {
    for (int x = 0; x < core.width(); ++x) {
      double a = core.At(x, y).a / 255.0;
      if (a <= 0.02) continue;
      for (int dy = -outline; dy <= outline; ++dy) {
        for (int dx = -outline; dx <= outline; ++dx) {
          double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
          // Coverage is full up to half a pixel inside the radius and fades over one pixel: with
          // outline 5, a distance of 5 gives 0.5 and 5.5 gives 0.
          double cov = std::clamp(outline + 0.5 - d, 0.0, 1.0) * a;
          int ox = x + outline + dx, oy = y + outline + dy;
          // The strongest coverage wins; adding them would thicken the soft edge wherever discs
          // overlap.
          if (cov > out.At(ox, oy).a / 255.0) out.Set(ox, oy, WithAlpha(outlineColor, static_cast<std::uint8_t>(cov * 255)));
        }
      }
    }
  }
  // Drawn last, so the letters lie over the outline that was also spread beneath them.
  out.Draw(core, outline, outline);
  return out;
}

}  // namespace content_tools
