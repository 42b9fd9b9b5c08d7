#pragma once

// The component list bind: one clone of a template widget per list item, kept in list order
// under the template's parent (or whatever the widget's own list handler does).
//
// A widget that handles list changes itself (IBindList) gets them directly; a dropdown gets its
// option list edited through its wrapper.
//
// Lifetime: made, reset and cleared by a bind factory only. The clones belong to the template's
// parent node; the bind's small clone pool keeps spare clones inactive there and destroys them
// when the bind is detached. A detached bind gives back every clone it made.

#include <memory>
#include <utility>
#include <vector>

#include "framework/kernel/Log.h"
#include "framework/ui/BaseBind.h"
#include "framework/ui/BindField.h"
#include "framework/ui/ObservableList.h"
#include "platform/core/Node.h"

namespace fw {

namespace detail {

// Moves `node` to just after `previous` among their siblings (host sibling indices shift when a
// node is taken out before its target).
inline void PlaceAfter(host::Node& node, const host::Node* previous) {
  if (previous == nullptr || previous->parent() != node.parent()) {
    node.SetSiblingIndex(0);
    return;
  }
  int target = previous->GetSiblingIndex();
  int current = node.GetSiblingIndex();
  node.SetSiblingIndex(current < target ? target : target + 1);
}

}  // namespace detail

template <typename TComponent, typename TVm>
class BindList final : public BaseBind {
 public:
  using ItemCallback = std::function<void(TComponent*, const TVm&)>;

  void Reset(TComponent* component, ObservableList<TVm>* list, ItemCallback onCreate, ItemCallback onDestroy) {
    BeginInit();
    component_ = host::ComponentRef<TComponent>(component);
    list_ = detail::ObservableRef<ObservableList<TVm>>(list);
    onCreate_ = std::move(onCreate);
    onDestroy_ = std::move(onDestroy);
    if (component == nullptr || list == nullptr) {
      throw NullReferenceError("BindList: needs a template component and a list");
    }
    if (auto* own = detail::As<IBindList<TVm>>(component)) {
      bindListFunc_ = own->GetBindListFunc();
    } else if (auto wrapper = BindTool::GetDefaultWrapper(Container(), component);
               dynamic_cast<IBindList<TVm>*>(wrapper.get()) != nullptr) {
      // A dropdown's options are edited by its wrapper rather than cloned as widgets.
      bindListFunc_ = dynamic_cast<IBindList<TVm>*>(wrapper.get())->GetBindListFunc();
      wrapperHandles_ = true;
    } else {
      bindListFunc_ = [this](NotifyCollectionChangedAction type, const TVm& item, int index) {
        DefaultBindListFunc(type, item, index);
      };
    }
    // Registers, then announces the present items as Add reports.
    handle_ = list->AddListener(typename ObservableList<TVm>::ElementCallback(
        Guard([this](NotifyCollectionChangedAction type, const TVm& item, int index) {
          if (bindListFunc_) {
            bindListFunc_(type, item, index);
          }
        })));
  }
  using BaseBind::Reset;

  // The clones in list order (for the default handler).
  std::vector<TComponent*> Clones() const {
    std::vector<TComponent*> out;
    for (const auto& clone : allObj_) {
      out.push_back(clone.Get());
    }
    return out;
  }

 protected:
  void Forget() override {
    component_ = {};
    list_ = {};
    onCreate_ = nullptr;
    onDestroy_ = nullptr;
    bindListFunc_ = nullptr;
  }

 private:
  void DefaultBindListFunc(NotifyCollectionChangedAction type, const TVm& item, int index) {
    switch (type) {
      case NotifyCollectionChangedAction::Add: {
        TComponent* clone = Allocate();
        if (clone == nullptr) {
          return;
        }
        int at = std::clamp(index, 0, static_cast<int>(allObj_.size()));
        const host::Node* previous = at == 0 ? TemplateNode() : NodeOf(allObj_[static_cast<std::size_t>(at - 1)]);
        detail::PlaceAfter(*clone->node(), previous);
        allObj_.insert(allObj_.begin() + at, host::ComponentRef<TComponent>(clone));
        if (onCreate_) {
          onCreate_(clone, item);
        }
        break;
      }
      case NotifyCollectionChangedAction::Remove: {
        if (index < 0 || index >= static_cast<int>(allObj_.size())) {
          return;
        }
        auto clone = allObj_[static_cast<std::size_t>(index)];
        allObj_.erase(allObj_.begin() + index);
        if (onDestroy_ && clone.Get() != nullptr) {
          onDestroy_(clone.Get(), item);
        }
        Free(clone);
        break;
      }
      case NotifyCollectionChangedAction::Replace:
        Log::Warning("default bind list not support replace");
        break;
      case NotifyCollectionChangedAction::Move:
        break;
      case NotifyCollectionChangedAction::Reset:
        FreeAll();
        break;
      default:
        throw ArgumentOutOfRangeError("type", "unknown list change kind " + std::to_string(static_cast<int>(type)));
    }
  }

  const host::Node* TemplateNode() const {
    auto* component = component_.Get();
    return component ? component->node() : nullptr;
  }
  static const host::Node* NodeOf(const host::ComponentRef<TComponent>& ref) {
    auto* component = ref.Get();
    return component ? component->node() : nullptr;
  }

  TComponent* Allocate() {
    while (!spares_.empty()) {
      auto spare = spares_.back();
      spares_.pop_back();
      if (auto* component = spare.Get()) {
        component->node()->SetActive(true);
        return component;
      }
    }
    auto* original = component_.Get();
    if (original == nullptr) {
      return nullptr;  // the template went with its view
    }
    auto clone = host::Instantiate(*original->node(), original->node()->parent(), false);
    clone->SetActive(true);
    return clone->template GetComponent<TComponent>();
  }
  void Free(const host::ComponentRef<TComponent>& clone) {
    if (auto* component = clone.Get()) {
      component->node()->SetActive(false);
      spares_.push_back(clone);
    }
  }
  void FreeAll() {
    auto clones = std::move(allObj_);
    allObj_.clear();
    for (const auto& clone : clones) {
      Free(clone);
    }
  }
  void Detach() override {
    std::exchange(handle_, UnRegister()).Invoke();
    if (std::exchange(wrapperHandles_, false) && bindListFunc_) {
      bindListFunc_(NotifyCollectionChangedAction::Reset, TVm(), 0);  // the list is no longer shown
    }
    FreeAll();
    for (const auto& spare : spares_) {
      if (auto* component = spare.Get()) {
        host::Destroy(component->node());
      }
    }
    spares_.clear();
  }

  host::ComponentRef<TComponent> component_;
  detail::ObservableRef<ObservableList<TVm>> list_;
  std::vector<host::ComponentRef<TComponent>> allObj_;
  std::vector<host::ComponentRef<TComponent>> spares_;
  BindListFunc<TVm> bindListFunc_;
  ItemCallback onCreate_;
  ItemCallback onDestroy_;
  UnRegister handle_;
  bool wrapperHandles_ = false;
};

}  // namespace fw
