/*
 * Pins down the numeric contracts of vectors, quaternions, matrices, colours, rectangles and the
 * Mathf helpers. The tests share no state, so their order does not matter. Near compares vectors
 * by distance where rounding is expected, while EXPECT_EQ goes through the types' own operators,
 * which for vectors carry a tolerance of their own. Edge cases stand beside the plain ones, such
 * as zero time, a zero span, a negative size and a matrix that has no inverse.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace host {
namespace {

::testing::AssertionResult Near(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
  if ((got - want).magnitude() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

TEST(Math, VectorEqualityUsesTheHostTolerance) {
  // The two cases bracket the tolerance on one axis: a difference of 5e-6 is equal, 2e-5 is not.
  // ExactlyEquals further down is the way around it.
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1 + 5e-6f, 2, 3));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1 + 2e-5f, 2, 3));
  EXPECT_EQ(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.500004f));
  // A 2-vector widens with z = 0, and the mixed sum picks the 3-vector form.
  Vector3 sum = Vector2(1, 2) + Vector3(0, 0, 5);
  EXPECT_TRUE(sum.ExactlyEquals({1, 2, 5}));
  EXPECT_FLOAT_EQ(Vector2::SqrDistance({0, 0}, {3, 4}), 25.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f);
}

TEST(Math, EulerRoundTripsAndRotatesInTheHostOrder) {
  struct Case {
    Vector3 euler;
  };
  const Case cases[] = {{{0, 0, 90}},   {{30, 0, 0}},    {{0, 45, 0}},
                        {{10, 20, 30}}, {{350, 200, 5}}, {{0, 0, 270}}};
  for (const auto& c : cases) {
    Quaternion q = Quaternion::Euler(c.euler);
    // Rotations are compared here and not angles, because different Euler triples can describe the
    // same rotation.
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    EXPECT_EQ(q, back) << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    Vector3 e = q.eulerAngles();
    // Angles come back from 0 up to but not including 360, so a turn of 270 must not be reported
    // as -90.
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
  // z = 90 turns +x to +y; z is applied before x and y.
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0}));
  // Tells the two orders apart: with z first, +x goes to +y and the x turn then carries it off
  // that axis. With x first, +x would stay put and end on +y.
  Quaternion zx = Quaternion::Euler(90, 0, 90);
  EXPECT_TRUE(Near(zx * Vector3(1, 0, 0),
                   Quaternion::Euler(90, 0, 0) * (Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0))));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90).eulerAngles(), {0, 0, 90}));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(180, {0, 1, 0}) * Vector3(0, 0, 1), {0, 0, -1}));
  EXPECT_TRUE(Near(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0}));
}

TEST(Math, MatrixTrsInverseAndPoints) {
  // Scale, then rotation, then translation: (1,0,0) becomes (2,0,0), then (0,2,0), then (1,4,3).
  // MultiplyVector leaves out the translation and stops at (0,2,0).
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 0, 90), {2, 2, 2});
  EXPECT_TRUE(Near(m.MultiplyPoint3x4({1, 0, 0}), {1, 4, 3}));
  EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4({1, 4, 3}), {1, 0, 0}));
  EXPECT_TRUE(Near(m.MultiplyVector({1, 0, 0}), {0, 2, 0}));
  Matrix4x4 id = m * m.inverse();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  }
  // A zero scale has determinant 0 and so no inverse. Element 5 is on the diagonal and is 1 in the
  // matrix itself, so reading 0 shows that the result is neither the input nor the identity.
  Matrix4x4 singular = Matrix4x4::Scale({0, 1, 1});
  EXPECT_EQ(singular.inverse().m[5], 0.0f);
}

TEST(Math, ColoursParseConvertAndRoundTripThroughHsv) {
  struct Case {
    const char* text;
    bool ok;
    Color32 want;
  };
  // Short forms double each digit, so the 8 in #F008 becomes 0x88, and a missing alpha means 0xFF.
  // Five digits, a missing # and digits beyond F are refused.
  const Case cases[] = {
      {"#C5563CFF", true, {0xC5, 0x56, 0x3C, 0xFF}},
      {"#C5563C", true, {0xC5, 0x56, 0x3C, 0xFF}},
      {"#F00", true, {255, 0, 0, 255}},
      {"#F008", true, {255, 0, 0, 0x88}},
      {"red", true, {255, 0, 0, 255}},
      {"Grey", true, {128, 128, 128, 255}},
      {"#C5563", false, {}},
      {"C5563CFF", false, {}},
      {"#GG0000", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    // Preset to a value no case yields, so that a failed parse which still wrote to it would be
    // noticed.
    Color out(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(TryParseHtmlString(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(Color32(out), c.want) << c.text;
    } else {
      EXPECT_EQ(out, Color(0.1f, 0.2f, 0.3f, 0.4f)) << c.text << " must leave the colour alone";
    }
  }
  // The text comes back without a #, a form the table above shows TryParseHtmlString refusing, so
  // a caller who wants to parse it again must add one.
  EXPECT_EQ(ToHtmlStringRGBA(Color(Color32(0xC5, 0x56, 0x3C, 0xFF))), "C5563CFF");
  // Channels are clamped before conversion (1.2 gives 255, -0.5 gives 0) and rounded, not cut: 0.5
  // * 255 = 127.5 gives 128.
  EXPECT_EQ(Color32(Color(1.2f, -0.5f, 0.5f, 1.0f)), Color32(255, 0, 128, 255));

  // The last colour has equal channels, where hue is undefined and a division by their spread
  // would be by zero.
  for (Color c :
       {Color(1, 0, 0), Color(0.2f, 0.7f, 0.4f), Color(0.3f, 0.3f, 0.9f), Color(0.5f, 0.5f, 0.5f)}) {
    float h, s, v;
    Color::RGBToHSV(c, h, s, v);
    EXPECT_EQ(Color::HSVToRGB(h, s, v), c) << h << " " << s << " " << v;
  }
}

TEST(Math, SmoothDampSettlesWithoutOvershootAndSurvivesZeroTime) {
  float v = 0.0f, x = 0.0f;
  for (int i = 0; i < 300; ++i) {
    // v carries the velocity from one call to the next, so the same variable has to be passed for
    // the whole movement.
    x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(x, 10.0f) << "frame " << i;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // Speed limit: at most maxSpeed per second.
  float v2 = 0.0f;
  // At most 5 units per second for 0.1 s allows a step of 0.5, however far the target is.
  EXPECT_LE(Mathf::SmoothDamp(0.0f, 100.0f, v2, 0.1f, 5.0f, 0.1f), 0.5f + 1e-4f);
  float v3 = 3.0f;
  // Deriving a velocity by dividing by a time step of 0 could give NaN, which would then stay in
  // v3 for later calls.
  float y = Mathf::SmoothDamp(1.0f, 1.0f, v3, 0.2f, Mathf::Infinity, 0.0f);
  EXPECT_FLOAT_EQ(y, 1.0f);
  EXPECT_FALSE(std::isnan(v3));
}

TEST(Math, RectAndMathfEdges) {
  Rect r(0, 0, 10, 5);
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_FALSE(r.Contains({10, 2}));  // upper edge is outside
  EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
  // With a negative size the minimum is the far edge: 5 - 5 = 0.
  EXPECT_EQ(Rect(5, 5, -5, -5).xMin(), 0.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // Halves go to the even neighbour, so 2.5 rounds down while 3.5 rounds up.
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  // Repeat wraps negative input upwards into the range, and DeltaAngle takes the short way across
  // 0, so 350 to 10 is +20 and not -340.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
  // A range of zero length gives 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
}

TEST(Math, SrgbTransferCurvesAreTheExactPiecewiseOnes) {
  struct Case {
    float gamma, linear;
  };
  // Both sides of the knee, where a 2.2-power approximation would be visibly off.
  const Case cases[] = {{0.0f, 0.0f},          {0.02f, 0.00154798762f}, {0.04045f, 0.00313080495f},
                        {0.2f, 0.0331047666f}, {0.5f, 0.21404114f},     {0.8f, 0.603827339f},
                        {1.0f, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(Mathf::GammaToLinearSpace(c.gamma), c.linear, 2e-6f) << "gamma " << c.gamma;
    EXPECT_NEAR(Mathf::LinearToGammaSpace(c.linear), c.gamma, 2e-6f) << "linear " << c.linear;
  }
  EXPECT_NEAR(Mathf::LinearToGammaSpace(0.002f), 0.02584f, 1e-6f) << "linear piece below the knee";
  // The bound of 1e-5 is far below half a byte step (about 0.002), so a byte sent through both
  // curves and rounded comes back unchanged.
  for (int b = 0; b < 256; ++b) {
    float v = b / 255.0f;
    EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f) << "byte " << b;
  }
  // A colour byte through the curve, as the rich text's outline colour is converted.
  EXPECT_EQ(static_cast<int>(Mathf::GammaToLinearSpace(128 / 255.0f) * 255.0f), 55);
}

}  // namespace
}  // namespace host
