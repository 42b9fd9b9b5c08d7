/*
 * Carries a window through creation, showing, activation, passivation, hiding and disposal,
 * raising an event for each state change. Show and Hide first let the window manager sort its
 * windows, then run DoShow or DoHide, whose steps either complete at once or continue when an
 * animation ends. Progress is reported through an async result that fails if the window goes
 * first. Listeners, hooks and the manager may dispose the window in the middle of a step, so the
 * steps hold it with a shared pointer and test IsDisposed between calls. Sub-views added to a
 * window are disposed along with it.
 */
#include "framework/ui/Window.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Scene.h"
#include "framework/ui/UIComponent.h"

namespace fw {

namespace {

// A listener's std::exception is logged and goes no further, so the step that raised the event
// carries on. Callers spell out Args: deduced from a plain argument, const WindowStateEventArgs&
// would lose its reference and clash with the event's own type.
template <typename... Args>
void RaiseLogged(host::UIEvent<Args...>& event, Args... args) {
  try {
    event.Invoke(args...);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

std::exception_ptr Destroyed() { return std::make_exception_ptr(InvalidOperationError("The window has been destroyed")); }

// A step whose window went before it finished fails, so no awaiting code takes it for done.
void Finish(const std::shared_ptr<AsyncResult<>>& result, const Window* w) {
  // Several paths may try to finish one result, for example a completed step and the catch block
  // around it; the first outcome stands.
  if (result->IsDone()) return;
  if (w == nullptr || w->IsDisposed()) {
    result->SetException(Destroyed());
  } else {
    result->SetResult(std::any());
  }
}

}  // namespace

Window::Window() = default;

UIComponent* Window::Manager() const {
  // Looked up on each call and null when there is no scene or the scene has no UIComponent, so
  // callers must test it.
  Scene* scene = SceneHelper::DomainScene(*this);
  return scene != nullptr ? scene->GetComponent<UIComponent>() : nullptr;
}

void Window::SetState(WindowState state) {
  // Setting the current state again raises no event.
  if (state == state_) return;
  // Built before the assignment to carry both old and new state; listeners that query the window
  // already see the new one.
  WindowStateEventArgs args(this, state_, state);
  state_ = state;
  RaiseLogged<Window*, const WindowStateEventArgs&>(stateChanged_, this, args);
}

// The flag changes before the hook and the event, so both see the new value. Only the event is
// guarded: an exception from OnActivatedChanged reaches the caller.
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
      // With several animations of one type on the node, the last one found is kept.
      if (anim->GetAnimationType() == AnimationType::ActivationAnimation) activationAnim_ = anim;
      if (anim->GetAnimationType() == AnimationType::PassivationAnimation) passivationAnim_ = anim;
    }
  }
  SetVisibility(false);
  SetInteractable(Visibility());
  View::Create();
  // Set only after View::Create returns, so a creation that throws leaves it false and the next
  // DoShow runs Create again.
  created_ = true;
  SetState(WindowState::CREATE_END);
}

// The continuation sits in a shared holder that both the dismissal listener and the end callback
// empty with std::exchange, so whichever comes second finds nothing to call. It receives the
// window, or null if that is gone.
void Window::PlayAnimation(UIAnimation& anim, WindowState begin, WindowState end, std::function<void(Window*)> then) {
  // Runs once: at the animation's end, or when the window goes first (its animation then never ends).
  auto pending = std::make_shared<std::function<void(Window*)>>(std::move(then));
  auto dismissId = std::make_shared<host::ListenerId>(0);
  *dismissId = onDismissed_.AddListener([pending](Window*) {
    if (auto f = std::exchange(*pending, nullptr)) f(nullptr);
  });
  EntityRef<Window> self(this);
  anim.SetView(this);
  anim.OnStart([self, begin] {
    if (Window* w = self.Get()) w->SetState(begin);
  });
  anim.OnEnd([self, end, pending, dismissId] {
    // Locked rather than just read, because a listener of the end state may close the window while
    // SetState is still running.
    auto w = self.Lock();
    if (w) {
      // Removed before the end state is raised. If a listener of that state then disposes the
      // window, the continuation has not run yet, and the last line of this callback runs it with
      // null.
      w->onDismissed_.RemoveListener(*dismissId);
      w->SetState(end);
    }
    if (auto f = std::exchange(*pending, nullptr)) f(w && !w->IsDisposed() ? w.get() : nullptr);
  });
  // Played last, so an animation that ends at once still finds its callbacks in place.
  anim.Play();
}

// Every step below holds its window (a listener or hook may close it) and stops once it is gone.
std::shared_ptr<IAsyncResult<>> Window::Show(bool ignoreAnimation) {
  if (dismissed_) throw InvalidOperationError("The window has been destroyed");
  // A window already active or visible is neither sorted nor activated again.
  if (activated_ || Visibility()) return AsyncResult<>::Void();
  auto keep = Shared<Window>();
  if (UIComponent* ui = Manager()) ui->ShowSort(*this);
  // The sort may have disposed the window; the caller then gets a failed result instead of an
  // exception.
  if (IsDisposed()) {
    auto gone = AsyncResult<>::Create("Show", true, true);
    gone->SetException(Destroyed());
    return gone;
  }
  return DoShow(ignoreAnimation);
}

