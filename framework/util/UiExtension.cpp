/*
 * Small helpers that change an image's fill or tint and attach listeners to UI events. The image
 * and toggle helpers check that their target is alive first and otherwise do nothing; the image
 * ones return the pointer they were given, so calls can be chained.
 */
#include "framework/util/UiExtension.h"

#include <utility>

namespace fw {

host::Image* ImageExtension::FillAmount(host::Image* selfImage, float fillamount) {
  if (detail::Alive(selfImage)) selfImage->SetFillAmount(fillamount);
  return selfImage;
}

host::Image* ImageExtension::ChangeColor(host::Image* selfImage, const host::Color& color) {
  if (detail::Alive(selfImage)) detail::SetRenderTint(selfImage, color);
  return selfImage;
}

host::Image* ImageExtension::ColorHide(host::Image* selfImage) {
  if (detail::Alive(selfImage)) {
    host::Color c = selfImage->color();
    // Only alpha changes, so the red, green and blue values survive for a later ColorShow, which
    // sets alpha to 1 and not to an earlier partial value.
    detail::SetRenderTint(selfImage, host::Color(c.r, c.g, c.b, 0.0f));
  }
  return selfImage;
}

host::Image* ImageExtension::ColorShow(host::Image* selfImage) {
  if (detail::Alive(selfImage)) {
    host::Color c = selfImage->color();
    detail::SetRenderTint(selfImage, host::Color(c.r, c.g, c.b, 1.0f));
  }
  return selfImage;
}

// Existing listeners are kept, unlike in AddOnlyOneListener.
void ToggleExtension::RegOnValueChangedEvent(host::Toggle* selfToggle,
                                             std::function<void(bool)> onValueChangedEvent) {
  if (detail::Alive(selfToggle)) {
    (void)selfToggle->onValueChanged().AddListener(std::move(onValueChangedEvent));
  }
}

void UiEventExtension::AddOnlyOneListener(host::UIEvent<>& self, std::function<void()> action) {
  // Removal comes before the check, so an empty action just clears the event.
  self.RemoveAllListeners();
  if (action) {
    (void)self.AddListener(std::move(action));
  }
}

}  // namespace fw
