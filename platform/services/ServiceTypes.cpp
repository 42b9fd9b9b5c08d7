/*
 * Turns variant values and enum values into text for logs and events.
 */
#include "platform/services/ServiceTypes.h"

#include <fmt/format.h>

#include "platform/services/Analytics.h"
#include "platform/services/AudioAdsSdk.h"

namespace host {

std::string_view KindName(const ServiceValue& value) {
  // The order must follow the alternatives of ServiceValue, because index() picks the name: a bool
  // is alternative 4 and gives "bool". A new alternative needs its name at the same position.
  static constexpr std::string_view names[] = {"string", "int", "float", "double", "bool", "vector3"};
  return names[value.index()];
}

std::string ValueText(const ServiceValue& value) {
  struct Visitor {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int64_t v) const { return fmt::format("{}", v); }
    // Separate from double so that fmt writes the shortest text for a float: 0.1f gives "0.1",
    // while widened to double it would show extra digits.
    std::string operator()(float v) const { return fmt::format("{}", v); }
    std::string operator()(double v) const { return fmt::format("{}", v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const Vector3& v) const { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
  };
  return std::visit(Visitor{}, value);
}

std::string_view AudioCloseReasonName(AudioCloseReason reason) {
  switch (reason) {
    case AudioCloseReason::AdCompleted:
      return "AdCompleted";
    case AudioCloseReason::UserClose:
      return "UserClose";
    case AudioCloseReason::Removed:
      return "Removed";
    case AudioCloseReason::Error:
      return "Error";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "?";
}

}  // namespace host
