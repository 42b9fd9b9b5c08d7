#pragma once

// An ordered list that announces its changes. Sections: NotifyCollectionChangedAction ·
// ObservableList<T>.
//
// Lifetime: owned by its maker (a view model's allocations, the player's state). The inner list is
// a shared std::vector: RawValue hands out that very vector, and InitRawValueWithoutCb adopts one.
// Each change is announced after it is made: first to the element listeners (kind, item, index),
// then to the whole-list listeners (the inner list). Raise rule as ListenerChain.

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/kernel/ReferencePool.h"
#include "framework/ui/ListenerChain.h"
#include "framework/ui/ObservableProperty.h"

namespace fw {

enum class NotifyCollectionChangedAction : std::int32_t { Add = 0, Remove = 1, Replace = 2, Move = 3, Reset = 4 };

template <typename T>
class ObservableList final : public IObservable, public detail::PoolCleared {
 public:
  using List = std::vector<T>;
  using ElementCallback = std::function<void(NotifyCollectionChangedAction, const T&, int)>;
  using ListCallback = std::function<void(const List&)>;

  ObservableList() : items_(std::make_shared<List>()) {}
  explicit ObservableList(List items) : items_(std::make_shared<List>(std::move(items))) {}
  ObservableList(std::initializer_list<T> items) : items_(std::make_shared<List>(items)) {}
  // An empty list with room for `capacity` items.
  static std::shared_ptr<ObservableList> WithCapacity(int capacity) {
    auto list = std::make_shared<ObservableList>();
    list->items_->reserve(static_cast<std::size_t>(capacity < 0 ? 0 : capacity));
    return list;
  }
  ObservableList(const ObservableList&) = delete;
  ObservableList& operator=(const ObservableList&) = delete;

  // --- reading
  int Count() const { return static_cast<int>(items_->size()); }
  const T& operator[](int index) const { return items_->at(CheckIndex(index, Count() - 1)); }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  int IndexOf(const T& item) const {
    auto it = std::find(items_->begin(), items_->end(), item);
    return it == items_->end() ? -1 : static_cast<int>(it - items_->begin());
  }
  typename List::const_iterator begin() const { return items_->cbegin(); }
  typename List::const_iterator end() const { return items_->cend(); }
  const List& Items() const { return *items_; }
  operator const List&() const { return *items_; }  // NOLINT: the inner list itself

  // --- changing; every step announces after the change is made
  void Add(T item) {
    items_->push_back(std::move(item));
    Announce(NotifyCollectionChangedAction::Add, items_->back(), Count() - 1);
  }
  template <typename Range>
  void AddRange(const Range& items) {
    for (const auto& item : items) {
      Add(item);
    }
  }
  void Insert(int index, T item) {
    CheckIndex(index, Count());
    items_->insert(items_->begin() + index, std::move(item));
    Announce(NotifyCollectionChangedAction::Add, (*items_)[static_cast<std::size_t>(index)], index);
  }
  // Announces Replace also when the new item equals the old one.
  void Set(int index, T item) {
    CheckIndex(index, Count() - 1);
    (*items_)[static_cast<std::size_t>(index)] = std::move(item);
    T stored = (*items_)[static_cast<std::size_t>(index)];
    Announce(NotifyCollectionChangedAction::Replace, stored, index);
  }
  void RemoveAt(int index) {
    CheckIndex(index, Count() - 1);
    T removed = std::move((*items_)[static_cast<std::size_t>(index)]);
    items_->erase(items_->begin() + index);
    Announce(NotifyCollectionChangedAction::Remove, removed, index);
  }
  bool Remove(const T& item) {
    int index = IndexOf(item);
    if (index < 0) {
      return false;
    }
    RemoveAt(index);
    return true;
  }
  // Announces Reset with the count before, also when the list was empty. (A member template, so
  // that it does not override IReference::Clear, the pool's silent clear.)
  template <typename = void>
  void Clear() {
    int count = Count();
    items_->clear();
    Announce(NotifyCollectionChangedAction::Reset, T(), count);
  }

  // Sorting never announces. Equal items keep their order.
  void Sort() { std::stable_sort(items_->begin(), items_->end()); }
  void Sort(const std::function<bool(const T&, const T&)>& less) {
    if (!less) {
      Sort();
      return;
    }
    std::stable_sort(items_->begin(), items_->end(), less);
  }
  void Sort(int index, int count, const std::function<bool(const T&, const T&)>& less) {
    if (index < 0 || count < 0 || index + count > Count()) {
      throw ArgumentOutOfRangeError("index", "Sort range [" + std::to_string(index) + ", " +
                                                 std::to_string(index + count) + ") outside a list of " +
                                                 std::to_string(Count()));
    }
    auto first = items_->begin() + index;
    if (less) {
      std::stable_sort(first, first + count, less);
    } else {
      std::stable_sort(first, first + count);
    }
  }

