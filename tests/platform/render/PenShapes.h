#pragma once

// The pen's stamp shapes as the content generator draws them: a disc, or a capsule along the up
// axis, `n` texels across, each with a solid core and a soft rim a quarter of its radius.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/render/Texture.h"

namespace render_test {

inline std::shared_ptr<host::Texture> SoftPenShape(int n, bool capsule) {
  auto t = std::make_shared<host::Texture>(n, n, host::TextureFormat::Alpha8);
  const float c = n / 2.0f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = std::abs(x + 0.5f - c) / (capsule ? c / 2 : c);
      const float dy = capsule ? std::max(0.0f, std::abs(y + 0.5f - c) - c / 2) / (c / 2) : std::abs(y + 0.5f - c) / c;
      const float a = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) / 0.25f, 0.0f, 1.0f);
      t->SetPixel32(x, y, {0, 0, 0, static_cast<std::uint8_t>(std::lround(a * 255))});
    }
  }
  t->Apply();
  return t;
}

}  // namespace render_test
