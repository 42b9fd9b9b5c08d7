/*
 * Checks percentage picking, Bezier point formulas and pooled point lists against values worked
 * out by hand. The curve tests share one comparison helper, which allows an error of 1e-5 in x, y
 * and z. The percentage test seeds the random generator before drawing, so a repeated run sees the
 * same sequence.
 */
#include "framework/util/MathHelper.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Device.h"

namespace {

using fw::MathHelper;
using host::Vector3;

void ExpectNear(const Vector3& got, const Vector3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(MathHelper, PercentChoiceTable) {
  struct Case {
    std::vector<int> muls;
    int draw;
    int expected;
  };
  // A draw picks the first entry whose running total reaches it. With {30, 0, 70} the totals are
  // 30, 30 and 100, so 31 passes over the zero entry and gives index 2; with {20, 30} they stop at
  // 50, so 51 gives -1.
  const Case cases[] = {
      {{50, 50}, 1, 0},   {{50, 50}, 50, 0}, {{50, 50}, 51, 1}, {{50, 50}, 100, 1},
      {{30, 0, 70}, 30, 0}, {{30, 0, 70}, 31, 2},
      {{20, 30}, 50, 1},  {{20, 30}, 51, -1}, {{20, 30}, 100, -1},
      {{}, 1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MathHelper::PickPercent(c.muls, c.draw), c.expected) << "draw " << c.draw;
  }
  host::Random::InitState(5);
  std::set<int> seen;
  for (int k = 0; k < 300; ++k) seen.insert(MathHelper::GetRandomIndex({30, 0, 70}));
  EXPECT_EQ(seen, (std::set<int>{0, 2}));
  EXPECT_EQ(MathHelper::GetRandomIndex({}), -1);
}

TEST(MathHelper, CurvePoints) {
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x is 0.5 + 0.5 = 1 and y is 0.5 * 2 = 1.
  ExpectNear(MathHelper::CalculateCubicBezierPoint(0.5f, {0, 0, 0}, {1, 2, 0}, {2, 0, 0}), {1, 1, 0}, "quadratic");
  Vector3 p0{1, 2, 3}, p1{4, -1, 0}, p2{0, 5, 2}, p3{-3, 1, 7};
  ExpectNear(MathHelper::CalculateThreePowerBezierPoint(0.0f, p0, p1, p2, p3), p0, "cubic t=0");
  ExpectNear(MathHelper::CalculateThreePowerBezierPoint(1.0f, p0, p1, p2, p3), p3, "cubic t=1");
  ExpectNear(MathHelper::CalculateLineBezierPoint(2.0f, {0, 0, 0}, {1, 1, 1}), {2, 2, 2}, "extrapolated");
}

TEST(MathHelper, PointListsComeFromThePool) {
  {
    auto list = MathHelper::GetLineBezierList({0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(list->size(), 11u);
    for (int i = 0; i <= 10; ++i) ExpectNear((*list)[i], {static_cast<float>(i), 0, 0}, "line");
  }
  // The last argument counts segments: 1 gives two points, while 0 or less leaves just the start.
  auto one = MathHelper::GetTwoBezierList({0, 0, 0}, {5, 5, 0}, {1, 0, 0}, 1);
  ASSERT_EQ(one->size(), 2u);
  ExpectNear((*one)[1], {1, 0, 0}, "end point");
  auto zero = MathHelper::GetThreePowerBezierList({3, 3, 3}, {}, {}, {9, 9, 9}, 0);
  ASSERT_EQ(zero->size(), 1u);
  ExpectNear((*zero)[0], {3, 3, 3}, "start only");
  auto negative = MathHelper::GetLineBezierList({1, 1, 1}, {2, 2, 2}, -4);
  EXPECT_EQ(negative->size(), 1u);
  // A disposed list is recycled: the next request gets an emptied one back.
  auto* first = one.get();
  one.Dispose();
  auto again = MathHelper::GetLineBezierList({0, 0, 0}, {1, 0, 0}, 2);
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(again->size(), 3u);
}

}  // namespace
