#pragma once

// The window manager of one scene: creates windows and sub-views from their classes' templates,
// places windows on their layers, keeps each layer's shown windows in display order, masks the
// windows beneath a masking window, keeps one window active per layer and closes windows.
// Sections: UIRootHelper · UIComponent · template operations (also Window::AddSubView).
//
// Lifetime: a component of its scene; windows and sub-views are its child entities and go with
// it (disposing it closes every shown window). Creation results stay valid after it is gone and
// always complete: with the view, or with the error that stopped the creation.

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/async/ProgressResult.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Scene.h"
#include "framework/res/PrefabPool.h"
#include "framework/res/ResComponent.h"
#include "framework/ui/GlobalReferenceComponent.h"
#include "framework/ui/UIAttribute.h"
#include "framework/ui/Window.h"

namespace fw {

class UIRootHelper {
 public:
  // The layer root of the level from the root scene's GlobalReferenceComponent; nullptr (with
  // "uiroot type is error: " and the level's name logged) for a level without one.
  static host::Transform* GetTargetRoot(Scene* root, UILevel level);
};

class UIComponent : public Entity, public IAwakeSystem<>, public IDestroySystem {
 public:
  template <typename T>
  using CreateResult = IProgressResult<float, std::shared_ptr<T>>;

  void Awake() override;
  void OnDestroy() override;

  host::Canvas* Canvas() const { return canvas_.Get(); }
  fw::PrefabPool* GetPrefabPool() const { return prefabPool_.Get(); }
  fw::ResComponent* GetResComponent() const { return resComponent_.Get(); }

  // The window of class T, created hidden. A single class being created answers the first
  // caller's result; an open single window is answered at once (its view model is kept).
  template <typename T>
  std::shared_ptr<CreateResult<T>> CreateWindow(std::shared_ptr<ViewModel> viewModel);
  template <typename T>
  std::shared_ptr<CreateResult<T>> CreateSubViewAsync(std::shared_ptr<ViewModel> vm);
  // The same for a view class known at run time only (registered with a UIAttribute).
  std::shared_ptr<CreateResult<View>> CreateSubViewAsync(std::type_index type, std::shared_ptr<ViewModel> vm);
  std::shared_ptr<View> CreateViewWithGo(std::type_index type, std::shared_ptr<ViewModel> vm, host::Node* gameObject);
  template <typename T>
  std::shared_ptr<T> CreateWindowSync(std::shared_ptr<ViewModel> viewModel);
  template <typename T>
  std::shared_ptr<T> CreateViewWithGo(std::shared_ptr<ViewModel> viewModel, host::Node* gameObject);
  template <typename T>
  std::shared_ptr<T> CreateSubViewWithGo(std::shared_ptr<ViewModel> vm, host::Node* gameObject) {
    return CreateViewWithGo<T>(std::move(vm), gameObject);
  }

