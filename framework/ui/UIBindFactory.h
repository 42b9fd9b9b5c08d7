#pragma once

// The bind factory every view owns (View.Binding): the plain factory plus the list binds whose
// rows are views.
//
// Lifetime: as BindFactory; the view takes it from the reference pool when it wakes, calls
// Init(view), Reset() before binding each new view model and Clear() when it is destroyed.

#include <memory>
#include <string>

#include "framework/ui/BindFactory.h"
#include "framework/ui/BindViewHost.h"
#include "framework/ui/ComponentWrappers.h"
#include "framework/ui/ViewListBinds.h"

namespace fw {

class UIBindFactory : public BindFactory {
 public:
  // One sub-view of TItemView per item, under `root` (the owner must be a window).
  template <typename TItemVm, typename TItemView>
  void BindViewList(ObservableList<std::shared_ptr<TItemVm>>& list, host::Node* root) {
    auto bind = TakeBind<fw::BindViewList<TItemVm, TItemView>>();
    bind->Reset(&list, dynamic_cast<IBindWindow*>(Container()), root);
    AddClearable(bind);
  }
  // A recycling list fed from the list; `itemTemplate` names and makes further items.
  template <typename TItemVm, typename TItemView>
  void BindViewList(ObservableList<std::shared_ptr<TItemVm>>& list, IRecycleListView* root, host::Node* itemTemplate) {
    auto bind = TakeBind<BindRecycleListView<TItemVm, TItemView>>();
    bind->Reset(&list, root, itemTemplate);
    AddClearable(bind);
  }
  template <typename TItemVm, typename TItemView>
  void BindViewList(ObservableList<std::shared_ptr<TItemVm>>& list, IRecycleGridView* root, host::Node* itemTemplate) {
    auto bind = TakeBind<BindRecycleGridView<TItemVm, TItemView>>();
    bind->Reset(&list, root, itemTemplate);
    AddClearable(bind);
  }
  // Views on the children of `root` whose names match `pattern` ("cell[?]").
  template <typename TItemVm, typename TItemView>
  void BindIpairs(ObservableList<std::shared_ptr<TItemVm>>& list, host::Node* root, const std::string& pattern) {
    auto bind = TakeBind<BindIpairsViewList<TItemVm, TItemView>>();
    bind->SetViewType(dynamic_cast<IBindWindow*>(Container()));
    bind->Reset(&list, pattern, root);
    AddClearable(bind);
  }
  // The selected index both ways, and the option list (edited through the dropdown's wrapper).
  void BindDropDown(host::Dropdown* dropdown, ObservableProperty<int>& property,
                    ObservableList<host::Dropdown::OptionData>& listProperty) {
    TwoWayBind(dropdown, property);
    BindList(dropdown, listProperty);
  }
};

}  // namespace fw
