#pragma once

// List binds whose rows are views. Sections: BindViewList (one sub-view per item under a node) ·
// BindRecycleView (a recycling list or grid fed on demand) · BindIpairsViewList (views on
// existing children named like "cell[3]").
//
// Lifetime: made, reset and cleared by a bind factory only. The item views a bind makes are the
// bind's to dispose: a detach (new view model) or clear disposes them, so a rebound list never
// shows the rows of the list before. Views that finish loading after their row went, or after the
// bind was detached, are disposed at once.

#include <memory>
#include <regex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"
#include "framework/ui/BaseBind.h"
#include "framework/ui/BindField.h"
#include "framework/ui/BindViewHost.h"
#include "framework/ui/ObservableList.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Node.h"

namespace fw {

// ------------------------------------------------------------------------------ BindViewList
// Row i of the list sits at child position i + 1 of the content node (after its template), as a
// placeholder while its view loads and as the view's node once it is ready; rows keep the list's
// order through inserts, removes, out-of-order loads and clears.
template <typename TVm, typename TView>
class BindViewList final : public BaseBind {
 public:
  using Item = std::shared_ptr<TVm>;

  void Reset(ObservableList<Item>* list, IBindWindow* parent, host::Node* root) {
    BeginInit();
    list_ = detail::ObservableRef<ObservableList<Item>>(list);
    parentView_ = parent;
    content_ = host::NodeRef(root);
    if (list == nullptr || parent == nullptr || root == nullptr) {
      throw NullReferenceError("BindViewList: needs a list, a window and a content node");
    }
    handle_ = list->AddListenerWithoutCall(typename ObservableList<Item>::ElementCallback(
        Guard([this](NotifyCollectionChangedAction type, const Item& vm, int index) { BindListFunc(type, vm, index); })));
    for (int i = 0; i < list->Count(); ++i) {
      AddItem(i, (*list)[i]);
    }
  }
  using BaseBind::Reset;

  // The ready views in list order (rows still loading are skipped).
  std::vector<std::shared_ptr<IBindView>> Views() const {
    std::vector<std::shared_ptr<IBindView>> out;
    for (const auto& row : rows_) {
      if (row->view) out.push_back(row->view);
    }
    return out;
  }
  std::size_t RowCount() const { return rows_.size(); }

 protected:
  void Forget() override {
    content_ = {};
    list_ = {};
    parentView_ = nullptr;
  }

 private:
  struct Row {
    Item vm;
    host::NodeRef placeholder;
    std::shared_ptr<IBindView> view;
  };

  void BindListFunc(NotifyCollectionChangedAction type, const Item& vm, int index) {
    switch (type) {
      case NotifyCollectionChangedAction::Add:
        AddItem(index, vm);
        break;
      case NotifyCollectionChangedAction::Remove:
        RemoveItem(index);
        break;
      case NotifyCollectionChangedAction::Replace:
        if (index >= 0 && index < static_cast<int>(rows_.size())) {
          auto& row = *rows_[static_cast<std::size_t>(index)];
          row.vm = vm;
          if (row.view) {
            row.view->AttachViewModel(vm);
          }
        }
        break;
      case NotifyCollectionChangedAction::Move:
        break;
      case NotifyCollectionChangedAction::Reset:
        // A cleared list ends the bind: its rows go and later changes are not followed.
        Detach();
        break;
      default:
        throw ArgumentOutOfRangeError("type", "unknown list change kind " + std::to_string(static_cast<int>(type)));
    }
  }

  void AddItem(int index, const Item& vm) {
    auto* content = content_.Get();
    if (content == nullptr || parentView_ == nullptr) {
      return;
    }
    auto row = std::make_shared<Row>();
    row->vm = vm;
    row->placeholder = host::NodeRef(host::Node::Create("placeholder", content, true));
    int at = std::clamp(index, 0, static_cast<int>(rows_.size()));
    rows_.insert(rows_.begin() + at, row);
    Resequence();
    std::weak_ptr<Row> weakRow = row;
    auto done = [weak = weak_from_this(), generation = Generation(), weakRow](std::shared_ptr<IBindView> view) {
      auto self = std::static_pointer_cast<BindViewList>(weak.lock());
      auto live = weakRow.lock();
      if (!self || self->Generation() != generation || !live) {
        if (view) view->DisposeView();  // its row went while it loaded
        return;
      }
      self->OnViewReady(live, std::move(view));
    };
    parentView_->AddSubViewForBind(typeid(TView), vm, std::move(done));
  }