  template <typename T>
  T* Get() const {
    auto it = createdSingleViews_.find(typeid(T));
    return it == createdSingleViews_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <typename T>
  void Close() {
    Close(std::type_index(typeid(T)));
  }
  void Close(std::type_index type);
  void Close(Window& window);
  void CloseAll();

  void ShowSort(Window& window);
  void HideSort(Window& window);
  void ActiveWindow(Window& window, bool ignoreAnim);
  void PassivateWindow(Window& window, bool ignoreAnim);
  void MaskViews(Window& window, bool open);
  void AddOpenWindow(const std::shared_ptr<Window>& window);
  std::shared_ptr<host::Node> CreateViewGameObject(const std::type_info& type);

  // The shown windows of a level in display order; empty when the level has no list.
  std::vector<Window*> ShowedViews(UILevel level) const;
  bool IsLoading(std::type_index type) const { return loadingView_.count(type) != 0; }
  // The attribute of a registered view class; std::out_of_range naming the class otherwise.
  const UIAttribute& AttributeOf(const std::type_info& type) const;

 private:
  using WindowList = std::vector<std::shared_ptr<Window>>;
  WindowList* LevelList(UILevel level);
  WindowList& LevelListMake(UILevel level);
  // Node, name, layer placement; SetVm is left to the caller.
  void PlaceView(View& view, const std::shared_ptr<host::Node>& node);
  template <typename T>
  void SetViewGmeObjectAndVM(std::shared_ptr<ProgressResult<float, std::shared_ptr<T>>> promise,
                             std::shared_ptr<T> view, std::string path, std::shared_ptr<ViewModel> viewModel);

  std::shared_ptr<View> MakeView(std::type_index type);
  // A single window already open or loading keeps its view model; the one given to open it
  // again would otherwise live, with whatever its set-up made, until the scene ends.
  static void DisposeIgnored(const std::shared_ptr<ViewModel>& given, const std::shared_ptr<ViewModel>& kept);

  std::unordered_map<std::type_index, UIAttribute> viewType2Attribute_;
  std::unordered_map<std::type_index, const TypeInfo*> viewTypes_;
  std::unordered_map<std::type_index, std::shared_ptr<Window>> createdSingleViews_;
  std::unordered_map<std::type_index, std::shared_ptr<IAsyncResult<>>> loadingView_;
  std::unordered_map<std::type_index, std::weak_ptr<ViewModel>> loadingViewModel_;
  std::vector<std::pair<UILevel, WindowList>> uiLevel2ShowedView_;  // in order of first show
  host::ComponentRef<host::Canvas> canvas_;
  EntityRef<fw::PrefabPool> prefabPool_;
  EntityRef<fw::ResComponent> resComponent_;
};

// ------------------------------------------------------------------------ template operations
template <typename T>
std::shared_ptr<UIComponent::CreateResult<T>> UIComponent::CreateWindow(std::shared_ptr<ViewModel> viewModel) {
  static_assert(std::is_base_of_v<Window, T>, "CreateWindow makes windows");
  const std::type_index type = typeid(T);
  const UIAttribute& attribute = AttributeOf(typeid(T));
  if (attribute.IsSingle()) {
    auto loading = loadingView_.find(type);
    if (loading != loadingView_.end()) {
      DisposeIgnored(viewModel, loadingViewModel_[type].lock());
      return std::dynamic_pointer_cast<CreateResult<T>>(loading->second);
    }
  }
  auto promise = ProgressResult<float, std::shared_ptr<T>>::Create("CreateWindow", false, true);
  loadingView_[type] = promise;
  loadingViewModel_[type] = viewModel;
  EntityRef<UIComponent> self(this);
  promise->Callbackable()->OnCallback([self, type](CreateResult<T>& done) {
    UIComponent* ui = self.Get();
    if (ui == nullptr) return;
    // Whatever the outcome, this creation is over: a failed one must not block later ones.
    auto it = ui->loadingView_.find(type);
    if (it != ui->loadingView_.end() && it->second.get() == static_cast<IAsyncResult<>*>(&done)) {
      ui->loadingView_.erase(it);
      ui->loadingViewModel_.erase(type);
    }
    if (!done.Exception() && !done.IsCancelled()) {
      if (std::shared_ptr<T> window = done.Result()) ui->AddOpenWindow(window);
    }
  });
  auto single = createdSingleViews_.find(type);
  if (single != createdSingleViews_.end()) {
    DisposeIgnored(viewModel, single->second->GetViewModel());
    promise->UpdateProgress(1.0f);
    promise->SetResult(std::static_pointer_cast<T>(single->second));
    return promise;
  }
  auto window = AddChild<T>();
  SetViewGmeObjectAndVM<T>(promise, window, attribute.Path(), std::move(viewModel));
  return promise;
}

template <typename T>
std::shared_ptr<UIComponent::CreateResult<T>> UIComponent::CreateSubViewAsync(std::shared_ptr<ViewModel> vm) {
  static_assert(std::is_base_of_v<View, T>, "CreateSubViewAsync makes views");
  const UIAttribute& attribute = AttributeOf(typeid(T));
  auto promise = ProgressResult<float, std::shared_ptr<T>>::Create("CreateSubViewAsync", true, true);
  auto view = AddChild<T>();
  SetViewGmeObjectAndVM<T>(promise, view, attribute.Path(), std::move(vm));
  return promise;
}

template <typename T>
void UIComponent::SetViewGmeObjectAndVM(std::shared_ptr<ProgressResult<float, std::shared_ptr<T>>> promise,
                                        std::shared_ptr<T> view, std::string path,
                                        std::shared_ptr<ViewModel> viewModel) {
  fw::PrefabPool* pool = GetPrefabPool();
  if (pool == nullptr) {
    view->Dispose();
    promise->SetException(std::make_exception_ptr(InvalidOperationError("the window manager has no PrefabPool")));
    return;
  }
  EntityRef<UIComponent> self(this);
  auto load = pool->Allocate(path);
  load->Callbackable()->OnCallback([self, promise, view, path, viewModel](NodeResult& done) {
    std::shared_ptr<host::Node> node = done.Exception() || done.IsCancelled() ? nullptr : done.Result();
    UIComponent* ui = self.Get();
    if (promise->IsDone() || view->IsDisposed() || ui == nullptr) {
      // Cancelled, or the owner went meanwhile: nothing may keep the late node.
      if (node) host::Destroy(node.get());
      if (!view->IsDisposed()) view->Dispose();
      if (!promise->IsDone()) {
        promise->SetException(std::make_exception_ptr(InvalidOperationError("the window manager has been destroyed")));
      }
      return;
    }
    if (auto error = done.Exception()) {
      view->Dispose();
      promise->UpdateProgress(1.0f);
      promise->SetException(error);
      return;
    }
    if (!node || node->IsDestroyed()) {
      promise->UpdateProgress(1.0f);
      Log::Error("Not found the window path = \"" + path + "\".");
      view->Dispose();
      promise->SetException(std::make_exception_ptr(FileNotFoundError(path)));
      return;
    }
    try {
      ui->PlaceView(*view, node);
      view->SetVm(viewModel);
    } catch (...) {
      view->Dispose();
      host::Destroy(node.get());
      promise->SetException(std::current_exception());
      return;
    }
    promise->SetResult(view);
  });
  // A cancelled creation gives up its entity at once.
  EntityRef<T> weakView(view.get());
  promise->Callbackable()->OnCallback([weakView](CreateResult<T>& done) {
    if (!done.IsCancelled()) return;
    if (T* v = weakView.Get()) {
      if (host::Node* n = v->GameObject()) host::Destroy(n);
      v->Dispose();
    }
  });
}

template <typename T>
std::shared_ptr<T> UIComponent::CreateWindowSync(std::shared_ptr<ViewModel> viewModel) {
  auto node = CreateViewGameObject(typeid(T));
  auto window = AddChild<T>();
  window->SetGameObject(node.get());
  window->SetVm(std::move(viewModel));
  return window;
}

template <typename T>
std::shared_ptr<T> UIComponent::CreateViewWithGo(std::shared_ptr<ViewModel> viewModel, host::Node* gameObject) {
  auto view = AddChild<T>();
  view->SetGameObject(gameObject);
  if (gameObject != nullptr) gameObject->SetName(view->ViewName());
  view->SetVm(std::move(viewModel));
  return view;
}



template <typename T>
std::shared_ptr<IAsyncResult<std::shared_ptr<T>>> Window::AddSubView(std::shared_ptr<fw::ViewModel> viewModel) {
  auto result = AsyncResult<std::shared_ptr<T>>::Create("AddSubView", true, true);
  UIComponent* manager = Manager();
  if (manager == nullptr) {
    result->SetException(std::make_exception_ptr(InvalidOperationError("The window has no window manager")));
    return result;
  }
  auto creation = manager->template CreateSubViewAsync<T>(std::move(viewModel));
  EntityRef<Window> self(this);
  creation->Callbackable()->OnCallback([self, result](IProgressResult<float, std::shared_ptr<T>>& done) {
    if (auto error = done.Exception()) {
      result->SetException(error);
      return;
    }
    std::shared_ptr<T> view = done.Result();
    Window* window = self.Get();
    if (window == nullptr) {
      if (view) view->Dispose();
      result->SetException(std::make_exception_ptr(InvalidOperationError("The window has been destroyed")));
      return;
    }
    window->AddSubView(*view);
    result->SetResult(view);
  });
  return result;
}

template <typename T>
std::shared_ptr<T> Window::AddSubViewWithGo(std::shared_ptr<fw::ViewModel> viewModel, host::Node* gameObject) {
  UIComponent* manager = Manager();
  if (manager == nullptr) throw InvalidOperationError("The window has no window manager");
  auto view = manager->template CreateSubViewWithGo<T>(std::move(viewModel), gameObject);
  AddSubView(*view);
  return view;
}

}  // namespace fw
