#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/gen/FillPicture.h"
#include "tools/gen/LineLevel.h"

namespace content_tools {
namespace {

// Pixel of the cropped stroke art at arc share `share` along the artboard polyline.
Vec2 AtShare(const std::vector<Vec2>& pts, double share) {
  double want = PolylineLength(pts) * share, run = 0;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    double seg = Length(pts[i + 1] - pts[i]);
    if (run + seg >= want) return pts[i] + (pts[i + 1] - pts[i]) * ((want - run) / seg);
    run += seg;
  }
  return pts.back();
}

// The mask shows a pixel when its alpha is above the cutoff; the game lowers the cutoff to
// 1 - travelled share as the stroke advances.
bool Revealed(const StrokeArt& art, Vec2 p, double travelled) {
  int x = static_cast<int>(p.x) - art.left, y = static_cast<int>(p.y) - art.top;
  return art.fade.At(x, y).a / 255.0 > 1.0 - travelled;
}

TEST(StrokeGeometry, FadeMaskRevealsTheLineFromStartToEndAlongItsArcLength) {
  const std::vector<std::pair<const char*, std::vector<Vec2>>> strokes = {
      {"straight", {{60, 100}, {300, 100}}},
      {"bent", {{60, 60}, {260, 60}, {260, 300}}},
      {"doubling back", {{60, 200}, {300, 200}, {300, 260}, {80, 260}}},
  };
  for (const auto& [name, pts] : strokes) {
    StrokeArt art = MakeStroke(pts, {0, 0, 0, 255}, {128, 128, 128, 255});
    int last = 256;
    for (int k = 1; k < 20; ++k) {
      Vec2 p = AtShare(pts, k / 20.0);
      int a = art.fade.At(static_cast<int>(p.x) - art.left, static_cast<int>(p.y) - art.top).a;
      EXPECT_LT(a, last) << name << " at share " << k / 20.0;
      last = a;
    }
    for (double travelled : {0.2, 0.5, 0.8}) {
      EXPECT_TRUE(Revealed(art, AtShare(pts, travelled - 0.05), travelled)) << name << " behind the head at " << travelled;
      EXPECT_FALSE(Revealed(art, AtShare(pts, travelled + 0.05), travelled)) << name << " ahead of the head at " << travelled;
    }
    EXPECT_FALSE(Revealed(art, pts.front(), 0.0)) << name << ": nothing shows before tracing starts";
    EXPECT_TRUE(Revealed(art, pts.back(), 1.0)) << name << ": the end shows once the stroke is done";
    // Only the line's footprint is in the mask.
    EXPECT_EQ(art.fade.At(0, 0).a, 0) << name;
  }
}

TEST(StrokeGeometry, PathIsInWorldUnitsAroundTheSpriteAndItsLengthIsTheTravel) {
  std::vector<Vec2> pts = {{56, 456}, {456, 456}, {456, 56}};
  StrokeArt art = MakeStroke(pts, {0, 0, 0, 255}, {0, 0, 0, 255});
  ASSERT_EQ(art.path.size(), 3u);
  // The sprite is placed at the world centre of its crop; the path is relative to it.
  Vec2 first = art.path[0] + art.position, corner = art.path[1] + art.position;
  EXPECT_NEAR(first.x, -2.0, 1e-3);
  EXPECT_NEAR(first.y, -2.0, 1e-3);
  EXPECT_NEAR(corner.x, 2.0, 1e-3);
  EXPECT_NEAR(corner.y, -2.0, 1e-3);
  EXPECT_NEAR(art.totalDistance, 8.0, 1e-3);
  EXPECT_EQ(art.line.width(), art.fade.width());
  EXPECT_EQ(art.dot.height(), art.fade.height());
}

// Lattice samples counted the way the coverage measure makes them, without the generator's code.
int ExpectedSamples(int penSize, const std::function<bool(int x, int yDown)>& inside) {
  int g = penSize / 4, n = 0;
  for (int r = 0; r < kArt; r += g) {
    for (int c = 0; c < kArt; c += g) n += inside(c, kArt - 1 - r) ? 1 : 0;
  }
  return n;
}

TEST(RegionMasks, YieldTheSamplesTheCoverageMeasureCountsAndNeverOverlap) {
  auto rect = [](double x, double y, double w, double h) {
    return std::vector<Vec2>{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  };
  // The later region lies over part of the earlier one.
  std::vector<Image> masks = RegionMasks({rect(100, 100, 200, 100), rect(250, 50, 100, 200)});
  ASSERT_EQ(masks.size(), 2u);
  auto inFirst = [](int x, int y) { return x >= 100 && x < 250 && y >= 100 && y < 200; };
  auto inSecond = [](int x, int y) { return x >= 250 && x < 350 && y >= 50 && y < 250; };
  for (int pen : {70, 35}) {
    EXPECT_EQ(CoverageSamples(masks[0], pen, 'a', 10, 355), ExpectedSamples(pen, inFirst)) << "pen " << pen;
    EXPECT_EQ(CoverageSamples(masks[1], pen, 'a', 10, 355), ExpectedSamples(pen, inSecond)) << "pen " << pen;
  }
  EXPECT_EQ(ExpectedSamples(70, inFirst), 54);  // columns 102..238 by 17, rows 102..187 from the bottom
  for (int y = 0; y < kArt; y += 7) {
    for (int x = 0; x < kArt; x += 7) EXPECT_LE(masks[0].At(x, y).a + masks[1].At(x, y).a, 256) << x << "," << y;
  }
  // The mask drawn over the canvas hides outside the region (alpha cutoff 0.5).
  EXPECT_GT(masks[0].At(150, 150).a, 128);
  EXPECT_EQ(masks[0].At(300, 150).a, 0);
}

TEST(FillSteps, StepPixelsCarryTheirBandAndOnlyTheCoverageRangeCounts) {
  // Step i of the colour coding: value 20 * v + 10 in its channel; the measure takes [20v+5, 20v+15].
  for (int step = 0; step < 12; ++step) {
    StepCode c = CodeOfStep(step);
    EXPECT_GE(c.value, 1);
    EXPECT_LE(20 * c.value + 10, 255);
    for (int other = 0; other < step; ++other) {
      StepCode o = CodeOfStep(other);
      EXPECT_FALSE(o.image == c.image && o.channel == c.channel && o.value == c.value) << step << " vs " << other;
    }
  }
  Image img(kArt, kArt);
  for (int y = 0; y < kArt; ++y) {
    for (int x = 0; x < kArt; ++x) img.Set(x, y, {static_cast<std::uint8_t>(x < 256 ? 50 : 44), 0, 0, 255});
  }
  int left = ExpectedSamples(35, [](int x, int) { return x < 256; });
  EXPECT_EQ(CoverageSamples(img, 35, 'r', 45, 55), left);  // 44 is band 2 for the colour map but outside [45, 55]
}

}  // namespace
}  // namespace content_tools