std::shared_ptr<IAsyncResult<>> Window::DoShow(bool ignoreAnimation) {
  auto keep = Shared<Window>();
  auto result = AsyncResult<>::Create("DoShow", true, true);
  // The result completes before the manager is asked to activate the window, so awaiting it does
  // not wait for the activation.
  auto shown = [result, ignoreAnimation](Window* w) {
    Finish(result, w);
    if (w == nullptr || w->IsDisposed()) return;
    if (UIComponent* ui = w->Manager()) ui->ActiveWindow(*w, ignoreAnimation);
  };
  try {
    if (!created_) Create();
    if (!IsDisposed()) OnShow();
    if (!IsDisposed()) SetVisibility(true);
    if (!IsDisposed()) SetState(WindowState::VISIBLE);
    UIAnimation* enter = IsDisposed() ? nullptr : EnterAnim();
    if (enter == nullptr || ignoreAnimation) {
      // Also reached when a hook or listener disposed the window above: enter is then null and
      // Finish turns the result into a failure.
      shown(this);
    } else {
      PlayAnimation(*enter, WindowState::ENTER_ANIMATION_BEGIN, WindowState::ENTER_ANIMATION_END, shown);
    }
  } catch (const std::exception& e) {
    // The result may already be complete if the throw came from the activation request.
    if (!result->IsDone()) result->SetException(std::current_exception());
    Log::Warning(fmt::format("The window named {0} failed to open!Error:{1}", ViewName(), e.what()));
  }
  return result;
}

std::shared_ptr<IAsyncResult<>> Window::Hide(bool ignoreAnimation) {
  // Misuse throws at once, whereas failures during the hiding itself arrive through the returned
  // result.
  if (!created_) throw InvalidOperationError("The window has not been created.");
  if (dismissed_) throw InvalidOperationError("The window has been destroyed");
  if (!Visibility()) return AsyncResult<>::Void();
  auto keep = Shared<Window>();
  if (UIComponent* ui = Manager()) ui->HideSort(*this);
  if (IsDisposed()) {
    auto gone = AsyncResult<>::Create("Hide", true, true);
    gone->SetException(Destroyed());
    return gone;
  }
  return DoHide(ignoreAnimation);
}

// The part of hiding that follows passivation: the exit animation if there is one, then visibility
// off, the state, the hook, the result and last the manager. Each stage is skipped once the window
// is gone, but the result is still finished.
void Window::HideStep(bool ignoreAnimation, const std::shared_ptr<AsyncResult<>>& result) {
  auto keep = Shared<Window>();
  auto hidden = [ignoreAnimation, result](Window* w) {
    if (w != nullptr) w->SetVisibility(false);
    if (w != nullptr && !w->IsDisposed()) w->SetState(WindowState::INVISIBLE);
    if (w != nullptr && !w->IsDisposed()) w->OnHide();
    Finish(result, w);
    if (w == nullptr || w->IsDisposed()) return;
    if (UIComponent* ui = w->Manager()) ui->PassivateWindow(*w, ignoreAnimation);
  };
  UIAnimation* exit = ExitAnim();
  if (exit == nullptr || ignoreAnimation) {
    hidden(this);
  } else {
    PlayAnimation(*exit, WindowState::EXIT_ANIMATION_BEGIN, WindowState::EXIT_ANIMATION_END, hidden);
  }
}

