#pragma once

// Screenshot tests compare the screen with a committed reference image at a stated tolerance.
// DRAWGAME_UPDATE_REFERENCES=1 writes the screen as the new reference first.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/Png.h"
#include "platform/render/Texture.h"

namespace testing_support {

struct ScreenDiff {
  bool sameSize = false;
  double meanChannel = 0;  // mean absolute channel difference over r, g and b
  long over = 0;           // pixels where some channel differs by more than the tolerance
  long pixels = 0;
};

// Loads the reference at `path` (throws, naming it, when there is none).
inline std::shared_ptr<host::Texture> LoadReference(const host::Texture& shot, const std::string& path) {
  if (std::getenv("DRAWGAME_UPDATE_REFERENCES") != nullptr) host::SavePng(shot, path);
  return host::LoadImageFile(path);
}

inline ScreenDiff Diff(const host::Texture& shot, const host::Texture& want, int tolerance) {
  ScreenDiff d;
  d.sameSize = shot.width() == want.width() && shot.height() == want.height();
  if (!d.sameSize) return d;
  double sum = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const host::Color32 a = shot.GetPixel32(x, y), b = want.GetPixel32(x, y);
      const int dr = std::abs(a.r - b.r), dg = std::abs(a.g - b.g), db = std::abs(a.b - b.b);
      sum += dr + dg + db;
      if (std::max({dr, dg, db}) > tolerance) ++d.over;
    }
  }
  d.pixels = static_cast<long>(shot.width()) * shot.height();
  d.meanChannel = sum / (static_cast<double>(d.pixels) * 3);
  return d;
}

}  // namespace testing_support
