#pragma once

// SDL2's software triangle blitter works in 32-bit integers: it truncates positions to half
// pixels and takes cross products of them (overflowing once a triangle spans some 20000 px),
// and multiplies the third vertex's texel coordinate by the doubled area (overflowing for a
// large triangle over a large texture, e.g. a full-screen quad over a 1024-pixel texture).
// Either overflow samples far outside the texture: noise on screen, or a crash. Triangles that
// would overflow are cut here, before SDL sees them, into pieces that cannot.

#include <optional>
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

// SDL pulls a triangle's last texel in by one only along an axis its texture coordinates span;
// a triangle that samples one texel column or row at the far edge (coordinate 1) reads past the
// texture. Such triangles are moved onto the edge texel's centre.
bool SamplesPastEdge(const Vertex& a, const Vertex& b, const Vertex& c);
void KeepSamplesInside(Vertex* triangle, int texWidth, int texHeight);

// A quad SDL can copy as a rectangle (a blit), many times faster than two triangles: axis
// aligned, of one colour, with texture coordinates that grow with x and y and stay in the
// texture. Positions are whole target pixels, covering the pixels whose centres the quad holds.
struct RectCopy {
  int x = 0, y = 0, width = 0, height = 0;
  int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;  // texels, meaningful when textured
  Color32 color;
};

// Corners in order around the quad; texture coordinates with v running down the texture's
// rows as SDL stores them. `texWidth` 0 means untextured. None when the quad must go as
// triangles; an empty rectangle when it covers no pixel centre.
std::optional<RectCopy> AsRectCopy(const Vertex (&q)[4], int texWidth, int texHeight);

// A turned rectangle of one colour whose texture coordinates run along its sides, each growing
// one way, not mirrored: SDL copies it turned (a rotated blit), several times faster than two
// triangles. The rectangle is `width` x `height` about its centre, turned `degrees` clockwise.
struct TurnedCopy {
  float centreX = 0, centreY = 0, width = 0, height = 0;
  double degrees = 0;
  int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
  Color32 color;
};
std::optional<TurnedCopy> AsTurnedCopy(const Vertex (&q)[4], int texWidth, int texHeight);

}  // namespace host::raster