  // Untyped counterparts: the value is read as T (InvalidCastError for another type,
  // NullReferenceError for an absent value of a value type), then as the typed operation. The
  // untyped element write alone stores without announcing.
  void SetRaw(int index, const std::any& value) {
    CheckIndex(index, Count() - 1);
    (*items_)[static_cast<std::size_t>(index)] = RawCast<T>(value, "ObservableList[]");
  }
  std::any GetRaw(int index) const { return std::any((*this)[index]); }
  int AddRaw(const std::any& value) {
    Add(RawCast<T>(value, "ObservableList.Add"));
    return Count() - 1;
  }
  void InsertRaw(int index, const std::any& value) { Insert(index, RawCast<T>(value, "ObservableList.Insert")); }
  bool RemoveRaw(const std::any& value) { return Remove(RawCast<T>(value, "ObservableList.Remove")); }
  int IndexOfRaw(const std::any& value) const { return IndexOf(RawCast<T>(value, "ObservableList.IndexOf")); }
  bool ContainsRaw(const std::any& value) const { return IndexOfRaw(value) >= 0; }

  // --- listeners
  // Registers the element listener, then replays the present items to it alone as Add reports
  // (the count is read again before each call).
  [[nodiscard]] UnRegister AddListener(ElementCallback listener) {
    ListenerId id = collectionChanged_.Add(listener);
    UnRegister handle = collectionChanged_.Handle(id);
    if (listener) {
      for (int index = 0; index < Count(); ++index) {
        T item = (*items_)[static_cast<std::size_t>(index)];
        listener(NotifyCollectionChangedAction::Add, item, index);
      }
    }
    return handle;
  }
  [[nodiscard]] UnRegister AddListenerWithoutCall(ElementCallback listener) {
    return collectionChanged_.Handle(collectionChanged_.Add(std::move(listener)));
  }
  // Calls the whole-list listener with the list, then registers it.
  [[nodiscard]] UnRegister AddListener(ListCallback listener) {
    if (listener) {
      auto keep = items_;
      listener(*keep);
    }
    return AddListenerWithoutCall(std::move(listener));
  }
  [[nodiscard]] UnRegister AddListenerWithoutCall(ListCallback listener) {
    return listUpdateChanged_.Handle(listUpdateChanged_.Add(std::move(listener)));
  }
  void RemoveListener(const UnRegister& handle) { handle.Invoke(); }
  void ClearListener() {
    collectionChanged_.Clear();
    listUpdateChanged_.Clear();
  }
  std::size_t ElementListenerCount() const { return collectionChanged_.Count(); }
  std::size_t ListListenerCount() const { return listUpdateChanged_.Count(); }
  std::weak_ptr<const void> LifeToken() const { return collectionChanged_.LifeToken(); }

  // --- IObservable: the whole value is the inner list, as std::shared_ptr<std::vector<T>>.
  void AddRawListener(std::function<void(const std::any&)> listener) override {
    // Reaches the observable only while it exists (a listener may destroy it mid-raise).
    (void)listUpdateChanged_.Add([this, life = LifeToken(), listener = std::move(listener)](const List&) {
      if (listener && !life.expired()) {
        listener(std::any(items_));
      }
    });
  }
  std::any RawValue() const override { return std::any(items_); }
  std::type_index RawType() const override { return typeid(List); }
  // Adopts a std::shared_ptr<std::vector<T>> as the inner list, or copies a std::vector<T>; an
  // absent value leaves an empty list.
  void InitRawValueWithoutCb(const std::any& val) override {
    if (!val.has_value()) {
      items_ = std::make_shared<List>();
    } else if (auto* shared = std::any_cast<std::shared_ptr<List>>(&val)) {
      items_ = *shared ? *shared : std::make_shared<List>();
    } else if (auto* plain = std::any_cast<List>(&val)) {
      items_ = std::make_shared<List>(*plain);
    } else {
      throw InvalidCastError("ObservableList.InitRawValueWithoutCb: expected " + RuntimeTypeName(typeid(List)) +
                             ", got " + RuntimeTypeName(val.type()));
    }
  }
  void ForceTrigger() override {
    auto keep = items_;
    listUpdateChanged_.Raise(*keep);
  }

 private:
  // IReference::Clear, run by the reference pool: empties the list silently, drops every listener.
  void ClearForPool() override {
    items_->clear();
    listUpdateChanged_.Clear();
    collectionChanged_.Clear();
  }

  static int CheckIndex(int index, int max) {
    if (index < 0 || index > max) {
      throw std::out_of_range("index " + std::to_string(index) + " outside the list (count " +
                              std::to_string(max < 0 ? 0 : max) + ")");
    }
    return index;
  }
  void Announce(NotifyCollectionChangedAction type, const T& item, int index) {
    auto keep = items_;  // a listener may replace the inner list
    auto life = LifeToken();
    collectionChanged_.Raise(type, item, index);
    if (!life.expired()) {  // a listener may have destroyed the list
      listUpdateChanged_.Raise(*keep);
    }
  }

  ListenerChain<NotifyCollectionChangedAction, const T&, int> collectionChanged_;
  std::shared_ptr<List> items_;
  ListenerChain<const List&> listUpdateChanged_;
};

}  // namespace fw
