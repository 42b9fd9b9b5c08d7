#pragma once

// Toasts: short texts on the pop-up layer that stay for a while and then vanish or fly up while
// fading. Sections: ToastContent · ToastWindow · Toast.
//
// Lifetime: one container window, made on first use through the root scene's window manager and
// remade when its node has gone; each toast is an item window, a sub-view of the container, that
// is closed (entity, layer entry, sub-view entry and node) once the toast has gone.

#include <functional>
#include <memory>
#include <string>

#include "framework/async/IAsyncResult.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/Window.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace fw {

class ToastContent : public Window {
 public:
  fw::UILevel GetUILevel() const override { return UILevel::Pop; }

 protected:
  void OnVmChange() override {}
};

// Finds its text on its node or below and its layout element on its node.
class ToastWindow : public Window {
 public:
  fw::UILevel GetUILevel() const override { return UILevel::Pop; }
  host::Text* Text() const { return text_.Get(); }
  host::LayoutElement* GetLayoutElement() const { return layoutElement_.Get(); }

 protected:
  void OnCreated() override;
  void OnVmChange() override {}

 private:
  host::ComponentRef<host::Text> text_;
  host::ComponentRef<host::LayoutElement> layoutElement_;
};

class Toast : public std::enable_shared_from_this<Toast> {
 public:
  static constexpr float flyTime = 1.0f;
  static constexpr float flyDis = 500.0f;

  // Completes with the item window once the toast is on screen, or fails with what stopped it.
  static std::shared_ptr<IAsyncResult<std::shared_ptr<ToastWindow>>> Show(const std::string& text, int fontSize,
                                                                          float duration, bool fly,
                                                                          std::function<void()> callback);
  // The shared container, when there is one.
  static ToastContent* Content();

  Toast(std::shared_ptr<ToastWindow> window, std::string text, int fontSize, float duration, bool fly,
        std::function<void()> callback, bool autoHide);

 private:
  void Show();
  host::Routine DelayDismiss(float duration);
  void Cancel();
  void DoCallback();

  float duration_;
  std::string text_;
  std::shared_ptr<ToastWindow> window_;
  host::ComponentRef<host::CanvasGroup> canvasGroup_;
  std::function<void()> callback_;
  bool autoHide_;
  int fontSize_;
  bool fly_;
};

}  // namespace fw