  void OnViewReady(const std::shared_ptr<Row>& row, std::shared_ptr<IBindView> view) {
    auto* content = content_.Get();
    if (!view || content == nullptr) {
      if (view) view->DisposeView();
      return;  // a failed creation leaves the placeholder holding the row's place
    }
    host::Node* node = view->ViewNode();
    if (node != nullptr) {
      node->SetParent(content, true);
      if (!node->activeSelf()) {
        node->SetActive(true);
      }
      view->AttachNode(node);
    }
    view->AttachViewModel(row->vm);
    view->ShowForList();
    DropNode(row->placeholder.Get());
    row->placeholder = {};
    row->view = std::move(view);
    Resequence();
  }

  void RemoveItem(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) {
      return;
    }
    auto row = rows_[static_cast<std::size_t>(index)];
    rows_.erase(rows_.begin() + index);
    DisposeRow(*row);
  }

  // Takes a node out of the content's order at once and destroys it.
  static void DropNode(host::Node* node) {
    if (node != nullptr && !node->IsDestroyed()) {
      node->SetParent(nullptr, false);
      host::Destroy(node);
    }
  }

  // A row that goes takes its view's node with it.
  static void DisposeRow(Row& row) {
    DropNode(row.placeholder.Get());
    row.placeholder = {};
    if (row.view) {
      auto view = std::exchange(row.view, nullptr);
      host::NodeRef node(view->ViewNode());
      view->DisposeView();
      DropNode(node.Get());
    }
  }

  void RemoveAll() {
    auto rows = std::move(rows_);
    rows_.clear();
    for (auto& row : rows) {
      DisposeRow(*row);
    }
  }

  void Resequence() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const auto& row = *rows_[i];
      host::Node* node = row.view ? row.view->ViewNode() : row.placeholder.Get();
      if (node != nullptr && node->parent() == content_.Get()) {
        node->SetSiblingIndex(static_cast<int>(i) + 1);
      }
    }
  }

  void Detach() override {
    std::exchange(handle_, UnRegister()).Invoke();
    RemoveAll();
  }

  host::NodeRef content_;
  std::vector<std::shared_ptr<Row>> rows_;
  detail::ObservableRef<ObservableList<Item>> list_;
  IBindWindow* parentView_ = nullptr;
  UnRegister handle_;
};

// --------------------------------------------------------------------------- BindRecycleView
// Feeds a recycling list or grid: every change of the list (any number within one frame) leads to
// one refresh a frame later with the count at that moment. A detached bind stops following its
// list; the recycling view's callbacks answer for the list bound to it now.
template <typename TVm, typename TLoopView, bool Grid>
class BindRecycleView final : public BaseBind {
 public:
  using Item = std::shared_ptr<TVm>;
  using LoopView = std::conditional_t<Grid, IRecycleGridView, IRecycleListView>;

  void Init(IBindContainer* container) override {
    BaseBind::Init(container);
    baseView_ = dynamic_cast<IBindWindow*>(container);
  }

  void Reset(ObservableList<Item>* inVms, LoopView* loopView, host::Node* item) {
    BeginInit();
    vms_ = detail::ObservableRef<ObservableList<Item>>(inVms);
    SetLoopView(loopView);
    template_ = host::NodeRef(item);
    templateName_ = item != nullptr ? item->name() : std::string();
    if (inVms == nullptr || loopView == nullptr || item == nullptr) {
      throw NullReferenceError("BindViewList: needs a list, a recycling view and an item template");
    }
    handle_ = inVms->AddListener(typename ObservableList<Item>::ListCallback(
        Guard([this](const std::vector<Item>&) { OnListChanged(); })));
  }
  using BaseBind::Reset;

