#pragma once

// How much one picture may hold. Above the comfortable limits the generator warns (the level
// still builds); the hard ones are what the game's tables can carry.

namespace content_tools {

inline constexpr int kComfortStrokes = 12;  // strokes of a line level
inline constexpr int kComfortRegions = 12;  // regions of a line level
inline constexpr int kComfortSteps = 24;    // steps of a colour-fill picture
inline constexpr int kComfortNameLength = 24;  // characters of a name shown in a window
inline constexpr int kMaxRegions = 100;     // a region's mask sorts below 100 - its index
inline constexpr int kMaxSteps = 255;

}  // namespace content_tools
