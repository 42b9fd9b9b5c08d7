/*
 * Feeds small masks built in memory to game::PainterProgressComponent and checks which samples it
 * keeps and which a pen stamp removes. SetDataByTexture comes first: it takes a quarter of the pen
 * size, in whole numbers, as the sample spacing and groups samples into cells four spacings wide.
 * ClickDrawCanvas then removes samples and raises clearCount toward totalCount, which Progress
 * reports as a fraction. The expected numbers follow from integer divisions that round toward
 * zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/kernel/Log.h"
#include "game/paint/PainterProgressComponent.h"
#include "platform/render/Gizmos.h"

namespace {

using game::PainterProgressComponent;
using host::Color32;
using host::Vector2;
using host::Vector2Int;

// The width is widened first, so the product is computed as size_t and not as int.
std::vector<Color32> Solid(int w, int h, Color32 c) { return std::vector<Color32>(static_cast<std::size_t>(w) * h, c); }

// Collects error lines while it is in scope. The sink captures this, so the destructor takes it
// down before the object goes; the text arrives as a view and is copied into a string to outlast
// the call.
struct ErrorLog {
  ErrorLog() {
    fw::Log::SetConsoleSink([this](fw::LogLevel level, std::string_view text, const void*) {
      if (level == fw::LogLevel::Error) errors.emplace_back(text);
    });
  }
  ~ErrorLog() { fw::Log::SetConsoleSink(nullptr); }
  std::vector<std::string> errors;
};

TEST(Coverage, AFullMaskIsFiledOnTheLatticeWithKeysFromTheCentre) {
  PainterProgressComponent p;
  p.SetDataByTexture(Solid(512, 512, {0, 0, 0, 255}), 512, 512, 70, {10, 355}, 'a');
  // 70 / 4 = 17 and 4 * 17 = 68: the cell size is built from the rounded spacing, not from the pen
  // size.
  EXPECT_EQ(p.minGridSize(), (Vector2Int{17, 17}));
  EXPECT_EQ(p.maxGridSize(), (Vector2Int{68, 68}));
  EXPECT_EQ(p.totalCount(), 31 * 31) << "columns and rows 0, 17, ..., 510";
  // Sample point p = (17 i - 255, 17 j - 255) has key (i - 15, j - 15); i = 0 gives -255 / 17.
  auto corner = p.SamplesIn(p.Point2MaxIndex({-255, -255}));
  ASSERT_FALSE(corner.empty());
  EXPECT_EQ(corner.front(), (Vector2Int{-15, -15}));
  // Cell 0 spans -67..67: samples just left of and just right of the centre share it.
  auto middle = p.SamplesIn({0, 0});
  // Three spacings reach 51. The next sample, at 68, gives 68 / 68 = 1 and falls into cell 1.
  EXPECT_EQ(middle.size(), 7u * 7u) << "points -51..51, keys -3..3 on both axes";
}

TEST(Coverage, WhichPixelsBecomeSamples) {
  struct Case {
    Color32 pixel;
    char which;
    // Both ends are inclusive: 125 counts for 105..125, while 126 and 104 do not.
    int min, max;
    bool sample;
  } cases[] = {
      {{0, 0, 0, 1}, 'a', 0, 255, false},     // alpha 1 never counts
      {{200, 0, 0, 1}, 'r', 0, 255, false},   // whatever its channel says
      {{0, 0, 0, 2}, 'a', 2, 2, true},        // a range end qualifies
      {{0, 125, 0, 255}, 'g', 105, 125, true},
      {{0, 126, 0, 255}, 'g', 105, 125, false},
      {{0, 0, 104, 255}, 'b', 105, 125, false},
  };
  for (const Case& c : cases) {
    PainterProgressComponent p;
    ErrorLog log;  // an empty mask logs its content error
    p.SetDataByTexture(Solid(8, 8, c.pixel), 8, 8, 8, {c.min, c.max}, c.which);
    EXPECT_EQ(p.totalCount() > 0, c.sample) << "pixel " << int(c.pixel.r) << "," << int(c.pixel.g) << ","
                                            << int(c.pixel.b) << "," << int(c.pixel.a) << " channel " << c.which;
  }
  EXPECT_THROW(game::Color32Helper::GetValueByChar({1, 2, 3, 4}, 'R'), std::invalid_argument);
  try {
    game::Color32Helper::GetValueByChar({1, 2, 3, 4}, 'x');
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "不支持的字符x");
  }
}

// A 9 x 9 mask with pen size 8 (g = 2, M = 8): samples at canvas points (2i - 3, 2j - 3).
class SmallMask : public ::testing::Test {
 protected:
  void SetUp() override { p.SetDataByTexture(Solid(9, 9, {0, 0, 0, 255}), 9, 9, 8, {10, 355}, 'a'); }
  PainterProgressComponent p;
};

TEST_F(SmallMask, ASampleAtExactlyTheReachGoesOneJustBeyondStays) {
  // Spacing 2 on 9 pixels picks 0, 2, 4, 6 and 8, five per axis.
  ASSERT_EQ(p.totalCount(), 25);
  // Draw size 9 gives reach R = 3. Keys are p / 2 toward zero, so the stored positions 2k are
  // -2, 0, 0, 2, 4 on each axis, all in cell 0. From q = (1, 0) the sample at (4, 0) is exactly 3
  // away, the one at (4, 2) sqrt(13) away.
  p.ClickDrawCanvas({1.0f, 0.0f}, 9);
  // Sixteen of the 25 go. The three columns at distance 1 lose their rows at -2, 0, 0 and 2, which
  // makes 12; the two columns at distance 3 lose just the two rows at 0, which makes 4.
  EXPECT_EQ(p.SamplesIn({0, 0}).size(), 9u);
  bool at4 = false, at4y2 = false;
  for (auto k : p.SamplesIn({0, 0})) {
    at4 |= k == Vector2Int{2, 0};
    at4y2 |= k == Vector2Int{2, 1};
  }
  EXPECT_FALSE(at4) << "exactly at R: removed";
  EXPECT_TRUE(at4y2) << "just beyond R: kept";
  const int cleared = p.clearCount();
  EXPECT_GT(cleared, 0);
  p.ClickDrawCanvas({1.0f, 0.0f}, 9);
  EXPECT_EQ(p.clearCount(), cleared) << "a repeated stamp removes nothing";
}

TEST_F(SmallMask, ProgressReachesExactlyOneAndTheBruteForceAgrees) {
  // Counted before any stamp. The farthest sample included, (2, 2), is sqrt(8), about 2.83, from
  // the centre and so within 3; those at 4 are outside.
  EXPECT_EQ(p.BruteForceCount({0, 0}, 9), 16) << "positions -2, 0, 0, 2 on both axes";
  EXPECT_TRUE(p.CheckInGrids({0, 0}, 2));
  // Stamps one unit apart over -6..6 more than cover the sample positions -2..4, so no sample may
  // be left.
  for (float y = -6; y <= 6; y += 1) {
    for (float x = -6; x <= 6; x += 1) p.ClickDrawCanvas({x, y}, 9);
  }
  EXPECT_EQ(p.clearCount(), p.totalCount());
  EXPECT_EQ(p.Progress(), 1.0f);
  EXPECT_TRUE(p.SamplesIn({0, 0}).empty());
  EXPECT_FALSE(p.CheckInGrids({0, 0}, 2));
}

TEST(Coverage, CellLookupIncludesTheExtraUpperCell) {
  PainterProgressComponent p;
  p.SetDataByTexture(Solid(64, 64, {0, 0, 0, 255}), 64, 64, 16, {10, 355}, 'a');  // g 4, M 16
  const auto& cells = p.GetPointAroundMaxGrid({20, -20}, 5);
  // x from 15/16 = 0 to 25/16 + 1 = 2, y from -25/16 = -1 to -15/16 + 1 = 1.
  std::vector<Vector2Int> want;
  // Nine cells with y running fastest; comparing vectors checks their order as well.
  for (int x = 0; x <= 2; ++x) {
    for (int y = -1; y <= 1; ++y) want.push_back({x, y});
  }
  EXPECT_EQ(cells, want);
}

TEST(Coverage, FaultsPenSizeBelowFourAndAMaskWithoutSamples) {
  ErrorLog log;
  PainterProgressComponent p;
  // 3 / 4 is 0 in whole numbers, and a spacing of 0 could be neither stepped by nor divided by.
  p.SetDataByTexture(Solid(16, 16, {0, 0, 0, 255}), 16, 16, 3, {10, 355}, 'a');
  EXPECT_EQ(p.minGridSize(), (Vector2Int{1, 1})) << "raised to the smallest size that works";
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("pen size 3"), std::string::npos) << log.errors[0];

  p.SetDataByTexture(Solid(16, 16, {0, 0, 0, 0}), 16, 16, 70, {10, 355}, 'a', "Assets/Res/Paint/empty.png");
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_NE(log.errors[1].find("Assets/Res/Paint/empty.png"), std::string::npos) << log.errors[1];
  EXPECT_EQ(p.totalCount(), 0);
  // 0 cleared of 0 would be NaN in a plain float division, and NaN never compares as at or above a
  // threshold.
  EXPECT_FALSE(std::isnan(p.Progress()));
  EXPECT_EQ(p.Progress(), 1.0f) << "nothing to paint is painted";
  p.ClickDrawCanvas({0, 0}, 105);
  EXPECT_EQ(p.clearCount(), 0);
  EXPECT_THROW(p.SetDataByTexture(Solid(2, 2, {}), 16, 16, 70, {10, 355}, 'a'), std::invalid_argument);
}

TEST(Coverage, DebugDrawingShowsTheStandingSamples) {
  PainterProgressComponent p;
  EXPECT_TRUE(host::Gizmos::DrawAll().empty());
  p.SetDataByTexture(Solid(9, 9, {0, 0, 0, 255}), 9, 9, 8, {10, 355}, 'a');
  // The drawer holds p by reference, so it is removed again before p goes out of scope.
  int token = host::Gizmos::AddDrawer([&] { p.OnDraw(); });
  const auto& shapes = host::Gizmos::DrawAll();
  host::Gizmos::RemoveDrawer(token);
  ASSERT_EQ(shapes.size(), 26u) << "25 samples and the pen point";
  EXPECT_EQ(shapes.back().kind, host::GizmoShape::Kind::WireSphere);
}

}  // namespace
