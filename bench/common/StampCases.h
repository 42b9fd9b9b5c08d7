#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench_common {

// A stamp as play lays it: a sub-pixel place, a size and a turn.
struct StampCase {
  float x, y, size, rotate;
};

// `count` stamps of sizes from `minSize` to `minSize + sizeSpan`, each placed anywhere its box
// fits within `room` pixels, at any turn. One seed gives one list, so every side of a pair
// stamps the same.
inline std::vector<StampCase> StampCases(std::uint32_t seed, float minSize, float sizeSpan, float room,
                                         int count = 4096) {
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<StampCase> v;
  v.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float size = minSize + sizeSpan * next();
    // Braced members are evaluated in order: x, y, then the turn.
    v.push_back({next() * (room - size), next() * (room - size), size, next() * 360.0f - 180.0f});
  }
  return v;
}

// The bytes of a case's rows of its width: what the stamp touches at most.
inline int StampBytes(const StampCase& c) {
  const int n = static_cast<int>(std::ceil(c.size + 1.0f));
  return n * n;
}

}  // namespace bench_common
