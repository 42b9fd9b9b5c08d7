#pragma once

// Values and records shared by the SDK interfaces: event parameters, ad errors and revenue.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace host {

// An analytics parameter value: text, whole number, single or double precision, flag or vector.
using ServiceValue = std::variant<std::string, std::int64_t, float, double, bool, Vector3>;

struct ServiceParam {
  std::string key;
  ServiceValue value;
};

// Parameters in the order the caller gave them.
using ServiceParams = std::vector<ServiceParam>;

// "string", "int", "float", "double", "bool" or "vector3".
std::string_view KindName(const ServiceValue& value);

// Value text for logs: numbers locale-free, vectors "(x, y, z)".
std::string ValueText(const ServiceValue& value);

struct AdError {
  int code = 0;
  std::string message;
  // No later request on this device can succeed (a retry would fail the same way).
  bool permanent = false;
};

// Revenue of one impression in micro-units of the currency.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
};

// What the network says about a served ad.
struct AdResponseInfo {
  std::string description;
  std::string adSourceName;
};

using AdErrorCallback = std::function<void(std::optional<AdError>)>;

}  // namespace host
