#pragma once

// Pieces the render benchmarks build their scenes from.

#include <cmath>
#include <memory>

#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"

namespace bench_render {

// A soft-edged disc brush, `size` pixels across, in an alpha texture.
inline std::shared_ptr<host::Texture> Disc(int size) {
  auto t = std::make_shared<host::Texture>(size, size, host::TextureFormat::Alpha8);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      t->SetPixel32(x, y, {0, 0, 0, host::Color32::ToByte(host::Mathf::Clamp01(r - std::sqrt(dx * dx + dy * dy)))});
    }
  }
  t->Apply();
  return t;
}

// The orthographic camera every render benchmark looks through: 12.8 units of height.
inline std::shared_ptr<host::Node> PortraitCamera() {
  auto cam = host::Node::Create("cam");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<host::Camera>()->orthographicSize = 6.4f;
  return cam;
}

}  // namespace bench_render
