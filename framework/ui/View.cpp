/*
 * Implements the life of a view from Awake to destruction. Awake takes a bind factory from the
 * pool and adds a resource component; SetGameObject then attaches the node, and SetVm swaps the
 * model and resets the binds. State such as alpha and interactability lives in the node's canvas
 * group, so the accessors check that it still exists. Destruction clears the factory and returns
 * it to the pool.
 */
#include "framework/ui/View.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/ReferencePool.h"
#include "framework/res/ResComponent.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace fw {

// The tolerance grows with the larger value: 1.0 and 0.9999995 differ by about 0.0000005, under
// the limit of 0.000001, so they count as equal. The tiny floor is needed for 0 and 0, since the
// strict comparison would otherwise test 0 < 0.
bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

// ---------------------------------------------------------------------------------- animations
View* UIAnimation::GetView() const { return view_.Get(); }

UIAnimation& UIAnimation::SetView(View* view) {
  view_ = view;
  return *this;
}

void UIAnimation::RunOnce(std::function<void()>& callback) {
  if (!callback) return;
  try {
    callback();
    callback = nullptr;
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

void UIAnimation::OnStart() { RunOnce(onStart_); }
void UIAnimation::OnEnd() { RunOnce(onEnd_); }

// ---------------------------------------------------------------------------------------- View
View::View() = default;
View::~View() = default;

void View::Awake() {
  binding_ = ReferencePool::Allocate<UIBindFactory>();
  binding_->Init(this);
  resComponent_ = AddComponent<fw::ResComponent>().get();
}

void View::OnDestroy() { ReleaseBinding(); }

void View::ReleaseBinding() {
  // Once true, the flag stays true. A release on a view that is not disposed leaves it false.
  viewDestroyed_ = viewDestroyed_ || IsDisposed();
  ReleaseBindingOnly();
}

void View::ReleaseBindingOnly() {
  if (!binding_) return;
  // Moving the factory out first makes a nested or repeated release return early, so it goes back
  // to the pool once.
  auto binding = std::move(binding_);
  try {
    binding->Clear();
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
  ReferencePool::Free(binding);
}

UIBindFactory& View::Binding() {
  if (!binding_) {
    // A view used before it woke or after it went: binds made now are never recorded for reset,
    // so refuse rather than leak them.
    throw std::logic_error("View.Binding: the view has no bind factory (not awake or destroyed): " + ViewName());
  }
  return *binding_;
}

fw::ResComponent* View::GetResComponent() const { return resComponent_.Get(); }

void View::SetGameObject(host::Node* node) {
  gameObject_ = node;
  // A node without a canvas group gets one here, since visibility and interactability depend on
  // it.
  canvasGroup_ = node != nullptr ? node->GetOrAddComponent<host::CanvasGroup>() : nullptr;
  Create();
}

void View::Create() {
  if (host::Node* node = GameObject()) {
    // If several animations share a type, the last one found wins.
    for (UIAnimation* anim : node->GetComponents<UIAnimation>()) {
      if (anim->GetAnimationType() == AnimationType::EnterAnimation) enterAnim_ = anim;
      if (anim->GetAnimationType() == AnimationType::ExitAnimation) exitAnim_ = anim;
    }
  }
  OnCreated();
}

void View::SetVm(std::shared_ptr<fw::ViewModel> vm) {
  // A null or unchanged model is ignored, so existing binds stay and OnVmChange does not run.
  if (!vm || vm == viewModel_) return;
  viewModel_ = std::move(vm);
  // Old binds must go before OnVmChange sets up new ones, or both would be active.
  if (binding_) binding_->Reset();
  OnVmChange();
}

float View::Alpha() const {
  auto* group = CanvasGroup();
  return GameObject() == nullptr || group == nullptr ? 0.0f : group->alpha;
}
void View::SetAlpha(float value) {
  if (auto* group = CanvasGroup(); group != nullptr && GameObject() != nullptr) group->alpha = value;
}
bool View::Interactable() const {
  auto* group = CanvasGroup();
  return GameObject() != nullptr && group != nullptr && group->interactable;
}
void View::SetInteractable(bool value) {
  if (auto* group = CanvasGroup(); group != nullptr && GameObject() != nullptr) group->interactable = value;
}
bool View::Visibility() const {
  auto* group = CanvasGroup();
  return group != nullptr && Approximately(group->alpha, 1.0f);
}
void View::SetVisibility(bool value) {
  auto* group = CanvasGroup();
  // Visible means alpha close to 1. At 0.5 a view counts as hidden, so hiding it again changes
  // nothing, while showing it raises alpha to 1 and calls OnEnable.
  if (group == nullptr || value == Visibility()) return;
  group->alpha = value ? 1.0f : 0.0f;
  group->interactable = value;
  if (value) {
    OnEnable();
  } else {
    OnDisable();
  }
}

void View::OnEnable() {
  // The view's own hook runs before outside listeners hear of the change.
  OnVisibilityChanged();
  RaiseVisibilityChanged();
}
void View::OnDisable() {
  OnVisibilityChanged();
  RaiseVisibilityChanged();
}

void View::RaiseVisibilityChanged() {
  try {
    visibilityChanged_.Invoke(this);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

void View::LoadSpriteForBind(const std::string& path, std::function<void(host::SpritePtr)> done) {
  auto* res = GetResComponent();
  // Failure still calls done, with null, so the waiting bind gets an answer.
  if (res == nullptr) {
    Log::Error("View ", ViewName(), " cannot load \"", path, "\": it has no resource component");
    done(nullptr);
    return;
  }
  auto load = res->LoadAsset<host::Sprite>(path);
  load->Callbackable()->OnCallback([done, path](AssetResult<host::Sprite>& r) {
    if (auto error = r.Exception()) {
      Log::Error("picture load failed: \"", path, "\": ", FullErrorText(error));
      done(nullptr);
      return;
    }
    done(r.Result());
  });
}

void View::LoadTextureForBind(const std::string& path, std::function<void(std::shared_ptr<const host::Texture>)> done) {
  auto* res = GetResComponent();
  if (res == nullptr) {
    Log::Error("View ", ViewName(), " cannot load \"", path, "\": it has no resource component");
    done(nullptr);
    return;
  }
  auto load = res->LoadAsset<host::Texture>(path);
  // Captures copies of done and path, not the view, so a late result does not touch it.
  load->Callbackable()->OnCallback([done, path](AssetResult<host::Texture>& r) {
    if (auto error = r.Exception()) {
      Log::Error("picture load failed: \"", path, "\": ", FullErrorText(error));
      done(nullptr);
      return;
    }
    done(r.Result());
  });
}

}  // namespace fw
