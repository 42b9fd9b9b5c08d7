#pragma once

// Stamping marks into a single-channel coverage texture (the paint canvas). Each row of a stamp
// is worked out directly: for every source texture the stamper keeps two convex outlines, one
// holding every texel that is not empty and one inside the fully covered texels. A stamp row meets
// each outline in one span, so the pixels outside the first are skipped, those inside the second
// are written as one memset, and only the soft rim between them samples the source pixel by pixel.
// Real play stamps a new size, turn and sub-pixel place nearly every time (the pen turns along its
// path and its fade re-stamps grow with the frame time), so nothing is kept per shape: a cache of
// rasterised shapes was rebuilt on almost every stamp.
//
// Lifetime: a stamper keeps, per source texture, only outlines told apart by the texture's id and
// version, so a changed or dead texture never matches; it holds no reference to a texture. Once
// warm a stamp allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace host {

class CoverageStamper {
 public:
  // Draws `source`'s alpha (R8 sources: red), scaled by `strength` (0-255), rotated clockwise by
  // `rotateDeg` about the rect's centre, into the single-channel `target` over `rect` (pixels, x
  // from the left, y from the top edge). A pixel takes the source texel under its centre.
  // Coverage accumulates as alpha over: d + a (255 - d) / 255. Marks the box of the pixels whose
  // value changed on the target (nothing, when the stamp lands on full coverage). RenderError for
  // an RGBA target.
  void Stamp(RenderTexture& target, const Rect& rect, const Texture& source, float rotateDeg, int strength = 255);

  // Whether rims are sampled eight lanes at a time where the processor can (the default); false
  // keeps the SSE2 form. Both leave the same bits; a test compares them. Returns the form in use.
  // Process-wide: not to be called while another thread stamps.
  static bool UseWideRim(bool on);

  // Source outlines built since construction (a test and benchmark probe).
  std::uint64_t builds() const { return builds_; }

  // A point of an outline (texel units of the source, x right, y up; or pixels of a stamp).
  struct Point {
    double x = 0, y = 0;
  };

 private:
  struct Source {
    std::uint64_t id = 0, version = 0;
    std::uint64_t lastUse = 0;
    int w = 0, h = 0;
    std::vector<std::uint8_t> alpha;  // with a ring of empty texels around the source's
    // Convex polygons about the source's middle in units of its size (x right, y up).
    std::vector<Point> outer;  // every non-empty texel lies inside
    std::vector<Point> inner;  // a sample inside lands on a full texel; empty: no such outline
  };
  static constexpr std::size_t kMostSources = 8;

  const Source& Find(const Texture& source);
  static void Build(Source& s, const Texture& source);

  std::vector<Source> sources_;
  std::uint64_t clock_ = 0;
  std::uint64_t builds_ = 0;
  std::vector<float> columnCos_, columnSin_;  // per-column terms of the turn, kept for reuse
  std::vector<Point> outline_;                // an outline in pixels of the stamp, kept for reuse
  std::vector<int> outerLo_, outerHi_, innerLo_, innerHi_;  // pixel spans per row of the stamp
};

}  // namespace host
