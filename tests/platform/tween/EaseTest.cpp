/*
 * Checks the easing functions as plain calculations, with no host or frames involved. One table
 * pins chosen points of the curves, a loop over the enum checks the end points and the conversion
 * between names and values, and a last test covers the optional third argument of Evaluate. That
 * argument acts as overshoot for the back curves and as amplitude for the elastic ones.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace host {
namespace {

TEST(EaseTest, KnownPointsOfEveryCurve) {
  struct Case {
    Ease ease;
    float t;
    float want;
  };
  // The values follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125.
  // InBounce mirrors OutBounce, so at 0.5 it is 1 - 0.765625 = 0.234375, and InOutBounce at 0.25
  // is half of that. Back and elastic curves may leave the range 0 to 1, hence the negative
  // entries.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InOutCirc, 0.75f, 0.9330127f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.25f, 0.0119694f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.25f, 0.4726563f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 2e-5f) << EaseName(c.ease) << " at " << c.t;
  }
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneAndNamesRoundTrip) {
  // The casts rely on the enumerators running from 0 without gaps and on InOutBounce being the
  // last. A curve added after it would not be covered.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    // The comparison is exact because a finished tween has to land on its end value without a
    // rounding error.
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    // Times outside 0 to 1 are clamped to the nearer end.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 2.0f), 1.0f) << EaseName(e);
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(TryParseEase(EaseName(e), parsed)) << EaseName(e);
    EXPECT_EQ(parsed, e);
  }
  // A failed parse leaves the output as it was, so a caller can preset a fallback.
  Ease untouched = Ease::OutBack;
  EXPECT_FALSE(TryParseEase("OutBak", untouched));
  EXPECT_EQ(untouched, Ease::OutBack);
}

TEST(EaseTest, OvershootAndAmplitudeTuneBackAndElastic) {
  // No overshoot turns the back curve into a cubic one.
  EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, 0.0f), Evaluate(Ease::OutCubic, 0.5f), 1e-6f);
  // A larger amplitude swings further past the target.
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f, 2.0f), Evaluate(Ease::OutElastic, 0.1f));
}

}  // namespace
}  // namespace host
