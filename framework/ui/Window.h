#pragma once

// Windows: views that the window manager places on a layer, with a show / hide / activation
// cycle published as a state, optional animations and sub-views.
// Sections: WindowState · WindowStateEventArgs · Window · WindowExtensions.
//
// Lifetime: a window is a child entity of the UIComponent that created it; closing it through
// the manager disposes it (OnDestroy: bindings cleared, dismissal raised, sub-views disposed).
// Results returned by its operations stay valid after the window is gone. A window closed from
// inside one of its own steps (a listener, a hook, a continuation) stays alive to the end of that
// step, which then stops and fails with "The window has been destroyed".

#include <functional>
#include <memory>
#include <vector>

#include "framework/async/AsyncResult.h"
#include "framework/kernel/KernelTypes.h"
#include "framework/ui/UIAttribute.h"
#include "framework/ui/View.h"

namespace fw {

class UIComponent;

enum class WindowState : std::int32_t {
  NONE = 0,
  CREATE_BEGIN = 1,
  CREATE_END = 2,
  ENTER_ANIMATION_BEGIN = 3,
  VISIBLE = 4,
  ENTER_ANIMATION_END = 5,
  ACTIVATION_ANIMATION_BEGIN = 6,
  ACTIVATED = 7,
  ACTIVATION_ANIMATION_END = 8,
  PASSIVATION_ANIMATION_BEGIN = 9,
  PASSIVATED = 10,
  PASSIVATION_ANIMATION_END = 11,
  EXIT_ANIMATION_BEGIN = 12,
  INVISIBLE = 13,
  EXIT_ANIMATION_END = 14,
  DISMISS_BEGIN = 15,
  DISMISS_END = 16,
};

class Window;

class WindowStateEventArgs : public IReference {
 public:
  WindowStateEventArgs() = default;
  WindowStateEventArgs(Window* window, WindowState oldState, WindowState newState)
      : window_(window), oldState_(oldState), state_(newState) {}
  WindowState OldState() const { return oldState_; }
  WindowState State() const { return state_; }
  Window* GetWindow() const { return window_; }
  void SetWindow(Window* window) { window_ = window; }
  void Clear() override { window_ = nullptr; }

 private:
  Window* window_ = nullptr;
  WindowState oldState_ = WindowState::NONE;
  WindowState state_ = WindowState::NONE;
};

class Window : public View, public IBindWindow {
 public:
  Window();

  // A derived class answers another layer.
  virtual fw::UILevel GetUILevel() const { return UILevel::Common; }

  WindowState State() const { return state_; }
  bool Activated() const { return activated_; }
  bool IsCreated() const { return created_; }
  bool IsDismissed() const { return dismissed_; }
  UIAnimation* ActivationAnim() const { return activationAnim_.Get(); }
  UIAnimation* PassivationAnim() const { return passivationAnim_.Get(); }

  std::shared_ptr<IAsyncResult<>> Show(bool ignoreAnimation);
  std::shared_ptr<IAsyncResult<>> Hide(bool ignoreAnimation);
  virtual std::shared_ptr<IAsyncResult<>> DoShow(bool ignoreAnimation);
  virtual std::shared_ptr<IAsyncResult<>> DoHide(bool ignoreAnimation);
  virtual std::shared_ptr<IAsyncResult<>> Activate(bool ignoreAnimation);
  virtual std::shared_ptr<IAsyncResult<>> Passivate(bool ignoreAnimation);
  // Asks the window manager of the domain scene to close this window.
  void Close();

  void AddSubView(View& view);
  // The sub-view made from T's template; the result fails with the creation's error.
  // (Defined in UIComponent.h, which callers include.)
  template <typename T>
  std::shared_ptr<IAsyncResult<std::shared_ptr<T>>> AddSubView(std::shared_ptr<fw::ViewModel> viewModel);
  template <typename T>
  std::shared_ptr<T> AddSubViewWithGo(std::shared_ptr<fw::ViewModel> viewModel, host::Node* gameObject);
  void RemoveSubView(View& view);
  template <typename T>
  T* GetSubView() const {
    for (const auto& v : subViews_) {
      if (auto* t = dynamic_cast<T*>(v.get())) return t;
    }
    return nullptr;
  }
  const std::vector<std::shared_ptr<View>>& SubViews() const { return subViews_; }

  // Listeners: (window, args); failures are logged.
  host::UIEvent<Window*, const WindowStateEventArgs&>& StateChanged() { return stateChanged_; }
  host::UIEvent<Window*>& ActivatedChanged() { return activatedChanged_; }
  // Raised once when the window entity is destroyed; a failing listener is logged and the
  // destruction goes on.
  host::UIEvent<Window*>& OnDismissed() { return onDismissed_; }

  void OnDestroy() override;

  // What the list binds ask of a window.
  void AddSubViewForBind(std::type_index viewType, std::shared_ptr<fw::ViewModel> vm, ViewDone done) override;
  void CreateSubViewForBind(std::type_index viewType, ViewDone done) override;
  std::shared_ptr<IBindView> CreateViewWithGoForBind(std::type_index viewType, host::Node* node, bool asSubView) override;

 protected:
  void Create() override;
  virtual void OnActivatedChanged() { SetInteractable(activated_); }
  virtual void OnShow() {}
  virtual void OnHide() {}
  void SetState(WindowState state);
  void SetActivated(bool value);
  // The manager of the domain scene, or nullptr.
  UIComponent* Manager() const;

 private:
  void HideStep(bool ignoreAnimation, const std::shared_ptr<AsyncResult<>>& result);
  // Plays anim between the begin and end states; `then` gets the window, or nullptr once it is gone.
  void PlayAnimation(UIAnimation& anim, WindowState begin, WindowState end, std::function<void(Window*)> then);

  std::vector<std::shared_ptr<View>> subViews_;
  host::ComponentRef<UIAnimation> activationAnim_;
  host::ComponentRef<UIAnimation> passivationAnim_;
  bool created_ = false;
  bool dismissed_ = false;
  bool activated_ = false;
  host::UIEvent<Window*> activatedChanged_;
  host::UIEvent<Window*> onDismissed_;
  host::UIEvent<Window*, const WindowStateEventArgs&> stateChanged_;
  WindowState state_ = WindowState::NONE;
};

class WindowExtensions {
 public:
  // Completes the next time the window raises OnDismissed.
  static std::shared_ptr<IAsyncResult<>> WaitDismissed(Window& window);
  // Completes the next time the view's visibility changes, either way.
  static std::shared_ptr<IAsyncResult<>> WaitShow(View& view);
};

}  // namespace fw
