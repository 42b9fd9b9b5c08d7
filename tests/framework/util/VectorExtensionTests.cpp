/*
 * Pins down the arithmetic of the vector, quaternion and colour helpers with inputs whose results
 * can be worked out by hand. Exact equality is used where one particular float must come out, a
 * tolerance where rounding enters. The jitter test reseeds the shared random generator, so its
 * draws depend on the seed and on the order of calls.
 */
#include "framework/util/VectorExtension.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Device.h"

namespace {

using fw::ColorExtension;
using fw::Float3Extension;
using fw::Vector2Extension;
using fw::Vector3Extension;
using fw::mathlib::quaternion;

TEST(VectorExtension, NearEqualUsesAStrictTolerance) {
  // 1 + 0.0001 differs from 1 by slightly more than 0.0001 in single precision; 1.5 + 0.0001 too.
  struct Case {
    host::Vector3 a, b;
    bool equal;
  };
  // Starting the second pair from 0 keeps its difference at exactly 0.0001f, with no rounding. NaN
  // compares false even with itself, so the last pair is not near although both sides look
  // identical.
  const Case cases[] = {
      {{1, 2, 3}, {1.00005f, 2, 3}, true},
      {{0, 0, 0}, {0.0001f, 0, 0}, false},  // exactly the tolerance is not near
      {{1, 2, 3}, {1, 2, 3.001f}, false},
      {{NAN, 0, 0}, {NAN, 0, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Vector3Extension::NearEqual(c.a, c.b), c.equal) << c.a.x << " " << c.b.x;
    EXPECT_EQ(Vector3Extension::NearEqual(Vector3Extension::ToFloat3(c.a), Vector3Extension::ToFloat3(c.b)), c.equal);
    // Without z the third pair becomes identical, so the expected value comes from the Vector3
    // overload with z at 0, not from c.equal.
    EXPECT_EQ(Vector2Extension::NearEqual(host::Vector2(c.a.x, c.a.y), host::Vector2(c.b.x, c.b.y)),
              Vector3Extension::NearEqual(host::Vector3(c.a.x, c.a.y, 0), host::Vector3(c.b.x, c.b.y, 0)));
  }
}

TEST(VectorExtension, SettersDistancesAndConversions) {
  host::Vector3 v{1, 2, 3};
  EXPECT_EQ(Vector3Extension::SetY(v, 9).y, 9);
  EXPECT_EQ(v.y, 2);  // a copy is changed
  EXPECT_EQ(Vector3Extension::SqrDistance({0, 0, 0}, {1, 2, 2}), 9.0f);
  EXPECT_EQ(Vector2Extension::SqrDistance({0, 0}, {3, 4}), 25.0f);
  // Squares summed in double: 4097² + 1 = 16785410 exactly; single-precision sums would give 16785408.
  EXPECT_EQ(Vector2Extension::SqrDistance({0, 0}, {4097, 1}), 16785410.0f);
  // Above 2^24 = 16777216 neighbouring floats are 2 apart: 16785410 fits in a float, 4097² =
  // 16785409 alone does not.
  EXPECT_EQ(Vector3Extension::SqrDistance({0, 0, 0}, {4097, 1, 0}), 16785410.0f);
  auto n = Vector3Extension::ToVector3(v);
  EXPECT_EQ(Vector3Extension::ToFloat3(n), (fw::mathlib::float3{1, 2, 3}));
  EXPECT_EQ(Vector2Extension::ToFloat2(Vector2Extension::ToVector2({5, 6})), (fw::mathlib::float2{5, 6}));
}

TEST(VectorExtension, RandomJitterStaysInRange) {
  host::Random::InitState(42);
  for (int k = 0; k < 100; ++k) {
    auto r = Vector3Extension::GetRandomVector3({10, 20, 30}, 0.5f);
    EXPECT_GE(r.x, 9.5f);
    EXPECT_LE(r.x, 10.5f);
    EXPECT_GE(r.z, 29.5f);
    EXPECT_LE(r.z, 30.5f);
    // Each component may move by 2 either way, so x can fall to -1 - 2 = -3 and y can rise to 1 +
    // 2 = 3.
    auto r2 = Vector2Extension::GetRandomVector2({-1, 1}, 2);
    EXPECT_GE(r2.x, -3.0f);
    EXPECT_LE(r2.y, 3.0f);
  }
  // Same seed, same draws, in the order x, y, z.
  host::Random::InitState(1);
  // A zero centre and a range of 1 leave the bare draw in x, so it can be compared exactly with
  // the first Range(-1, 1) after the same seed.
  auto first = Vector3Extension::GetRandomVector3({0, 0, 0}, 1);
  host::Random::InitState(1);
  float x = host::Random::Range(-1.0f, 1.0f);
  EXPECT_EQ(first.x, x);
}

TEST(VectorExtension, EulerAnglesOfQuaternions) {
  auto id = Float3Extension::EulerAngles(quaternion{});
  EXPECT_EQ(id, (fw::mathlib::float3{0, 0, 0}));
  // t = 2(w*y - z*x) = 1 exactly: pi/2 without asin.
  float s = std::sqrt(0.5f);
  // Not of unit length on purpose: w = 1 and y = 0.5 make t exact, where products of the rounded s
  // could land just beside 1.
  quaternion gimbal{0, 0.5f, 0, 1.0f};
  EXPECT_EQ(Float3Extension::EulerY(gimbal), 1.5707964f);
  EXPECT_EQ(Float3Extension::EulerY(quaternion{0, -0.5f, 0, 1.0f}), -1.5707964f);
  // A quaternion holds the sine and cosine of half the angle, and s is both for 45 degrees.
  quaternion aboutX{s, 0, 0, s};  // 90 degrees about x
  EXPECT_NEAR(Float3Extension::EulerX(aboutX), 1.5707964f, 1e-5f);
  quaternion aboutZ{0, 0, s, s};
  EXPECT_NEAR(Float3Extension::EulerZ(aboutZ), 1.5707964f, 1e-5f);
  EXPECT_NEAR(Float3Extension::EulerX(aboutZ), 0.0f, 1e-6f);
}

TEST(ColorExtension, ParseAndCompare) {
  auto c = ColorExtension::HtmlStringToColor("#C5563CFF");
  EXPECT_NEAR(c.r, 0xC5 / 255.0f, 1e-6f);
  EXPECT_NEAR(c.g, 0x56 / 255.0f, 1e-6f);
  EXPECT_NEAR(c.b, 0x3C / 255.0f, 1e-6f);
  EXPECT_EQ(c.a, 1.0f);
  // Malformed text must give opaque black instead of throwing; "#12345" has a digit too few for
  // RRGGBB, "#GGGGGG" has the right length but no hex digits.
  for (const char* bad : {"not a colour", "", "#12345", "#GGGGGG"}) {
    auto black = ColorExtension::HtmlStringToColor(bad);
    EXPECT_TRUE(ColorExtension::NearlySame(black, host::Color(0, 0, 0, 1))) << bad;
  }
  // A difference of 0.00005 passes and one of 0.001 does not, even when only alpha differs.
  EXPECT_TRUE(ColorExtension::NearlySame({0.5f, 0.5f, 0.5f, 1}, {0.50005f, 0.5f, 0.5f, 1}));
  EXPECT_FALSE(ColorExtension::NearlySame({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.999f}));
  EXPECT_TRUE(ColorExtension::Equal(host::Color32(1, 2, 3, 4), host::Color32(1, 2, 3, 4)));
  EXPECT_FALSE(ColorExtension::Equal(host::Color32(1, 2, 3, 4), host::Color32(1, 2, 3, 5)));
}

}  // namespace
