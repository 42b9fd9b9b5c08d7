/*
 * Checks that stamping a shape's alpha onto a one-byte-per-pixel canvas leaves the right coverage
 * and marks just the box of pixels that changed. Small cases use pictures written as text, with
 * Shape building the source and Picture reading the canvas back. A long pseudo-random run then
 * compares each stamp, byte for byte and box for box, with ReferenceStamp, which works pixel by
 * pixel. Stamp rectangles count y down from the canvas top, while pixel rows and change boxes
 * count up from the bottom.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render/CoverageStamp.h"
#include "tests/platform/render/PenShapes.h"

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
  // The width comes from the first row, so there must be at least one row and the others must be
  // as long.
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  auto t = std::make_shared<Texture>(w, h, TextureFormat::Alpha8);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Row 0 of a texture is its bottom, so the text is read from its last row up.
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
  // Stamp rows 0 to 3 from the top are pixel rows 1 to 4 from the bottom, hence y = 1 and height
  // 4.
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
  // Canvas pixel (5, 2) from the top left samples texel column 1 of the shape's top row: what
  // pointed up now points right.
  stamper.Stamp(canvas, Rect(0, 0, 6, 6), *up, 90.0f);
  EXPECT_EQ(Picture(canvas),
            (std::vector<std::string>{"......", "......", "..####", "..####", "......", "......"}))
      << "turned to point right, two canvas pixels per texel";
}

TEST(CoverageStamper, CoverageAccumulatesAndASourceIsReadOnce) {
  auto soft = Shape({"o"});
  RenderTexture canvas(2, 1, TextureFormat::R8);
  CoverageStamper stamper;
  stamper.Stamp(canvas, Rect(0, 0, 1, 1), *soft, 0.0f);
  EXPECT_EQ(canvas.GetPixel32(0, 0).r, 128);
  stamper.Stamp(canvas, Rect(0, 0, 1, 1), *soft, 0.0f);
  // 128 + (128 * 127 + 127) / 255 = 128 + 64.
  EXPECT_EQ(canvas.GetPixel32(0, 0).r, 192) << "128 over 128";
  stamper.Stamp(canvas, Rect(1, 0, 1, 1), *soft, 0.0f, 128);
  EXPECT_EQ(canvas.GetPixel32(1, 0).r, 64) << "half strength";
  EXPECT_EQ(stamper.builds(), 1u) << "one source, whatever the strength";
  RenderTexture rgba(2, 2);
  // A target that is not single-channel is refused.
  EXPECT_THROW(stamper.Stamp(rgba, Rect(0, 0, 1, 1), *soft, 0.0f), RenderError);
}

// Every pixel sampled and blended on its own: what a stamp must leave, however it gets there.
PixelRect ReferenceStamp(RenderTexture& target, const Rect& rect, const Texture& source, float rotateDeg, int strength) {
  const int W = target.width(), H = target.height();
  // The whole part picks the first pixel and the fraction shifts the sampling; w and h round up so
  // that partly covered edge pixels are visited too.
  const int ox = static_cast<int>(std::floor(rect.x)), oy = static_cast<int>(std::floor(rect.y));
  const float fx = rect.x - std::floor(rect.x), fy = rect.y - std::floor(rect.y);
  const int w = static_cast<int>(std::ceil(fx + rect.width)), h = static_cast<int>(std::ceil(fy + rect.height));
  const float rad = rotateDeg * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
  const float fsw = static_cast<float>(source.width()), fsh = static_cast<float>(source.height());
  // The box starts inside out, so it stays recognisably empty if no pixel changes.
  int x0 = W, x1 = 0, y0 = H, y1 = 0;
  for (int j = 0; j < h; ++j) {
    // Rounding matters here: a slightly different float can pick the neighbouring texel and fail
    // the byte comparison.
    const float ly = 0.5f - (j + 0.5f - fy) * (1.0f / rect.height);
    for (int i = 0; i < w; ++i) {
      const int px = ox + i, py = oy + j;
      if (px < 0 || px >= W || py < 0 || py >= H) continue;
      const float lx = (i + 0.5f - fx) * (1.0f / rect.width) - 0.5f;
      const float su = ((lx * cs - ly * sn) + 0.5f) * fsw, sv = ((lx * sn + ly * cs) + 0.5f) * fsh;
      // Tested before the cast to int, which cuts toward zero and would turn -0.3 into texel 0.
      if (!(su >= 0.0f && su < fsw && sv >= 0.0f && sv < fsh)) continue;
      int a = source.GetPixel32(static_cast<int>(su), static_cast<int>(sv)).a * strength / 255;
      std::uint8_t* d = target.MutableData() + static_cast<std::size_t>(H - 1 - py) * W + px;
      // Rounds to nearest and cannot pass 255, as the paint added shrinks with the room left. Weak
      // paint may add nothing: 1 over 128 gives 254 / 255 = 0, so that pixel is not marked.
      const auto v = static_cast<std::uint8_t>(*d + (a * (255 - *d) + 127) / 255);
      if (v == *d) continue;
      *d = v;
      x0 = std::min(x0, px), x1 = std::max(x1, px + 1), y0 = std::min(y0, py), y1 = std::max(y1, py + 1);
    }
  }
  // Turns rows counted from the top into rows from the bottom: with H = 5, rows 1 to 3 give y0 =
  // 1, y1 = 4 and a box at y = 1, 3 high.
  return x0 < x1 ? PixelRect{x0, H - y1, x1 - x0, y1 - y0} : PixelRect{};
}

using render_test::SoftPenShape;

// Run for the wide rim (where the processor has one) and for the SSE2 one.
void StampsLikeSamplingEachPixel() {
  const std::vector<std::shared_ptr<Texture>> shapes = {SoftPenShape(64, false), SoftPenShape(64, true),
                                                        Shape({".#.", "###", ".#."}), Shape({"#o#", "...", "o#o"})};
  RenderTexture canvas(160, 120, TextureFormat::R8);
  RenderTexture expected(160, 120, TextureFormat::R8);
  CoverageStamper stamper;
  // The fixed seed is local, so both rim runs get the same stamps. The top 24 bits over 2^24 give
  // an exact float from 0 up to, but not including, 1.
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int k = 0; k < 600; ++k) {
    const auto& shape = shapes[k % shapes.size()];
    const float size = k % 7 == 0 ? 0.5f + next() * 4 : 2 + next() * 150;
    // Places start up to 40 pixels outside the left and top edges and reach to the right and
    // bottom ones, so clipping happens on all four sides.
    const Rect rect(next() * 200 - 40, next() * 160 - 40, size, k % 5 == 0 ? size * 0.5f : size);
    // Every fourth stamp gets an exact turn: k = 0, 4, 8 give 0, 90 and 180 degrees.
    const float turn = k % 4 == 0 ? 90.0f * static_cast<float>(k % 3) : next() * 720 - 360;
    const int strength = k % 9 == 0 ? 1 + static_cast<int>(next() * 254) : 255;
    const std::uint64_t before = canvas.version();
    const PixelRect want = ReferenceStamp(expected, rect, *shape, turn, strength);
    stamper.Stamp(canvas, rect, *shape, turn, strength);
    const std::string what = "stamp " + std::to_string(k) + " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) +
                             " size " + std::to_string(rect.width) + "x" + std::to_string(rect.height) + " turned " +
                             std::to_string(turn) + " strength " + std::to_string(strength);
    ASSERT_EQ(std::memcmp(canvas.Data(), expected.Data(), 160 * 120), 0) << what;
    // An unchanged version stands for an empty box, which is what the reference returns when it
    // alters nothing.
    ASSERT_EQ(canvas.version() == before ? PixelRect{} : canvas.ChangedSince(before), want) << what;
    if (k % 50 == 49) {  // new ground now and then, so later stamps do not all land on full coverage
      std::memset(canvas.MutableData(), 0, 160 * 120);
      std::memset(expected.MutableData(), 0, 160 * 120);
      // The next round reads the version after this mark, so the wipe stays out of the next
      // stamp's box.
      canvas.MarkChanged({0, 0, 160, 120});
    }
  }
}

TEST(CoverageStamper, EverySizeTurnAndPlaceLeavesWhatSamplingEachPixelLeaves) {
  for (bool wide : {true, false}) {
    // The label follows the returned value, not the one asked for, so a failure names the rim that
    // ran.
    SCOPED_TRACE(CoverageStamper::UseWideRim(wide) ? "wide rim" : "SSE2 rim");
    StampsLikeSamplingEachPixel();
  }
  // The choice outlives this test, so it is set back. A failed ASSERT leaves only the helper, and
  // this line still runs.
  CoverageStamper::UseWideRim(true);
}

}  // namespace
}  // namespace host