  bool RefreshPending() const { return static_cast<bool>(delayRefreshCoroutine_) || refreshQueued_; }

 protected:
  void Forget() override {
    // The items belong to the window manager, not to a window: they go with the bind.
    for (auto& weak : items_) {
      if (auto item = weak.lock(); item && !item->IsViewDisposed()) item->DisposeView();
    }
    items_.clear();
    vms_ = {};
    SetLoopView(nullptr);
    template_ = {};
    templateName_.clear();
  }

 private:
  void OnListChanged() {
    if (RefreshPending()) {
      return;
    }
    refreshQueued_ = true;
    auto weak = weak_from_this();
    auto generation = Generation();
    int step = 0;
    auto routine = std::make_shared<host::FunctionEnumerator>([weak, generation, step](host::YieldValue&) mutable {
      if (step++ == 0) {
        return true;  // one frame
      }
      auto self = std::static_pointer_cast<BindRecycleView>(weak.lock());
      if (self && self->Generation() == generation) {
        self->DelayRefreshList();
      }
      return false;
    });
    delayRefreshCoroutine_ = Executors::RunOnCoroutineReturn(routine);
    if (!delayRefreshCoroutine_ && refreshQueued_) {
      DelayRefreshList();  // no executor to wait with: refresh now rather than never
    }
  }

  void DelayRefreshList() {
    delayRefreshCoroutine_ = {};
    refreshQueued_ = false;
    auto* list = vms_.Get();
    LoopView* view = Loop();
    if (list == nullptr || view == nullptr) {
      return;
    }
    if (!view->IsInitedForBind()) {
      std::weak_ptr<BaseBind> weak = weak_from_this();
      view->InitForBind(
          list->Count(),
          [weak, view](int index) -> std::shared_ptr<IBindView> {
            auto self = std::static_pointer_cast<BindRecycleView>(weak.lock());
            return self && self->Loop() == view ? self->OnGetItemByIndex(index) : nullptr;
          },
          [weak, view]() -> std::shared_ptr<IBindView> {
            auto self = std::static_pointer_cast<BindRecycleView>(weak.lock());
            return self && self->Loop() == view ? self->CreateItem() : nullptr;
          },
          templateName_);
    }
    view->SetItemCountForBind(list->Count(), true);
    view->RefreshAllShownItemForBind();
  }

  std::shared_ptr<IBindView> OnGetItemByIndex(int index) {
    auto* list = vms_.Get();
    if (list == nullptr || index < 0 || index >= list->Count()) {
      return nullptr;
    }
    LoopView* view = Loop();
    if (view == nullptr) {
      return nullptr;
    }
    auto item = view->NewItemForBind(templateName_);
    if (item) {
      item->AttachViewModel((*list)[index]);
    }
    return item;
  }

  std::shared_ptr<IBindView> CreateItem() {
    auto* original = template_.Get();
    if (original == nullptr || baseView_ == nullptr) {
      return nullptr;
    }
    auto clone = host::Instantiate(*original, nullptr, false);
    auto view = baseView_->CreateViewWithGoForBind(typeid(TLoopView), clone.get(), Grid);
    clone->SetName(ShortTypeName(typeid(TLoopView)));
    items_.push_back(view);
    return view;
  }

  static std::string ShortTypeName(const std::type_info& type) {
    std::string name = RuntimeTypeName(type);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
  }

  void Detach() override {
    if (delayRefreshCoroutine_) {
      Executors::StopCoroutine(delayRefreshCoroutine_);
    }
    delayRefreshCoroutine_ = {};
    refreshQueued_ = false;
    std::exchange(handle_, UnRegister()).Invoke();
  }

  // A recycling view on a node is reached through a handle, so a destroyed one answers nullptr.
  void SetLoopView(LoopView* view) {
    loopView_ = view;
    auto* component = dynamic_cast<host::Component*>(view);
    loopComponent_ = host::ComponentRef<host::Component>(component);
    loopOnNode_ = component != nullptr;
  }
  LoopView* Loop() const { return loopOnNode_ && !loopComponent_.IsAlive() ? nullptr : loopView_; }

