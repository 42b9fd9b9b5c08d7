#pragma once

// Readability of the texts on screen, measured as the web's accessibility guidelines do: the
// contrast ratio (L1 + 0.05) / (L2 + 0.05) of relative luminances, at least 4.5 for body text
// and 3 for text 24 px and larger. Each shown text is drawn once with and once without itself;
// the pixels it changes are its glyphs, and the screen without it gives what lies behind them
// (an outlined text may also be read against its outline).

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace windows_test {

inline double Luminance(host::Color32 c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double ContrastRatio(host::Color32 a, host::Color32 b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextReading {
  std::string path, text;
  double ratio = 0, needed = 0;
  int glyphPixels = 0;
};

inline std::string NodePath(host::Node* n) {
  std::string path;
  for (; n != nullptr; n = n->parent()) path = "/" + n->name() + path;
  return path;
}

inline std::shared_ptr<host::Texture> DrawScreen(host::RenderHost& render) {
  host::Canvas::ForceUpdateCanvases();
  render.renderer().Render();
  return render.Screenshot();
}

// The contrast of one shown text, `with` being the screen as drawn: the median, over its glyphs'
// solid pixels, of the ratio between the pixel and what lies behind it. None when the text draws
// too little to be read or lies under something.
inline std::optional<TextReading> ReadText(host::RenderHost& render, host::TextGraphic& text, const host::Texture& with) {
  if (!text.isActiveAndEnabled() || text.text().empty() || text.color().a < 0.05f) return std::nullopt;
  text.SetEnabled(false);
  const auto without = DrawScreen(render);
  text.SetEnabled(true);
  const int w = with.width(), h = with.height();
  // Glyph pixels; the solid ones are those changed at least half as much as the most changed.
  std::vector<std::pair<int, int>> changed;
  int most = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const host::Color32 a = with.GetPixel32(x, y), b = without->GetPixel32(x, y);
      const int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      if (d > 24) changed.emplace_back(x, y), most = std::max(most, d);
    }
  }
  if (changed.size() < 12) return std::nullopt;  // hidden behind something, or fully transparent
  // A text whose solid pixels are not its own colour lies under something (a dimming
  // backdrop, a fading group): it is not there to be read.
  const host::Color c = text.color();
  // An outlined text may also be read against its outline, which it draws itself.
  const host::Outline* outline = text.node()->GetComponent<host::Outline>();
  if (outline != nullptr && (!outline->isActiveAndEnabled() || outline->effectColor.a < 0.9f)) outline = nullptr;
  std::vector<double> ratios;
  int own = 0;
  for (auto [x, y] : changed) {
    const host::Color32 a = with.GetPixel32(x, y), b = without->GetPixel32(x, y);
    const int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    if (2 * d < most) continue;
    ratios.push_back(std::max(ContrastRatio(a, b), outline != nullptr ? ContrastRatio(a, host::Color32(outline->effectColor)) : 0.0));
    auto mix = [&](float t, int under) { return static_cast<int>(std::lround(255.0f * t * c.a + under * (1.0f - c.a))); };
    own += std::abs(a.r - mix(c.r, b.r)) + std::abs(a.g - mix(c.g, b.g)) + std::abs(a.b - mix(c.b, b.b)) < 24;
  }
  if (own * 3 < static_cast<int>(ratios.size())) return std::nullopt;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  TextReading r;
  r.path = NodePath(text.node());
  r.text = text.text();
  r.ratio = ratios[ratios.size() / 2];
  const float px = static_cast<float>(text.fontSize()) * std::fabs(text.node()->transform()->lossyScale().y);
  r.needed = px >= 24.0f ? 3.0 : 4.5;
  r.glyphPixels = static_cast<int>(changed.size());
  return r;
}

inline void ExpectReadable(const TextReading& r, const std::string& screen) {
  EXPECT_GE(r.ratio, r.needed) << screen << ": \"" << r.text << "\" at " << r.path << " has contrast " << r.ratio
                               << ":1, needs " << r.needed << ":1";
}

// Every text shown under `root` can be read.
inline void ExpectTextsReadable(host::RenderHost& render, host::Node& root, const std::string& screen) {
  const auto with = DrawScreen(render);
  for (host::TextGraphic* text : root.GetComponentsInChildren<host::TextGraphic>()) {
    if (auto r = ReadText(render, *text, *with)) ExpectReadable(*r, screen);
  }
  DrawScreen(render);
}

// Every text of a template, the ones it starts hidden too: each is shown in turn (with the
// nodes above it) and read on what the template draws around it.
inline void ExpectEveryTextReadable(host::RenderHost& render, host::Node& root, const std::string& screen) {
  for (host::TextGraphic* text : root.GetComponentsInChildren<host::TextGraphic>(true)) {
    std::vector<host::Node*> shown;
    for (host::Node* n = text->node(); n != nullptr && n != root.parent(); n = n->parent()) {
      if (!n->activeSelf()) n->SetActive(true), shown.push_back(n);
    }
    const auto with = DrawScreen(render);
    if (auto r = ReadText(render, *text, *with)) ExpectReadable(*r, screen);
    for (host::Node* n : shown) n->SetActive(false);
  }
  DrawScreen(render);
}

}  // namespace windows_test
