#pragma once

// Tween shortcuts for the UI toolkit: graphic colour and alpha (images, texts, raw images),
// image fill amount and canvas-group alpha. Like the other shortcuts they link the tween to the
// component (it dies silently with it), set the component as target and refuse a null one with
// std::invalid_argument naming the call.

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace host {

class CanvasGroup;
class Graphic;
class Image;

Tween DOColor(Graphic* graphic, const Color& to, float duration);
Tween DOFade(Graphic* graphic, float toAlpha, float duration);
// The fill amount stays within [0, 1] even under back and elastic eases.
Tween DOFillAmount(Image* image, float to, float duration);
Tween DOFade(CanvasGroup* group, float toAlpha, float duration);

}  // namespace host
