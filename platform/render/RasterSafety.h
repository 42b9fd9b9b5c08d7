#pragma once

// SDL2's software triangle blitter works in 32-bit integers: it truncates positions to half
// pixels and takes cross products of them (overflowing once a triangle spans some 20000 px),
// and multiplies the third vertex's texel coordinate by the doubled area (overflowing for a
// large triangle over a large texture, e.g. a full-screen quad over a 1024-pixel texture).
// Either overflow samples far outside the texture: noise on screen, or a crash. Triangles that
// would overflow are cut here, before SDL sees them, into pieces that cannot.

#include <vector>

#include "platform/render/DrawList.h"

namespace host::raster {

struct Bounds {
  float x0, y0, x1, y1;
};

// Whether SDL draws the triangle without overflowing; `texels` is the texture's larger side
// (0 untextured).
bool TriangleIsSafe(const Vertex& a, const Vertex& b, const Vertex& c, int texels);

// The side of the grid squares whose pieces are always safe for `texels`.
int SafeCell(int texels);

// Appends the triangle's part inside `bounds`, cut on a grid of `cell`-pixel squares, as
// separate triangles (three vertices each) with interpolated texture coordinates and colours.
// Triangles sharing an edge are cut at the same points on it, so the pieces leave no cracks.
void SplitTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Bounds& bounds, int cell,
                   std::vector<Vertex>& out);

}  // namespace host::raster
