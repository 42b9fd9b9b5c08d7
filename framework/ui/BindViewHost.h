#pragma once

// What the list binds need of views, windows and recycling views, as interfaces the window
// framework implements: View implements IBindView, Window implements IBindWindow (and, being a
// view, IBindContainer), the recycling list and grid implement IRecycleListView and
// IRecycleGridView. Types of item views travel as std::type_index; the window makes them through
// its window manager as it makes any view of that class.
//
// Lifetime: the binds hold item views through std::shared_ptr only to dispose them; windows and
// recycling views are reached through their bind factory's container, which outlives its binds.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "framework/ui/BindInterfaces.h"

namespace host {
class Node;
}  // namespace host

namespace fw {

class ViewModel;

class IBindView {
 public:
  virtual ~IBindView() = default;
  // View.GameObject.
  virtual host::Node* ViewNode() const = 0;
  // View.SetGameObject: takes the node (and runs the view's creation step).
  virtual void AttachNode(host::Node* node) = 0;
  // View.SetVm: ignores an absent or unchanged view model.
  virtual void AttachViewModel(const std::shared_ptr<ViewModel>& vm) = 0;
  // Visibility and Interactable both true.
  virtual void ShowForList() = 0;
  // Disposes the view entity (its bindings are cleared by its destroy step); a second call does
  // nothing.
  virtual void DisposeView() = 0;
  virtual bool IsViewDisposed() const = 0;
};

class IBindWindow {
 public:
  virtual ~IBindWindow() = default;
  using ViewDone = std::function<void(std::shared_ptr<IBindView>)>;
  // Window.AddSubView<T>(vm): makes a sub-view of `viewType` from its own template, adds it to the
  // window and calls `done` with it, or with nullptr when the creation failed.
  virtual void AddSubViewForBind(std::type_index viewType, std::shared_ptr<ViewModel> vm, ViewDone done) = 0;
  // UIComponent.CreateSubViewAsync<T>(no view model) of the window's scene: the view without a node
  // of its own choosing; `done` as above.
  virtual void CreateSubViewForBind(std::type_index viewType, ViewDone done) = 0;
  // A view of `viewType` around an existing node: Window.AddSubViewWithGo<T> when `asSubView`, else
  // UIComponent.CreateViewWithGo<T> of the window's scene.
  virtual std::shared_ptr<IBindView> CreateViewWithGoForBind(std::type_index viewType, host::Node* node,
                                                             bool asSubView) = 0;
};

// The recycling list or grid view as the list binds drive it.
class IRecycleView {
 public:
  virtual ~IRecycleView() = default;
  using GetItem = std::function<std::shared_ptr<IBindView>(int index)>;
  using CreateItem = std::function<std::shared_ptr<IBindView>()>;
  virtual bool IsInitedForBind() const = 0;
  // Initialises with the item count, the item callback (an item for an index, or nullptr), the
  // creation callback for further items and the item template's name.
  virtual void InitForBind(int itemCount, GetItem onGetItem, CreateItem onCreateItem, const std::string& templateName) = 0;
  virtual void SetItemCountForBind(int itemCount, bool resetPosition) = 0;
  virtual void RefreshAllShownItemForBind() = 0;
  // A fresh or recycled item made from the named template.
  virtual std::shared_ptr<IBindView> NewItemForBind(const std::string& templateName) = 0;
};

class IRecycleListView : public virtual IRecycleView {};
class IRecycleGridView : public virtual IRecycleView {};

}  // namespace fw
