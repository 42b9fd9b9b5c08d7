/*
 * Tweens UI properties by wrapping a getter and a setter for each and passing them through one
 * shared helper. The helper refuses a null target, then registers a value tween linked to the
 * component. The start value is read when the tween first plays, not when the shortcut is called.
 */
#include "platform/tween/UiShortcuts.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/tween/TweenCore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace host {
namespace {

template <typename T, typename G, typename S>
Tween Value(const char* what, const char* kind, Component* target, G getter, S setter, const T& end,
            float duration) {
  // Callers build their lambdas before this check, which is fine for null because the pointer is
  // only captured there, not read.
  if (target == nullptr) throw std::invalid_argument(fmt::format("{}: the {} is null", what, kind));
  return tween_detail::RegisterFor(
      tween_detail::NewValueCore<T>(what, std::move(getter), std::move(setter), end, duration), target);
}

}  // namespace

Tween DOColor(Graphic* g, const Color& to, float duration) {
  return Value<Color>(
      "DOColor", "graphic", g, [g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, to, duration);
}

Tween DOFade(Graphic* g, float toAlpha, float duration) {
  return Value<float>(
      "DOFade", "graphic", g, [g] { return g->color().a; },
      [g](float a) {
        // The colour is read again on each advance, so changes made to red, green and blue during
        // the fade are kept.
        Color c = g->color();
        c.a = a;
        g->SetColor(c);
      },
      toAlpha, duration);
}

// Clamping happens in the setter, after easing: from 0 to 1, an eased progress of 1.1 is written
// as 1.
Tween DOFillAmount(Image* image, float to, float duration) {
  return Value<float>(
      "DOFillAmount", "image", image, [image] { return image->fillAmount(); },
      [image](float v) { image->SetFillAmount(std::clamp(v, 0.0f, 1.0f)); }, to, duration);
}

Tween DOFade(CanvasGroup* group, float toAlpha, float duration) {
  return Value<float>(
      "DOFade", "canvas group", group, [group] { return group->alpha; },
      [group](float a) { group->alpha = a; }, toAlpha, duration);
}

}  // namespace host
