#pragma once

// Chainable operations on UI elements: fill amount and tints of images and texts, the alpha of
// any graphic, toggle listeners, selectable interactivity and transitions, and single-listener
// UI events.
// Sections: ImageExtension · TextExtension · GraphicExtension · ToggleExtension ·
// SelectableExtension · UiEventExtension.
//
// The node's renderer tint is the graphic's tint (`host::Graphic::tint`), which multiplies the
// element's own colour when drawn. Every operation is a no-op on an absent element (nullptr or
// destroyed) and returns it unchanged.

#include <concepts>
#include <functional>

#include "platform/core/Node.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace fw {

namespace detail {
// The null test is spelled out so the optimiser sees the null path is dead.
inline bool Alive(const host::Component* c) { return c != nullptr && host::IsAlive(c); }
// Sets the tint at once (a zero-length cross-fade that includes alpha).
inline void SetRenderTint(host::Graphic* g, const host::Color& color) {
  g->CrossFadeColor(color, 0.0f, true, true);
}
}  // namespace detail

// Stateless; main thread only.
struct ImageExtension {
  static host::Image* FillAmount(host::Image* selfImage, float fillamount);
  // Sets the render tint; the image's own colour stays.
  static host::Image* ChangeColor(host::Image* selfImage, const host::Color& color);
  // Render tint (r, g, b, 0) of the image's own colour.
  static host::Image* ColorHide(host::Image* selfImage);
  // Render tint (r, g, b, 1) of the image's own colour.
  static host::Image* ColorShow(host::Image* selfImage);
  // Demonstration: sets a new image's fill amount to 0.
  static void Example();
};

// Stateless; generic on plain and rich texts.
struct TextExtension {
  // Sets the render tint; the text's own colour stays.
  template <std::derived_from<host::TextGraphic> T>
  static T* ChangeColor(T* selfTxt, const host::Color& color) {
    if (detail::Alive(selfTxt)) detail::SetRenderTint(selfTxt, color);
    return selfTxt;
  }
};

// Stateless; generic on any UI graphic.
struct GraphicExtension {
  // The graphic's own colour keeps r, g, b and takes `alpha`.
  template <std::derived_from<host::Graphic> T>
  static T* ColorAlpha(T* selfGraphic, float alpha) {
    if (detail::Alive(selfGraphic)) {
      host::Color c = selfGraphic->color();
      c.a = alpha;
      selfGraphic->SetColor(c);
    }
    return selfGraphic;
  }
  // Demonstration: sets the alpha of two new graphics to 1.
  static void Example();
};

// Stateless.
struct ToggleExtension {
  // The listener stays for the toggle's life (the toggle owns it).
  static void RegOnValueChangedEvent(host::Toggle* selfToggle, std::function<void(bool)> onValueChangedEvent);
};

// Stateless; generic on any selectable widget (button, toggle, slider, ...).
struct SelectableExtension {
  template <std::derived_from<host::Selectable> T>
  static T* EnableInteract(T* selfSelectable) {
    if (detail::Alive(selfSelectable)) selfSelectable->SetInteractable(true);
    return selfSelectable;
  }
  template <std::derived_from<host::Selectable> T>
  static T* DisableInteract(T* selfSelectable) {
    if (detail::Alive(selfSelectable)) selfSelectable->SetInteractable(false);
    return selfSelectable;
  }
  // No colour, sprite or animation feedback on state changes.
  template <std::derived_from<host::Selectable> T>
  static T* CancalAllTransitions(T* selfSelectable) {
    if (detail::Alive(selfSelectable)) selfSelectable->transition = host::Selectable::Transition::None;
    return selfSelectable;
  }
};

// Stateless.
struct UiEventExtension {
  // Drops every listener added at run time, then adds `action` (an empty one adds nothing).
  // The toolkit's events hold run-time listeners only, so all of them go.
  static void AddOnlyOneListener(host::UIEvent<>& self, std::function<void()> action);
};

}  // namespace fw
