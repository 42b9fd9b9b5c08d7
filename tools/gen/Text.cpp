#include "tools/gen/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace content_tools {

namespace {

std::map<std::pair<int, bool>, TTF_Font*>& Fonts() {
  static std::map<std::pair<int, bool>, TTF_Font*> fonts;
  return fonts;
}

TTF_Font* FontOf(int size, bool bold) {
  auto& fonts = Fonts();
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  auto& f = fonts[{size, bold}];
  if (f == nullptr) {
    const char* path = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    f = TTF_OpenFont(path, size);
    if (f == nullptr) throw std::runtime_error(std::string("cannot open ") + path + ": " + TTF_GetError());
  }
  return f;
}

}  // namespace

void CloseFonts() {
  for (auto& [k, f] : Fonts()) TTF_CloseFont(f);
  Fonts().clear();
  if (TTF_WasInit()) TTF_Quit();
}

Image RenderText(const std::string& text, int pixelSize, bool bold, Rgba color) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(FontOf(pixelSize, bold), text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
  if (s == nullptr) throw std::runtime_error("cannot draw \"" + text + "\": " + TTF_GetError());
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  Image img(c->w, c->h);
  for (int y = 0; y < c->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(c->pixels) + static_cast<std::size_t>(y) * c->pitch;
    for (int x = 0; x < c->w; ++x) {
      const std::uint8_t* p = row + x * 4;
      img.Set(x, y, {p[0], p[1], p[2], static_cast<std::uint8_t>(p[3] * color.a / 255)});
    }
  }
  SDL_FreeSurface(c);
  return img;
}

Image RenderOutlined(const std::string& text, int pixelSize, Rgba color, Rgba outlineColor, int outline) {
  Image core = RenderText(text, pixelSize, true, color);
  Image out(core.width() + 2 * outline, core.height() + 2 * outline);
  // The outline is the text's alpha spread by a disc.
  for (int y = 0; y < core.height(); ++y) {
    for (int x = 0; x < core.width(); ++x) {
      double a = core.At(x, y).a / 255.0;
      if (a <= 0.02) continue;
      for (int dy = -outline; dy <= outline; ++dy) {
        for (int dx = -outline; dx <= outline; ++dx) {
          double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
          double cov = std::clamp(outline + 0.5 - d, 0.0, 1.0) * a;
          int ox = x + outline + dx, oy = y + outline + dy;
          if (cov > out.At(ox, oy).a / 255.0) out.Set(ox, oy, WithAlpha(outlineColor, static_cast<std::uint8_t>(cov * 255)));
        }
      }
    }
  }
  out.Draw(core, outline, outline);
  return out;
}

}  // namespace content_tools
