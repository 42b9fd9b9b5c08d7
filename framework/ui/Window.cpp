#include "framework/ui/Window.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Scene.h"
#include "framework/ui/UIComponent.h"

namespace fw {

namespace {

template <typename... Args>
void RaiseLogged(host::UIEvent<Args...>& event, Args... args) {
  try {
    event.Invoke(args...);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

}  // namespace

Window::Window() = default;

UIComponent* Window::Manager() const {
  Scene* scene = SceneHelper::DomainScene(*this);
  return scene != nullptr ? scene->GetComponent<UIComponent>() : nullptr;
}

void Window::SetState(WindowState state) {
  if (state == state_) return;
  WindowStateEventArgs args(this, state_, state);
  state_ = state;
  RaiseLogged<Window*, const WindowStateEventArgs&>(stateChanged_, this, args);
}

void Window::SetActivated(bool value) {
  if (value == activated_) return;
  activated_ = value;
  OnActivatedChanged();
  RaiseLogged<Window*>(activatedChanged_, this);
}

void Window::Create() {
  SetState(WindowState::CREATE_BEGIN);
  if (host::Node* node = GameObject()) {
    for (UIAnimation* anim : node->GetComponents<UIAnimation>()) {
      if (anim->GetAnimationType() == AnimationType::ActivationAnimation) activationAnim_ = anim;
      if (anim->GetAnimationType() == AnimationType::PassivationAnimation) passivationAnim_ = anim;
    }
  }
  SetVisibility(false);
  SetInteractable(Visibility());
  View::Create();
  created_ = true;
  SetState(WindowState::CREATE_END);
}

std::shared_ptr<IAsyncResult<>> Window::Show(bool ignoreAnimation) {
  if (dismissed_) throw InvalidOperationError("The window has been destroyed");
  if (activated_ || Visibility()) return AsyncResult<>::Void();
  if (UIComponent* ui = Manager()) ui->ShowSort(*this);
  return DoShow(ignoreAnimation);
}

std::shared_ptr<IAsyncResult<>> Window::DoShow(bool ignoreAnimation) {
  auto result = AsyncResult<>::Create("DoShow", true, true);
  try {
    if (!created_) Create();
    OnShow();
    SetVisibility(true);
    SetState(WindowState::VISIBLE);
    UIAnimation* enter = EnterAnim();
    if (enter == nullptr || ignoreAnimation) {
      result->SetResult(std::any());
      if (UIComponent* ui = Manager()) ui->ActiveWindow(*this, ignoreAnimation);
    } else {
      EntityRef<Window> self(this);
      enter->SetView(this);
      enter->OnStart([self] {
        if (Window* w = self.Get()) w->SetState(WindowState::ENTER_ANIMATION_BEGIN);
      });
      enter->OnEnd([self, result, ignoreAnimation] {
        Window* w = self.Get();
        if (w != nullptr) w->SetState(WindowState::ENTER_ANIMATION_END);
        if (!result->IsDone()) result->SetResult(std::any());
        if (w != nullptr) {
          if (UIComponent* ui = w->Manager()) ui->ActiveWindow(*w, ignoreAnimation);
        }
      });
      enter->Play();
    }
  } catch (const std::exception& e) {
    if (!result->IsDone()) result->SetException(std::current_exception());
    Log::Warning(fmt::format("The window named {0} failed to open!Error:{1}", ViewName(), e.what()));
  }
  return result;
}

std::shared_ptr<IAsyncResult<>> Window::Hide(bool ignoreAnimation) {
  if (!created_) throw InvalidOperationError("The window has not been created.");
  if (dismissed_) throw InvalidOperationError("The window has been destroyed");
  if (!Visibility()) return AsyncResult<>::Void();
  if (UIComponent* ui = Manager()) ui->HideSort(*this);
  return DoHide(ignoreAnimation);
}

void Window::HideStep(bool ignoreAnimation, const std::shared_ptr<AsyncResult<>>& result) {
  UIAnimation* exit = ExitAnim();
  auto finish = [ignoreAnimation, result](Window& w) {
    w.SetVisibility(false);
    w.SetState(WindowState::INVISIBLE);
    w.OnHide();
    if (!result->IsDone()) result->SetResult(std::any());
    if (UIComponent* ui = w.Manager()) ui->PassivateWindow(w, ignoreAnimation);
  };
  if (exit == nullptr || ignoreAnimation) {
    finish(*this);
    return;
  }
  EntityRef<Window> self(this);
  exit->SetView(this);
  exit->OnStart([self] {
    if (Window* w = self.Get()) w->SetState(WindowState::EXIT_ANIMATION_BEGIN);
  });
  exit->OnEnd([self, finish] {
    if (Window* w = self.Get()) {
      w->SetState(WindowState::EXIT_ANIMATION_END);
      finish(*w);
    }
  });
  exit->Play();
}

std::shared_ptr<IAsyncResult<>> Window::DoHide(bool ignoreAnimation) {
  auto result = AsyncResult<>::Create("DoHide", true, true);
  try {
    if (activated_) {
      EntityRef<Window> self(this);
      Passivate(ignoreAnimation)->Callbackable()->OnCallback([self, ignoreAnimation, result](IAsyncResult<>&) {
        Window* w = self.Get();
        if (w == nullptr) {
          if (!result->IsDone()) result->SetException(std::make_exception_ptr(InvalidOperationError("The window has been destroyed")));
          return;
        }
        try {
          w->HideStep(ignoreAnimation, result);
        } catch (...) {
          if (!result->IsDone()) result->SetException(std::current_exception());
        }
      });
    } else {
      HideStep(ignoreAnimation, result);
    }
  } catch (const std::exception& e) {
    if (!result->IsDone()) result->SetException(std::current_exception());
    Log::Warning(fmt::format("The window named \"{0}\" failed to hide!Error:{1}", ViewName(), e.what()));
  }
  return result;
}

std::shared_ptr<IAsyncResult<>> Window::Activate(bool ignoreAnimation) {
  auto result = AsyncResult<>::Create("Activate", true, true);
  try {
    if (!Visibility()) {
      result->SetException(std::make_exception_ptr(InvalidOperationError("The window is not visible.")));
    } else if (activated_) {
      result->SetResult(std::any());
    } else if (ignoreAnimation || ActivationAnim() == nullptr) {
      SetActivated(true);
      SetState(WindowState::ACTIVATED);
      result->SetResult(std::any());
    } else {
      EntityRef<Window> self(this);
      UIAnimation* anim = ActivationAnim();
      anim->SetView(this);
      anim->OnStart([self] {
        if (Window* w = self.Get()) w->SetState(WindowState::ACTIVATION_ANIMATION_BEGIN);
      });
      anim->OnEnd([self, result] {
        if (Window* w = self.Get()) {
          w->SetState(WindowState::ACTIVATION_ANIMATION_END);
          w->SetActivated(true);
          w->SetState(WindowState::ACTIVATED);
        }
        if (!result->IsDone()) result->SetResult(std::any());
      });
      anim->Play();
    }
  } catch (...) {
    if (!result->IsDone()) result->SetException(std::current_exception());
  }
  return result;
}

std::shared_ptr<IAsyncResult<>> Window::Passivate(bool ignoreAnimation) {
  auto result = AsyncResult<>::Create("Passivate", true, true);
  try {
    if (!Visibility()) {
      result->SetException(std::make_exception_ptr(InvalidOperationError("The window is not visible.")));
    } else if (!activated_) {
      result->SetResult(std::any());
    } else {
      SetActivated(false);
      SetState(WindowState::PASSIVATED);
      UIAnimation* anim = PassivationAnim();
      if (ignoreAnimation || anim == nullptr) {
        result->SetResult(std::any());
      } else {
        EntityRef<Window> self(this);
        anim->SetView(this);
        anim->OnStart([self] {
          if (Window* w = self.Get()) w->SetState(WindowState::PASSIVATION_ANIMATION_BEGIN);
        });
        anim->OnEnd([self, result] {
          if (Window* w = self.Get()) w->SetState(WindowState::PASSIVATION_ANIMATION_END);
          if (!result->IsDone()) result->SetResult(std::any());
        });
        anim->Play();
      }
    }
  } catch (...) {
    if (!result->IsDone()) result->SetException(std::current_exception());
  }
  return result;
}

void Window::Close() {
  if (UIComponent* ui = Manager()) {
    ui->Close(*this);
  } else if (!IsDisposed()) {
    // No manager any more (its scene went): dispose what a close would.
    auto vm = viewModel_;
    host::Node* node = GameObject();
    Dispose();
    if (vm) vm->Dispose();
    if (node != nullptr) host::Destroy(node);
  }
}

void Window::AddSubView(View& view) {
  host::Node* node = view.GameObject();
  host::Node* mine = GameObject();
  if (node != nullptr && mine != nullptr) node->SetParent(mine, false);
  subViews_.push_back(view.Shared<View>());
}

void Window::RemoveSubView(View& view) {
  auto it = std::find_if(subViews_.begin(), subViews_.end(), [&](const auto& v) { return v.get() == &view; });
  if (it != subViews_.end()) subViews_.erase(it);
}

void Window::OnDestroy() {
  ReleaseBinding();
  dismissed_ = true;
  // A failing dismissal listener must not keep the window half-destroyed.
  RaiseLogged<Window*>(onDismissed_, this);
  for (std::size_t i = 0; i < subViews_.size(); ++i) {
    if (auto view = subViews_[i]) view->Dispose();
  }
  if (viewModel_) {
    try {
      viewModel_->OnViewDestroy();
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  }
}

void Window::AddSubViewForBind(std::type_index viewType, std::shared_ptr<fw::ViewModel> vm, ViewDone done) {
  UIComponent* ui = Manager();
  if (ui == nullptr) {
    done(nullptr);
    return;
  }
  EntityRef<Window> self(this);
  ui->CreateSubViewAsync(viewType, std::move(vm))->Callbackable()->OnCallback(
      [self, done](UIComponent::CreateResult<View>& r) {
        if (r.Exception()) {
          Log::Error(FullErrorText(r.Exception()));
          done(nullptr);
          return;
        }
        std::shared_ptr<View> view = r.Result();
        Window* w = self.Get();
        if (w == nullptr) {
          view->Dispose();
          done(nullptr);
          return;
        }
        w->AddSubView(*view);
        done(view);
      });
}

void Window::CreateSubViewForBind(std::type_index viewType, ViewDone done) {
  UIComponent* ui = Manager();
  if (ui == nullptr) {
    done(nullptr);
    return;
  }
  ui->CreateSubViewAsync(viewType, nullptr)->Callbackable()->OnCallback([done](UIComponent::CreateResult<View>& r) {
    if (r.Exception()) {
      Log::Error(FullErrorText(r.Exception()));
      done(nullptr);
      return;
    }
    done(r.Result());
  });
}

std::shared_ptr<IBindView> Window::CreateViewWithGoForBind(std::type_index viewType, host::Node* node, bool asSubView) {
  UIComponent* ui = Manager();
  if (ui == nullptr) throw InvalidOperationError("The window has no window manager");
  auto view = ui->CreateViewWithGo(viewType, nullptr, node);
  if (asSubView) AddSubView(*view);
  return view;
}

// ---------------------------------------------------------------------------- WindowExtensions
std::shared_ptr<IAsyncResult<>> WindowExtensions::WaitDismissed(Window& window) {
  auto result = AsyncResult<>::Create("WaitDismissed", true, true);
  auto id = std::make_shared<host::ListenerId>(0);
  EntityRef<Window> self(&window);
  *id = window.OnDismissed().AddListener([result, id, self](Window*) {
    if (Window* w = self.Get()) w->OnDismissed().RemoveListener(*id);
    if (!result->IsDone()) result->SetResult(std::any());
  });
  return result;
}

std::shared_ptr<IAsyncResult<>> WindowExtensions::WaitShow(View& view) {
  auto result = AsyncResult<>::Create("WaitShow", true, true);
  auto id = std::make_shared<host::ListenerId>(0);
  EntityRef<View> self(&view);
  *id = view.VisibilityChanged().AddListener([result, id, self](View*) {
    if (View* v = self.Get()) v->VisibilityChanged().RemoveListener(*id);
    if (!result->IsDone()) result->SetResult(std::any());
  });
  return result;
}

}  // namespace fw
