#pragma once

// Deep copies of values described by their member lists. Static; no state.

#include <exception>
#include <memory>
#include <stdexcept>

#include "framework/kernel/Log.h"
#include "framework/util/Json.h"

namespace fw {

struct DeepCloneHelper {
  // A deep copy that never fails: on failure the error is logged and T's default is returned.
  template <class T>
  static T DeepCopy(const T& obj) {
    try {
      if constexpr (json::kIsA<T, std::shared_ptr>) {
        if (!obj) {
          return T{};
        }
      }
      return json::Clone(obj);
    } catch (const std::exception& e) {
      Log::Error(e.what());
      return T{};
    }
  }

  // Member-wise deep copy. An empty reference at the top is an error; below the top, a member
  // whose copy fails (an empty reference, an unregistered derived type) keeps the value the
  // record's constructor gave it.
  template <class T>
  static T DeepCopyByReflect(const T& obj) {
    if constexpr (json::kIsA<T, std::shared_ptr>) {
      if (!obj) {
        throw std::invalid_argument("DeepCopyByReflect: no object to copy");
      }
    }
    return json::Clone(obj);
  }
};

}  // namespace fw