std::shared_ptr<IAsyncResult<>> Window::DoHide(bool ignoreAnimation) {
  auto keep = Shared<Window>();
  auto result = AsyncResult<>::Create("DoHide", true, true);
  try {
    // Passivate fails on an invisible window, so an active one must be passivated before HideStep
    // turns visibility off.
    if (activated_) {
      EntityRef<Window> self(this);
      // Hiding goes on whatever the passivation's outcome, as long as the window still exists.
      Passivate(ignoreAnimation)->Callbackable()->OnCallback([self, ignoreAnimation, result](IAsyncResult<>&) {
        Window* w = self.Get();
        if (w == nullptr) {
          Finish(result, nullptr);
          return;
        }
        // This callback may run after DoHide has returned, when the outer catch no longer covers
        // it; without its own the result could stay pending.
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
  auto keep = Shared<Window>();
  auto result = AsyncResult<>::Create("Activate", true, true);
  auto activated = [result](Window* w) {
    // The flag is set only here, after any animation, and before the state, so listeners of
    // ACTIVATED find the window active.
    if (w != nullptr) w->SetActivated(true);
    if (w != nullptr && !w->IsDisposed()) w->SetState(WindowState::ACTIVATED);
    Finish(result, w);
  };
  try {
    if (IsDisposed()) {
      Finish(result, nullptr);
    } else if (!Visibility()) {
      result->SetException(std::make_exception_ptr(InvalidOperationError("The window is not visible.")));
    } else if (activated_) {
      // Activating an active window succeeds without events or animation.
      result->SetResult(std::any());
    } else if (ignoreAnimation || ActivationAnim() == nullptr) {
      activated(this);
    } else {
      PlayAnimation(*ActivationAnim(), WindowState::ACTIVATION_ANIMATION_BEGIN, WindowState::ACTIVATION_ANIMATION_END,
                    activated);
    }
  } catch (...) {
    if (!result->IsDone()) result->SetException(std::current_exception());
  }
  return result;
}

std::shared_ptr<IAsyncResult<>> Window::Passivate(bool ignoreAnimation) {
  auto keep = Shared<Window>();
  auto result = AsyncResult<>::Create("Passivate", true, true);
  try {
    if (IsDisposed()) {
      Finish(result, nullptr);
    } else if (!Visibility()) {
      result->SetException(std::make_exception_ptr(InvalidOperationError("The window is not visible.")));
    } else if (!activated_) {
      result->SetResult(std::any());
    } else {
      // Unlike activation, the flag drops before the animation. A second Passivate during the
      // animation therefore takes the branch above and completes at once.
      SetActivated(false);
      if (!IsDisposed()) SetState(WindowState::PASSIVATED);
      UIAnimation* anim = IsDisposed() ? nullptr : PassivationAnim();
      if (ignoreAnimation || anim == nullptr) {
        Finish(result, this);
      } else {
        PlayAnimation(*anim, WindowState::PASSIVATION_ANIMATION_BEGIN, WindowState::PASSIVATION_ANIMATION_END,
                      [result](Window* w) { Finish(result, w); });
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
    // The node and view model are fetched first because they are still needed after Dispose. The
    // view model goes after the window, since OnDestroy calls its OnViewDestroy.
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
  // The list shares ownership, and OnDestroy disposes what is in it. A missing node on either side
  // skips only the reparenting.
  subViews_.push_back(view.Shared<View>());
}

// Takes the view off the list without disposing or reparenting it; from then on OnDestroy no
// longer disposes it through this list. An unknown view is ignored.
void Window::RemoveSubView(View& view) {
  auto it = std::find_if(subViews_.begin(), subViews_.end(), [&](const auto& v) { return v.get() == &view; });
  if (it != subViews_.end()) subViews_.erase(it);
}

void Window::OnDestroy() {
  // Bindings go first, while the view model's observables are still intact; OnViewDestroy below
  // clears them.
  ReleaseBinding();
  // Set before the event, so a listener that calls Show on this window gets an exception. The same
  // event ends steps still waiting on an animation, whose results then fail.
  dismissed_ = true;
  // A failing dismissal listener must not keep the window half-destroyed.
  RaiseLogged<Window*>(onDismissed_, this);
  // From a copy: a disposal may take that view or another off the list.
  const auto views = subViews_;
  for (const auto& view : views) {
    if (view && !view->IsDisposed()) view->Dispose();
  }
  if (viewModel_) {
    try {
      viewModel_->OnViewDestroy();
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  }
}

// Each path calls done once, with null for a missing manager, a failed creation or a window that
// went meanwhile.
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
          // The window that would have taken the new view is gone, so it is disposed here instead
          // of being handed on.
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
    // The view is not added to this window, so OnDestroy will not dispose it unless the receiver
    // calls AddSubView.
    done(r.Result());
  });
}

std::shared_ptr<IBindView> Window::CreateViewWithGoForBind(std::type_index viewType, host::Node* node, bool asSubView) {
  UIComponent* ui = Manager();
  // This call is synchronous and has no done callback, so a missing manager is reported by
  // throwing.
  if (ui == nullptr) throw InvalidOperationError("The window has no window manager");
  auto view = ui->CreateViewWithGo(viewType, nullptr, node);
  if (asSubView) AddSubView(*view);
  return view;
}

// ---------------------------------------------------------------------------- WindowExtensions
std::shared_ptr<IAsyncResult<>> WindowExtensions::WaitDismissed(Window& window) {
  auto result = AsyncResult<>::Create("WaitDismissed", true, true);
  // The listener needs its own id to unhook itself, but AddListener returns it only after the
  // lambda is built; the shared holder is filled in afterwards.
  auto id = std::make_shared<host::ListenerId>(0);
  EntityRef<Window> self(&window);
  *id = window.OnDismissed().AddListener([result, id, self](Window*) {
    if (Window* w = self.Get()) w->OnDismissed().RemoveListener(*id);
    if (!result->IsDone()) result->SetResult(std::any());
  });
  return result;
}

std::shared_ptr<IAsyncResult<>> WindowExtensions::WaitShow(View& view) {
  // Completes at the next VisibilityChanged event, then unhooks itself in the same way as
  // WaitDismissed.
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
