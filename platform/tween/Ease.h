#pragma once

// Easing curves of the tweens: the classic Penner family over normalised time.
// Value functions; no lifetime concerns.

#include <cmath>
#include <string_view>

namespace host {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Back curves overshoot by this much unless told otherwise.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Progress in [0, 1] → eased progress (0 at 0, 1 at 1; back and elastic leave the range between).
// `overshootOrAmplitude` and `period` tune back and elastic curves; NaN takes each curve's
// default (overshoot 1.70158; amplitude 1 with period 0.3, or 0.45 for in-out elastic).
float Evaluate(Ease ease, float t, float overshootOrAmplitude = std::nanf(""), float period = std::nanf(""));

// "OutBack" → Ease::OutBack; false for an unknown name (`out` is then untouched).
bool TryParseEase(std::string_view name, Ease& out);
std::string_view EaseName(Ease ease);

}  // namespace host
