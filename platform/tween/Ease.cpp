/*
 * Turns normalised time into eased progress for a fixed set of curves, and converts between curves
 * and their names. Evaluate settles both ends first and then picks a closed formula; bounce and
 * elastic curves share helpers. Nothing is stored between calls, so the result depends on the
 * arguments alone.
 */
#include "platform/tween/Ease.h"

#include <array>

namespace host {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;

// Four parabolas of equal steepness that meet at height 1. Since n is d squared, a distance of x/d
// from a low point adds x * x: at t = 2/2.75 the second piece gives 0.25 + 0.75 = 1. The low
// points rise from 0.75 to 0.9375 and 0.984375, so each bounce is smaller.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Amplitude below 1 cannot reach the target, so it is raised to 1 (the classic rule).
void ElasticShape(float amplitude, float period, float& a, float& s) {
  // The shift s is chosen so that a * sin(2π * s / period) is 1, which puts the curve exactly on
  // its start value. Amplitude 2 with period 0.3 gives s = 0.025; amplitude 1 gives a quarter
  // period, 0.075.
  a = amplitude;
  if (std::isnan(a) || a < 1.0f) {
    a = 1.0f;
    s = period / 4.0f;
  } else {
    s = period / (2.0f * kPi) * std::asin(1.0f / a);
  }
}

// Indexed by the enum's value, so the order must match the enum's and a new curve needs its name
// at the same position.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
  // The ends are returned outright because some formulas miss them: InExpo at 0 would give 2^-10,
  // about 0.001.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // Used by the back curves only; the elastic ones pass the raw argument on, where NaN means
  // amplitude 1.
  const float s = std::isnan(overshootOrAmplitude) ? kDefaultOvershoot : overshootOrAmplitude;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      return -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = t - 1.0f;
      // Here u runs from -0.5 to 0, not from -1, hence the factor 8: at t = 0.5 the result is 1 -
      // 8 * 0.0625 = 0.5, where the first half ends.
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InElastic: {
      // The period is a divisor below, so zero and negative values also take the default.
      float p = std::isnan(period) || period <= 0.0f ? 0.3f : period;
      float a, sh;
      ElasticShape(overshootOrAmplitude, p, a, sh);
      float u = t - 1.0f;
      return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - sh) * (2.0f * kPi) / p));
    }
    case Ease::OutElastic: {
      float p = std::isnan(period) || period <= 0.0f ? 0.3f : period;
      float a, sh;
      ElasticShape(overshootOrAmplitude, p, a, sh);
      return a * std::pow(2.0f, -10.0f * t) * std::sin((t - sh) * (2.0f * kPi) / p) + 1.0f;
    }
    case Ease::InOutElastic: {
      float p = std::isnan(period) || period <= 0.0f ? 0.45f : period;
      float a, sh;
      ElasticShape(overshootOrAmplitude, p, a, sh);
      float u = 2.0f * t - 1.0f;
      // u runs from -1 to 1; the swing grows up to the middle and dies away after it. Both
      // branches give 0.5 at u = 0.
      if (u < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - sh) * (2.0f * kPi) / p));
      return a * std::pow(2.0f, -10.0f * u) * std::sin((u - sh) * (2.0f * kPi) / p) * 0.5f + 1.0f;
    }
    case Ease::InBack:
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half covers only half the range, so the overshoot is enlarged to look the same: with
      // the default, s2 is about 2.59 and the curve still dips by about 0.1, as InBack does.
      float s2 = s * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
      u -= 2.0f;
      return 0.5f * (u * u * ((s2 + 1.0f) * u + s2) + 2.0f);
    }
    case Ease::InBounce:
      // The out curve mirrored in both time and value.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  // Reached only by a value outside the enum, which then behaves as linear.
  return t;
}

bool TryParseEase(std::string_view name, Ease& out) {
  // The match is exact, including case: "outBack" is not found.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

std::string_view EaseName(Ease ease) {
  auto i = static_cast<std::size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("?");
}

}  // namespace host
