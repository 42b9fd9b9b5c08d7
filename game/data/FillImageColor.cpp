/*
 * Hashes a palette entry from its image path and fill colour, leaving out PenColor because
 * equality ignores it too.
 */
#include "game/data/FillImageColor.h"

namespace game {

std::size_t FillImageColor::Hash() const {
  const std::size_t colour = (std::size_t{FillColor.r} << 24) | (std::size_t{FillColor.g} << 16) |
                             (std::size_t{FillColor.b} << 8) | std::size_t{FillColor.a};
  return std::hash<std::string>{}(FillImagePath) ^ (colour * 0x9E3779B97F4A7C15ull);
}

}  // namespace game
