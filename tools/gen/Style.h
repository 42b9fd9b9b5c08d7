#pragma once

// The one palette of the game's art (content/style/palette.json), and the frame every picture is
// drawn in: a 512 x 512 artboard, 100 px per world unit, centred on the origin.

#include <map>
#include <string>

#include "tools/gen/Desc.h"
#include "tools/gen/Image.h"

namespace content_tools {

inline constexpr int kArt = 512;
inline constexpr double kPpu = 100.0;
inline constexpr double kLineWidth = 10.0;

struct Palette {
  std::map<std::string, Rgba> ui;
  std::map<std::string, Rgba> colors;
  std::string file;
  Rgba Ui(const std::string& name) const;
  // A colour of a description: a palette name or "#RRGGBB".
  Rgba Color(const Desc& d) const;
};
Palette LoadPalette(const std::string& file);

// Artboard pixels (origin top-left, y down) to world units (origin centre, y up).
inline Vec2 ToWorld(Vec2 p) { return {(p.x - kArt / 2.0) / kPpu, (kArt / 2.0 - p.y) / kPpu}; }

}  // namespace content_tools