  IBindWindow* baseView_ = nullptr;
  host::Coroutine delayRefreshCoroutine_;
  bool refreshQueued_ = false;
  detail::ObservableRef<ObservableList<Item>> vms_;
  LoopView* loopView_ = nullptr;
  host::ComponentRef<host::Component> loopComponent_;
  bool loopOnNode_ = false;
  std::vector<std::weak_ptr<IBindView>> items_;
  host::NodeRef template_;
  std::string templateName_;
  UnRegister handle_;
};

template <typename TVm, typename TLoopView>
using BindRecycleListView = BindRecycleView<TVm, TLoopView, false>;
template <typename TVm, typename TLoopView>
using BindRecycleGridView = BindRecycleView<TVm, TLoopView, true>;

// ------------------------------------------------------------------------ BindIpairsViewList
// One view per child of `root` whose name matches the pattern ("cell[?]" matches "cell[0]",
// "cell[12]", ...), made one after the other; view i shows list item i as soon as it exists.
template <typename TVm, typename TView>
class BindIpairsViewList final : public BaseBind {
 public:
  using Item = std::shared_ptr<TVm>;

  void SetViewType(IBindWindow* parent) { parentWindow_ = parent; }

  void Reset(ObservableList<Item>* list, const std::string& itemName, host::Node* root) {
    BeginInit();
    list_ = detail::ObservableRef<ObservableList<Item>>(list);
    if (parentWindow_ == nullptr) {
      parentWindow_ = dynamic_cast<IBindWindow*>(Container());
    }
    if (list == nullptr || root == nullptr || parentWindow_ == nullptr) {
      throw NullReferenceError("BindIpairs: needs a list, a window and a root node");
    }
    std::smatch match;
    bool matched = std::regex_search(itemName, match, std::regex(R"((\w+)?\[\?\])"));
    Log::Assert(matched, itemName + " not match (skill[?]) pattern.");
    std::string word = matched && match[1].matched ? match[1].str() : std::string();
    childPattern_ = std::regex(word + R"(\[\d+\])");
    pending_.clear();
    for (const auto& child : root->children()) {
      if (std::regex_search(child->name(), childPattern_)) {
        pending_.push_back(host::NodeRef(child));
      }
    }
    CreateNext();
  }
  using BaseBind::Reset;

  const std::vector<std::shared_ptr<IBindView>>& Views() const { return views_; }

 protected:
  void Forget() override {
    list_ = {};
    parentWindow_ = nullptr;
  }

 private:
  void CreateNext() {
    while (!pending_.empty() && pending_.front().Get() == nullptr) {
      pending_.erase(pending_.begin());
    }
    if (pending_.empty() || parentWindow_ == nullptr) {
      return;
    }
    auto node = pending_.front();
    pending_.erase(pending_.begin());
    parentWindow_->CreateSubViewForBind(
        typeid(TView), [weak = weak_from_this(), generation = Generation(), node](std::shared_ptr<IBindView> view) {
          auto self = std::static_pointer_cast<BindIpairsViewList>(weak.lock());
          if (!self || self->Generation() != generation) {
            if (view) view->DisposeView();
            return;
          }
          if (!view || node.Get() == nullptr) {
            if (view) view->DisposeView();
            return;  // a failure ends the walk; the views made so far stay
          }
          view->AttachNode(node.Get());
          self->views_.push_back(view);
          auto* list = self->list_.Get();
          auto index = static_cast<int>(self->views_.size()) - 1;
          if (list != nullptr && index < list->Count()) {
            view->AttachViewModel((*list)[index]);
          }
          self->CreateNext();
        });
  }

  void Detach() override {
    pending_.clear();
    auto views = std::move(views_);
    views_.clear();
    for (auto& view : views) {
      view->DisposeView();
    }
  }

  detail::ObservableRef<ObservableList<Item>> list_;
  std::vector<std::shared_ptr<IBindView>> views_;
  std::vector<host::NodeRef> pending_;
  std::regex childPattern_;
  IBindWindow* parentWindow_ = nullptr;
};

}  // namespace fw
