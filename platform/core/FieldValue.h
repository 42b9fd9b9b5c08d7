#pragma once

// A JSON-like value for node-template fields, parsed by a higher layer: null, bool, integer,
// number, string, array, or object with its members in insertion order. Readers convert to the
// host's value types and raise FieldError with what was expected and what was found.
// A plain value type; copies are deep.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace host {

class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FieldValue {
 public:
  struct Member;
  using Array = std::vector<FieldValue>;
  using Object = std::vector<Member>;
  enum class Kind { Null, Bool, Integer, Number, String, Array, Object };

  FieldValue() = default;
  FieldValue(std::nullptr_t) {}                            // NOLINT(google-explicit-constructor)
  FieldValue(bool v) : v_(v) {}                            // NOLINT
  FieldValue(int v) : v_(static_cast<std::int64_t>(v)) {}  // NOLINT
  FieldValue(std::int64_t v) : v_(v) {}                    // NOLINT
  FieldValue(double v) : v_(v) {}                          // NOLINT
  FieldValue(float v) : v_(static_cast<double>(v)) {}      // NOLINT
  FieldValue(const char* v) : v_(std::string(v)) {}        // NOLINT
  FieldValue(std::string v) : v_(std::move(v)) {}          // NOLINT
  FieldValue(Array v) : v_(std::move(v)) {}                // NOLINT
  FieldValue(Object v) : v_(std::move(v)) {}               // NOLINT
  static FieldValue MakeObject(std::initializer_list<std::pair<std::string, FieldValue>> members);
  static FieldValue MakeArray(std::initializer_list<FieldValue> items) { return FieldValue(Array(items)); }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  // "null", "bool", "integer", "number", "string", "array", "object".
  const char* KindName() const;
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Number; }
  bool IsString() const { return kind() == Kind::String; }
  bool IsArray() const { return kind() == Kind::Array; }
  bool IsObject() const { return kind() == Kind::Object; }

  bool AsBool() const;
  // Integers as they are; numbers only when whole.
  std::int64_t AsInt64() const;
  int AsInt() const;
  double AsDouble() const;
  float AsFloat() const;
  const std::string& AsString() const;
  const Array& AsArray() const;
  const Object& AsObject() const;
  // [x, y(, z(, w))] or {"x":..,"y":..}; missing z and w read 0.
  Vector2 AsVector2() const;
  Vector3 AsVector3() const;
  Vector4 AsVector4() const;
  // [x, y, z, w] or {"x","y","z","w"}.
  Quaternion AsQuaternion() const;
  // [r, g, b(, a)] or {"r","g","b"(,"a")} in 0..1 (a defaults to 1), or an HTML colour text.
  Color AsColor() const;
  // A name from the table (or the integer value of one of its entries).
  template <typename E>
  E AsEnum(std::initializer_list<std::pair<std::string_view, E>> table) const {
    if (kind() == Kind::Integer) {
      for (const auto& [name, value] : table) {
        if (static_cast<std::int64_t>(value) == std::get<std::int64_t>(v_)) return value;
      }
    } else if (kind() == Kind::String) {
      for (const auto& [name, value] : table) {
        if (name == std::get<std::string>(v_)) return value;
      }
    }
    std::string names;
    for (const auto& [name, value] : table) names += (names.empty() ? "" : ", ") + std::string(name);
    throw FieldError("expected one of " + names + ", got " + Describe());
  }

  // Object members: nullptr when absent (or when this is not an object).
  const FieldValue* Find(std::string_view key) const;
  // A short text of the value for messages ("string \"x\"", "array of 2").
  std::string Describe() const;

  friend bool operator==(const FieldValue& a, const FieldValue& b);

 private:
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> v_;
};

struct FieldValue::Member {
  std::string key;
  FieldValue value;
  friend bool operator==(const Member&, const Member&) = default;
};

}  // namespace host
