#pragma once

// Screenshot tests: the screen compared with a reference PNG kept in the source tree. With
// DRAWGAME_UPDATE_REFERENCES set the screen becomes the reference. The screen is always saved at
// `out` for looking at.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Png.h"
#include "platform/render/Texture.h"

namespace test_common {

// Passes when at most `share` of the pixels differ by more than `channel` in any colour channel.
inline void ExpectLikeReference(const host::Texture& shot, const std::filesystem::path& reference,
                                const std::string& out, int channel, double share) {
  host::SavePng(shot, out);
  if (std::getenv("DRAWGAME_UPDATE_REFERENCES") != nullptr) host::SavePng(shot, reference.string());
  ASSERT_TRUE(std::filesystem::exists(reference)) << "no reference " << reference << "; the screen is at " << out;
  std::ifstream in(reference, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto want = host::DecodeImage(bytes, reference.string());
  ASSERT_EQ(want->width(), shot.width());
  ASSERT_EQ(want->height(), shot.height());
  int off = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const host::Color32 a = shot.GetPixel32(x, y), b = want->GetPixel32(x, y);
      if (std::abs(a.r - b.r) > channel || std::abs(a.g - b.g) > channel || std::abs(a.b - b.b) > channel) ++off;
    }
  }
  EXPECT_LE(off, static_cast<int>(shot.width() * shot.height() * share)) << "screen at " << out;
}

}  // namespace test_common
