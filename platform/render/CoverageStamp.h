#pragma once

// Stamping marks into a single-channel coverage texture (the paint canvas). A stamp shape (one
// source texture at one size, sub-pixel offset, rotation and strength) is resampled once into a
// mask of row runs; every later stamp of that shape blends the runs, with the fully covered
// middle of each row written as a memset. The generic per-pixel stamp of MaterialRule samples
// the source for every pixel of every stamp, which costs most of a painting frame.
//
// Lifetime: a stamper owns its cached masks and keeps no reference to a source texture; a cache
// entry is told apart by the source's id and version, so a changed or dead texture never
// matches. Buffers are kept and reused, so once warm a stamp allocates nothing.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace host {

class CoverageStamper {
 public:
  // What is kept: a painting stroke stamps a round and an elongated shape at a dozen growing
  // sizes, turned along the pen's path, so a few hundred shapes come round again and again.
  static constexpr std::size_t kMostShapes = 512;
  static constexpr std::size_t kMostBytes = 8u << 20;

  // Draws `source`'s alpha (R8 sources: red), scaled by `strength` (0-255), rotated clockwise by
  // `rotateDeg` about the rect's centre, into the single-channel `target` over `rect` (pixels, x
  // from the left, y from the top edge). Coverage accumulates as alpha over:
  // d + a (255 - d) / 255. Marks the box of the pixels whose value changed on the target
  // (nothing, when the stamp lands on full coverage). RenderError for an RGBA
  // target.
  void Stamp(RenderTexture& target, const Rect& rect, const Texture& source, float rotateDeg, int strength = 255);

  // Cache misses since construction (a test and benchmark probe).
  std::uint64_t builds() const { return builds_; }

 private:
  struct Run {
    std::int32_t lo = 0, hi = 0;          // pixels [lo, hi) of the row may be non-zero
    std::int32_t fullLo = 0, fullHi = 0;  // [fullLo, fullHi) are all 255
  };
  struct Key {
    std::uint64_t sourceId = 0, sourceVersion = 0;
    float width = 0, height = 0, fx = 0, fy = 0, rotate = 0;
    int strength = -1;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Shape {
    Key key;
    std::uint64_t lastUse = 0;
    int w = 0, h = 0;  // mask size in pixels, anchored at the rect's floored corner
    std::vector<std::uint8_t> alpha;
    std::vector<Run> runs;
    std::size_t Bytes() const { return alpha.size() + runs.size() * sizeof(Run); }
  };

  Shape& Find(const Rect& rect, const Texture& source, float rotateDeg, int strength);
  Shape& Evict();
  void Build(Shape& s, const Texture& source);

  std::vector<Shape> shapes_;
  std::unordered_map<Key, std::size_t, KeyHash> index_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
  std::uint64_t builds_ = 0;
  std::vector<float> columnCos_, columnSin_;  // Build's per-column terms, kept for reuse
};

}  // namespace host
