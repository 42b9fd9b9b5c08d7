#pragma once

// Process-wide recycler of short-lived objects: one FIFO queue of spares per concrete class.
//
// Lifetime: spares are held by shared_ptr. `Free` stores an object only when the caller hands over
// the last owner: an object that someone else still holds (including one already stored, i.e. a
// second return) is refused and left to its other owners, so a spare is never handed to two
// owners. At most `MaxSparesPerClass` spares are kept per class.
//
// `Recycled<T>` is the move-only owner of an object taken from the pool; it gives the object back
// on `Dispose` or destruction, so it doubles as the scope guard of a temporary.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "framework/kernel/TypeName.h"

namespace fw {

class IReference {
 public:
  virtual ~IReference() = default;
  // Returns the object to its empty state before the pool keeps it.
  virtual void Clear() = 0;
};

class ReferencePool {
 public:
  static constexpr std::size_t MaxSparesPerClass = 1000;

  ReferencePool() = delete;

  // A spare T (already cleared), or a new T.
  template <typename T>
  static std::shared_ptr<T> Allocate() {
    static_assert(std::is_default_constructible_v<T>, "pooled classes need a parameterless constructor");
    if (auto spare = Take(typeid(T))) {
      return std::static_pointer_cast<T>(std::move(spare));
    }
    return std::make_shared<T>();
  }

  // A spare of exactly `type`, or what `create` makes. The result points to the most-derived
  // object: static_pointer_cast it to `type` itself.
  static std::shared_ptr<void> Allocate(const std::type_info& type,
                                        const std::function<std::shared_ptr<void>()>& create) {
    if (auto spare = Take(type)) {
      return spare;
    }
    if (!create) {
      throw std::invalid_argument("ReferencePool.Allocate: no spare of " + RuntimeTypeName(type) +
                                  " and no way to make one");
    }
    return create();
  }

  // Stores `obj` as a spare of its concrete class. Returns whether it was stored: false for
  // nullptr, for an object with other owners (a double return included) and for a full queue.
  template <typename T>
  static bool Free(std::shared_ptr<T> obj) {
    if (!obj || obj.use_count() != 1) {
      return false;
    }
    if constexpr (std::is_polymorphic_v<T>) {
      void* most_derived = dynamic_cast<void*>(obj.get());
      IReference* reference = dynamic_cast<IReference*>(obj.get());
      const std::type_info& type = typeid(*obj);
      return Store(type, std::shared_ptr<void>(std::move(obj), most_derived), reference);
    } else {
      IReference* reference = nullptr;
      return Store(typeid(T), std::shared_ptr<void>(std::move(obj)), reference);
    }
  }

  // Forgets every spare of every class.
  static void Release();

  // Spares queued for T, and whether a queue was ever made for T (since the last Release).
  template <typename T>
  static std::size_t SpareCount() {
    return SpareCount(typeid(T));
  }
  template <typename T>
  static bool HasQueue() {
    return HasQueue(typeid(T));
  }

 private:
  static std::shared_ptr<void> Take(const std::type_info& type);
  static bool Store(const std::type_info& type, std::shared_ptr<void> obj, IReference* reference);
  static std::size_t SpareCount(const std::type_info& type);
  static bool HasQueue(const std::type_info& type);
};

template <typename T>
class Recycled {
 public:
  Recycled() = default;
  explicit Recycled(std::shared_ptr<T> obj) : obj_(std::move(obj)) {}
  Recycled(const Recycled&) = delete;
  Recycled& operator=(const Recycled&) = delete;
  Recycled(Recycled&& other) noexcept : obj_(std::move(other.obj_)) {}
  Recycled& operator=(Recycled&& other) noexcept {
    if (this != &other) {
      Dispose();
      obj_ = std::move(other.obj_);
    }
    return *this;
  }
  ~Recycled() { Dispose(); }

  static Recycled Take() { return Recycled(ReferencePool::Allocate<T>()); }

  // Gives the object back to the pool; the handle is empty afterwards. A second call does nothing.
  void Dispose() {
    if (obj_) {
      ReferencePool::Free(std::move(obj_));
      obj_.reset();
    }
  }

  T* get() const { return obj_.get(); }
  T* operator->() const { return obj_.get(); }
  T& operator*() const { return *obj_; }
  explicit operator bool() const { return obj_ != nullptr; }

 private:
  std::shared_ptr<T> obj_;
};

}  // namespace fw
