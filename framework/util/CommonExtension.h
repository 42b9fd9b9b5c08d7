#pragma once

// Small companions of the collection helpers: float near-equality, empty-reference tests, a
// type's printable name and the exchange of two variables.

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "framework/kernel/TypeName.h"

namespace fw {

// All four are stateless.
struct CommonExtension {
  // |f1 - f2| < offset; false when either is not a number.
  static bool NearlyEqual(float f1, float f2, float offset = 0.0001f) {
    return std::fabs(f1 - f2) < offset;  // any NaN makes the comparison false
  }
};

// "Empty" means a null pointer, or a weak pointer whose target is gone.
struct ClassExtension {
  template <typename P>
  static bool IsNull(const P& selfObj) {
    if constexpr (requires { selfObj.expired(); }) {
      return selfObj.expired();
    } else {
      return !selfObj;
    }
  }
  template <typename P>
  static bool IsNotNull(const P& selfObj) {
    return !IsNull(selfObj);
  }
};

struct GenericExtension {
  // The fully qualified name, for diagnostics only.
  template <typename T>
  static std::string GetTypeName() {
    return std::string(FullTypeName<T>());
  }
};

struct ObjectHelper {
  template <typename T>
  static void Swap(T& t1, T& t2) {
    using std::swap;
    swap(t1, t2);
  }
};

}  // namespace fw
