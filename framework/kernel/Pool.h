#pragma once

// A small object pool that owns its cache: a factory makes new objects, a stack (last in, first
// out) keeps the returned ones, and optional hooks run when an object is handed out, taken back or
// discarded. The node-template pools derive from it.
//
// Lifetime: cached objects belong to the pool until handed out; handed-out objects are not
// tracked. A handle (pointer) returned while it is already cached, or an empty one, is refused and
// logged, so the pool never hands one object to two owners.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/kernel/Log.h"

namespace fw {

namespace detail {

template <typename T>
bool IsEmptyObject(const T& value) {
  if constexpr (requires { value == nullptr; }) {
    return value == nullptr;
  } else {
    return false;
  }
}

}  // namespace detail

template <typename T>
class Pool {
 public:
  using Hook = std::function<void(T&)>;

  explicit Pool(std::function<T()> factory, int initCount = 0, Hook onAlloc = {}, Hook onFree = {},
                Hook onDispose = {})
      : Factory(std::move(factory)),
        OnAlloc(std::move(onAlloc)),
        OnFree(std::move(onFree)),
        OnDispose(std::move(onDispose)),
        InitCount(initCount) {
    for (int i = 0; i < InitCount; ++i) {
      Pool::Free(Make());
    }
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  virtual ~Pool() = default;

  virtual void Free(T obj) {
    if (detail::IsEmptyObject(obj)) {
      Log::Error("Pool.Free: an empty object was refused");
      return;
    }
    // Handles (pointers) name one object each; plain values are copies and may repeat.
    if constexpr (std::equality_comparable<T> && requires(const T& value) { value == nullptr; }) {
      if (std::find(CacheStack.begin(), CacheStack.end(), obj) != CacheStack.end()) {
        Log::Error("Pool.Free: the object is already in the pool; second return refused");
        return;
      }
    }
    if (OnFree) {
      OnFree(obj);
    }
    CacheStack.push_back(std::move(obj));
  }

  virtual T Allocate() {
    T obj = CacheStack.empty() ? Make() : Pop();
    if (OnAlloc) {
      OnAlloc(obj);
    }
    return obj;
  }

  // Runs OnDispose on every cached object, newest first, and empties the cache.
  virtual void Dispose() {
    while (!CacheStack.empty()) {
      T obj = Pop();
      if (OnDispose) {
        OnDispose(obj);
      }
    }
    CacheStack.clear();
  }

  std::size_t CachedCount() const { return CacheStack.size(); }

 protected:
  std::function<T()> Factory;
  std::vector<T> CacheStack;
  Hook OnAlloc;
  Hook OnFree;
  Hook OnDispose;
  int InitCount = 0;

 private:
  T Make() {
    if (!Factory) {
      throw std::logic_error("Pool has no factory");
    }
    return Factory();
  }
  T Pop() {
    T obj = std::move(CacheStack.back());
    CacheStack.pop_back();
    return obj;
  }
};

}  // namespace fw
