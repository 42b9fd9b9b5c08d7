#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/CoverageStamp.h"

namespace host {
namespace {

// Rows of the target from the top: '.' 0, '#' 255, 'o' anything between.
std::vector<std::string> Picture(const Texture& t) {
  std::vector<std::string> rows;
  for (int y = t.height() - 1; y >= 0; --y) {
    std::string r;
    for (int x = 0; x < t.width(); ++x) {
      int v = t.GetPixel32(x, y).r;
      r += v == 0 ? '.' : v == 255 ? '#' : 'o';
    }
    rows.push_back(r);
  }
  return rows;
}

// An alpha texture from rows given top first ('#' 255, 'o' 128, '.' 0).
std::shared_ptr<Texture> Shape(const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  auto t = std::make_shared<Texture>(w, h, TextureFormat::Alpha8);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      char c = rows[h - 1 - y][x];
      t->SetPixel32(x, y, {0, 0, 0, static_cast<std::uint8_t>(c == '#' ? 255 : c == 'o' ? 128 : 0)});
    }
  }
  t->Apply();
  return t;
}

TEST(CoverageStamper, StampsTheShapeAtItsPlaceClippedToTheCanvas) {
  auto plus = Shape({".#.", "###", ".#."});
  RenderTexture canvas(6, 5, TextureFormat::R8);
  CoverageStamper stamper;
  stamper.Stamp(canvas, Rect(1, 1, 3, 3), *plus, 0.0f);
  stamper.Stamp(canvas, Rect(4, -1, 3, 3), *plus, 0.0f);  // hangs over the top right corner
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"....##", "..#..#", ".###..", "..#...", "......"}));
  EXPECT_EQ(canvas.ChangedSince(1), (PixelRect{1, 1, 5, 4})) << "the union of both stamps' rows and columns";

  // Over paint already there only what changes is marked: a stroke going over its own paint
  // costs nothing downstream.
  const std::uint64_t painted = canvas.version();
  stamper.Stamp(canvas, Rect(1, 1, 3, 3), *plus, 0.0f);
  EXPECT_EQ(canvas.version(), painted) << "nothing changed, nothing marked";
  stamper.Stamp(canvas, Rect(2, 1, 3, 3), *plus, 0.0f);  // one column to the right
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"....##", "..##.#", ".####.", "..##..", "......"}));
  EXPECT_EQ(canvas.ChangedSince(painted), (PixelRect{3, 1, 2, 3})) << "the new pixels' box only";
}

TEST(CoverageStamper, DoublesItsSizeAndTurnsClockwise) {
  auto up = Shape({".#.", ".#.", "..."});  // a bar from the centre up
  RenderTexture canvas(6, 6, TextureFormat::R8);
  CoverageStamper stamper;
  stamper.Stamp(canvas, Rect(0, 0, 6, 6), *up, 90.0f);
  EXPECT_EQ(Picture(canvas),
            (std::vector<std::string>{"......", "......", "..####", "..####", "......", "......"}))
      << "turned to point right, two canvas pixels per texel";
}

TEST(CoverageStamper, CoverageAccumulatesAndARepeatedShapeIsBuiltOnce) {
  auto soft = Shape({"o"});
  RenderTexture canvas(2, 1, TextureFormat::R8);
  CoverageStamper stamper;
  stamper.Stamp(canvas, Rect(0, 0, 1, 1), *soft, 0.0f);
  EXPECT_EQ(canvas.GetPixel32(0, 0).r, 128);
  stamper.Stamp(canvas, Rect(0, 0, 1, 1), *soft, 0.0f);
  EXPECT_EQ(canvas.GetPixel32(0, 0).r, 192) << "128 over 128";
  stamper.Stamp(canvas, Rect(1, 0, 1, 1), *soft, 0.0f, 128);
  EXPECT_EQ(canvas.GetPixel32(1, 0).r, 64) << "half strength";
  EXPECT_EQ(stamper.builds(), 2u) << "same shape reused; another strength is another shape";
  RenderTexture rgba(2, 2);
  EXPECT_THROW(stamper.Stamp(rgba, Rect(0, 0, 1, 1), *soft, 0.0f), RenderError);
}

}  // namespace
}  // namespace host
