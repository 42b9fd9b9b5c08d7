#pragma once

// One observable value. Sections: IObservable · change test · ObservableProperty<T>.
//
// Lifetime: owned by whoever made it (a view model's list of allocations, the player's state, a
// member); view models take them from the reference pool through std::shared_ptr. Handles and
// binds reach it only while it lives (ListenerChain::LifeToken).
//
// Untyped values travel as std::any. A "reference type" value is a std::shared_ptr (absent when
// empty); every other T is a value type.

#include <any>
#include <cmath>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/kernel/ReferencePool.h"
#include "framework/kernel/TextForm.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TypeName.h"
#include "framework/ui/ListenerChain.h"
#include "framework/ui/UIErrors.h"

namespace fw {

// Untyped access to an observable value, list or dictionary (used to persist and re-announce).
class IObservable {
 public:
  virtual ~IObservable() = default;
  // Called with the whole value on every announced change and on ForceTrigger; dropped only when
  // the observable is cleared.
  virtual void AddRawListener(std::function<void(const std::any&)> listener) = 0;
  virtual std::any RawValue() const = 0;
  virtual std::type_index RawType() const = 0;
  // Installs the value without calling anyone.
  virtual void InitRawValueWithoutCb(const std::any& val) = 0;
  virtual void ForceTrigger() = 0;
};

namespace detail {

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

// IReference for classes whose public Clear() means something else: the pool's clear goes to
// ClearForPool, and the class's own Clear is a member template, which never overrides.
class PoolCleared : public IReference {
 public:
  void Clear() final { ClearForPool(); }

 protected:
  virtual void ClearForPool() = 0;
};

}  // namespace detail

template <typename T>
inline constexpr bool IsReferenceValue = detail::IsSharedPtr<T>::value;

// The change test of a write: floats treat two NaNs as equal (and 0 == -0); date-times compare
// their ticks only (not their kind); shared pointers are
// equal when both are empty, the same object, or their pointees compare equal (identity when the
// pointee has no equality); everything else by its own ==.
template <typename T>
bool ObservableEquals(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return a.Ticks == b.Ticks;
  } else if constexpr (IsReferenceValue<T>) {
    if (a == b) {
      return true;
    }
    if (!a || !b) {
      return false;
    }
    using U = typename T::element_type;
    if constexpr (std::equality_comparable<U>) {
      return *a == *b;
    } else {
      return false;
    }
  } else {
    static_assert(std::equality_comparable<T>, "an observable value needs ==");
    return a == b;
  }
}

// Reads an untyped value as T: an absent value is an error for value types and nullptr for
// shared pointers; a value of another type is an invalid cast.
template <typename T>
T RawCast(const std::any& val, const char* where) {
  if (!val.has_value()) {
    if constexpr (IsReferenceValue<T>) {
      return T();
    } else {
      throw NullReferenceError(std::string(where) + ": absent value for " + RuntimeTypeName(typeid(T)));
    }
  }
  if (const T* typed = std::any_cast<T>(&val)) {
    return *typed;
  }
  if constexpr (IsReferenceValue<T>) {
    if (std::any_cast<std::nullptr_t>(&val) != nullptr) {
      return T();
    }
  }
  throw InvalidCastError(std::string(where) + ": expected " + RuntimeTypeName(typeid(T)) + ", got " +
                         RuntimeTypeName(val.type()));
}

template <typename T>
class ObservableProperty final : public IObservable,
                                 public IReference,
                                 public IResetBind,
                                 public std::enable_shared_from_this<ObservableProperty<T>> {
 public:
  using Callback = std::function<void(const T&)>;

  ObservableProperty() = default;
  explicit ObservableProperty(T value) : value_(std::move(value)) {}
  ObservableProperty(const ObservableProperty&) = delete;
  ObservableProperty& operator=(const ObservableProperty&) = delete;

  // A cleared instance from the reference pool (or a new one) holding `value`; nobody is called.
  static std::shared_ptr<ObservableProperty> Create(T value) {
    ReturnDisposed();
    auto property = ReferencePool::Allocate<ObservableProperty>();
    property->value_ = std::move(value);
    return property;
  }

  const T& Value() const { return value_; }
  // Stores and announces only when the value differs (ObservableEquals). Every listener of the
  // announcement gets the value written here, even if one of them writes again.
  void SetValue(T value) {
    if (ObservableEquals(value_, value)) {
      return;
    }
    value_ = value;
    onValueChanged_.Raise(value);
  }
  operator const T&() const { return value_; }  // NOLINT: reads like the value it holds

  // Calls the listener with the current value, then registers it. When that call fails the
  // listener is not registered and the error reaches the caller.
  [[nodiscard]] UnRegister AddListener(Callback changeAction) {
    if (changeAction) {
      T current = value_;
      changeAction(current);
    }
    return AddListenerWithoutCall(std::move(changeAction));
  }
  [[nodiscard]] UnRegister AddListenerWithoutCall(Callback changeAction) {
    return onValueChanged_.Handle(onValueChanged_.Add(std::move(changeAction)));
  }
  void RemoveListener(ListenerId id) { onValueChanged_.Remove(id); }
  void RemoveListener(const UnRegister& handle) { handle.Invoke(); }
  std::size_t ListenerCount() const { return onValueChanged_.Count(); }
  std::weak_ptr<const void> LifeToken() const { return onValueChanged_.LifeToken(); }

  std::string ToString() const {
    if constexpr (IsReferenceValue<T>) {
      if (!value_) {
        return "null";
      }
    }
    std::string text;
    AppendText(text, value_);
    return text;
  }

  // --- IObservable
  void AddRawListener(std::function<void(const std::any&)> listener) override {
    (void)onValueChanged_.Add([listener = std::move(listener)](const T& value) {
      if (listener) {
        listener(std::any(value));
      }
    });
  }
  std::any RawValue() const override { return std::any(value_); }
  std::type_index RawType() const override { return typeid(T); }
  void InitRawValueWithoutCb(const std::any& val) override { value_ = RawCast<T>(val, "InitRawValueWithoutCb"); }
  void ForceTrigger() override {
    T current = value_;
    onValueChanged_.Raise(current);
  }

  // --- IReference / IResetBind: drop every listener (raw ones too) and go back to the default.
  void Clear() override {
    onValueChanged_.Clear();
    value_ = T();
    disposed_ = false;
  }
  void Reset() override { Clear(); }
  // Ends this use and hands the instance back to the reference pool. The pool takes only an
  // object nobody else holds, so the instance waits here until its other owners let go; the next
  // Create hands it over then. A second Dispose does nothing. Main thread only, like the pool.
  void Dispose() {
    if (disposed_) {
      return;
    }
    Clear();
    if (auto self = this->weak_from_this().lock()) {
      disposed_ = true;
      auto& waiting = Disposed();
      if (waiting.size() >= ReferencePool::MaxSparesPerClass) {
        waiting.erase(waiting.begin());
      }
      waiting.push_back(std::move(self));
    }
  }

 private:
  static std::vector<std::shared_ptr<ObservableProperty>>& Disposed() {
    static std::vector<std::shared_ptr<ObservableProperty>> waiting;
    return waiting;
  }
  static void ReturnDisposed() {
    auto& waiting = Disposed();
    for (std::size_t i = 0; i < waiting.size();) {
      if (waiting[i].use_count() == 1) {
        auto property = std::move(waiting[i]);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        ReferencePool::Free(std::move(property));
      } else {
        ++i;
      }
    }
  }

  bool disposed_ = false;
  ListenerChain<const T&> onValueChanged_;
  T value_{};
};

}  // namespace fw
