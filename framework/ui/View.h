#pragma once

// Views: an entity that drives one UI node (its canvas group, its bind factory, its own loads),
// and the animation components a view's node may carry.
// Sections: animations · View.
//
// Lifetime: a view is a child entity of the window manager that made it (or of whatever owner
// made a list cell); the node belongs to the host tree and is held weakly, so a view whose node
// was destroyed answers "gone" (alpha 0, not interactable, invisible) instead of touching it.
// Disposing the view clears its bindings, also for plain views and list cells.

#include <functional>
#include <memory>
#include <string>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/ui/BindInterfaces.h"
#include "framework/ui/BindViewHost.h"
#include "framework/ui/UIBindFactory.h"
#include "framework/ui/ViewModel.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIEvent.h"

namespace fw {

class View;
class ResComponent;

// ---------------------------------------------------------------------------------- animations
enum class AnimationType : std::int32_t {
  EnterAnimation = 0,
  ExitAnimation = 1,
  ActivationAnimation = 2,
  PassivationAnimation = 3
};

class IAnimation {
 public:
  virtual ~IAnimation() = default;
  virtual IAnimation& OnStart(std::function<void()> callback) = 0;
  virtual IAnimation& OnEnd(std::function<void()> callback) = 0;
  virtual IAnimation& Play() = 0;
};

// A host component on a view's node; concrete animations call OnStart() when they begin and
// OnEnd() when they have finished. Each stored callback runs at most once.
class UIAnimation : public host::Component, public IAnimation {
 public:
  AnimationType animationType = AnimationType::EnterAnimation;

  AnimationType GetAnimationType() const { return animationType; }
  View* GetView() const;
  UIAnimation& SetView(View* view);
  IAnimation& OnStart(std::function<void()> callback) override {
    onStart_ = std::move(callback);
    return *this;
  }
  IAnimation& OnEnd(std::function<void()> callback) override {
    onEnd_ = std::move(callback);
    return *this;
  }

 protected:
  UIAnimation() = default;
  // A copy (a template clone) keeps the settings, not the callbacks or the view of the original.
  UIAnimation(const UIAnimation& o) : host::Component(o), IAnimation(o), animationType(o.animationType) {}
  void OnStart();
  void OnEnd();

 private:
  static void RunOnce(std::function<void()>& callback);
  EntityRef<View> view_;
  std::function<void()> onStart_;
  std::function<void()> onEnd_;
};

// ---------------------------------------------------------------------------------------- View
class View : public Entity, public IAwakeSystem<>, public IDestroySystem, public IBindContainer, public IBindView {
 public:
  View();
  ~View() override;

  void Awake() override;
  void OnDestroy() override;

  // The node, or nullptr when none was given or it has been destroyed.
  host::Node* GameObject() const { return gameObject_.Get(); }
  const std::shared_ptr<fw::ViewModel>& GetViewModel() const { return viewModel_; }
  host::CanvasGroup* CanvasGroup() const { return canvasGroup_.Get(); }
  // The bind factory; present from Awake until the view is destroyed.
  UIBindFactory& Binding();
  bool HasBinding() const { return static_cast<bool>(binding_); }
  // True once the view entity has been destroyed (a view never entered in the tree is not).
  bool IsViewDestroyed() const { return viewDestroyed_; }
  fw::ResComponent* GetResComponent() const;
  UIAnimation* EnterAnim() const { return enterAnim_.Get(); }
  UIAnimation* ExitAnim() const { return exitAnim_.Get(); }

  void SetGameObject(host::Node* node);
  void SetVm(std::shared_ptr<fw::ViewModel> vm);

  virtual float Alpha() const;
  virtual void SetAlpha(float value);
  virtual bool Interactable() const;
  virtual void SetInteractable(bool value);
  virtual bool Visibility() const;
  virtual void SetVisibility(bool value);

  // Listeners take the view; their failures are logged.
  host::UIEvent<View*>& VisibilityChanged() { return visibilityChanged_; }

  // What the list binds drive.
  host::Node* ViewNode() const override { return GameObject(); }
  void AttachNode(host::Node* node) override { SetGameObject(node); }
  void AttachViewModel(const std::shared_ptr<fw::ViewModel>& vm) override { SetVm(vm); }
  void ShowForList() override {
    SetVisibility(true);
    SetInteractable(true);
  }
  void DisposeView() override { Dispose(); }
  bool IsViewDisposed() const override { return IsDisposed(); }

  void LoadSpriteForBind(const std::string& path, std::function<void(host::SpritePtr)> done) override;
  void LoadTextureForBind(const std::string& path,
                          std::function<void(std::shared_ptr<const host::Texture>)> done) override;

 protected:
  virtual void OnVmChange() = 0;
  virtual void Create();
  virtual void OnCreated() {}
  virtual void OnEnable();
  virtual void OnDisable();
  virtual void OnVisibilityChanged() {}
  // Clears the bindings and gives the factory back; safe to call twice.
  void ReleaseBinding();
  void ReleaseBindingOnly();

  std::shared_ptr<fw::ViewModel> viewModel_;

 private:
  void RaiseVisibilityChanged();

  host::NodeRef gameObject_;
  host::ComponentRef<host::CanvasGroup> canvasGroup_;
  std::shared_ptr<UIBindFactory> binding_;
  EntityRef<fw::ResComponent> resComponent_;
  host::ComponentRef<UIAnimation> enterAnim_;
  host::ComponentRef<UIAnimation> exitAnim_;
  host::UIEvent<View*> visibilityChanged_;
  bool viewDestroyed_ = false;
};

// The host's approximate float equality.
bool Approximately(float a, float b);

}  // namespace fw
