/*
 * Reads a dynamically typed value as the host's types, and fails with a FieldError that tells what
 * was expected and what was found. The scalar readers check the kind first and convert only where
 * the value survives it; the narrower ones build on the wider, AsInt on AsInt64 and AsFloat on
 * AsDouble. Vectors, quaternions and colours share one component reader that accepts either an
 * array or an object with named members. Describe supplies the text of the found value for the
 * messages.
 */
#include "platform/core/FieldValue.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace host {

FieldValue FieldValue::MakeObject(std::initializer_list<std::pair<std::string, FieldValue>> members) {
  Object o;
  o.reserve(members.size());
  // Initializer list elements are const, so each member is copied. Duplicate keys are all kept, in
  // order, and Find answers with the first.
  for (const auto& [k, v] : members) o.push_back({k, v});
  return FieldValue(std::move(o));
}

const char* FieldValue::KindName() const {
  // Indexed by the variant's active alternative, so the order here, in Kind and in the variant
  // must stay the same.
  static constexpr const char* kNames[] = {"null", "bool", "integer", "number", "string", "array", "object"};
  return kNames[v_.index()];
}

std::string FieldValue::Describe() const {
  switch (kind()) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return std::get<bool>(v_) ? "bool true" : "bool false";
    case Kind::Integer:
      return fmt::format("integer {}", std::get<std::int64_t>(v_));
    case Kind::Number:
      return fmt::format("number {}", std::get<double>(v_));
    case Kind::String: {
      const auto& s = std::get<std::string>(v_);
      // Long texts are cut to 40 bytes to keep error messages short.
      return fmt::format("string \"{}\"", s.size() > 40 ? s.substr(0, 40) + "..." : s);
    }
    case Kind::Array:
      return fmt::format("array of {}", std::get<Array>(v_).size());
    case Kind::Object:
      return fmt::format("object of {} members", std::get<Object>(v_).size());
  }
  return "?";
}

namespace {

// Being noreturn lets the readers below end in this call without a return value.
[[noreturn]] void Expected(const char* what, const FieldValue& got) {
  throw FieldError(fmt::format("expected {}, got {}", what, got.Describe()));
}

}  // namespace

bool FieldValue::AsBool() const {
  if (kind() != Kind::Bool) Expected("a bool", *this);
  return std::get<bool>(v_);
}

std::int64_t FieldValue::AsInt64() const {
  if (kind() == Kind::Integer) return std::get<std::int64_t>(v_);
  if (kind() == Kind::Number) {
    double d = std::get<double>(v_);
    // Whole numbers pass, so 3.0 reads as 3 while 3.5 is refused. The bound lies just under the
    // 64-bit limit of about 9.22e18, because casting a double beyond that limit is undefined; NaN
    // fails the first comparison.
    if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
  }
  Expected("an integer", *this);
}

int FieldValue::AsInt() const {
  std::int64_t v = AsInt64();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    Expected("an integer in 32-bit range", *this);
  }
  return static_cast<int>(v);
}

double FieldValue::AsDouble() const {
  if (kind() == Kind::Integer) return static_cast<double>(std::get<std::int64_t>(v_));
  if (kind() == Kind::Number) return std::get<double>(v_);
  Expected("a number", *this);
}

float FieldValue::AsFloat() const {
  const double d = AsDouble();
  // Tested before the cast, since converting a double outside float's range is undefined. Infinity
  // is refused here as well.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) Expected("a number in float range", *this);
  return static_cast<float>(d);
}

const std::string& FieldValue::AsString() const {
  if (kind() != Kind::String) Expected("a string", *this);
  return std::get<std::string>(v_);
}

const FieldValue::Array& FieldValue::AsArray() const {
  if (kind() != Kind::Array) Expected("an array", *this);
  return std::get<Array>(v_);
}

const FieldValue::Object& FieldValue::AsObject() const {
  if (kind() != Kind::Object) Expected("an object", *this);
  return std::get<Object>(v_);
}

const FieldValue* FieldValue::Find(std::string_view key) const {
  // A linear scan in insertion order. The pointer refers into this value and is good only while
  // the object is unchanged.
  if (kind() != Kind::Object) return nullptr;
  for (const auto& m : std::get<Object>(v_)) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

namespace {

// Reads up to four numbers from an array or from the named members of an object.
void ReadComponents(const FieldValue& v, const char* what, const char* const names[4], std::size_t minCount,
                    std::size_t maxCount, float out[4], const float defaults[4]) {
  // Defaults go in first, so components the input leaves out keep them: [1, 2] read as a 3-vector
  // gives 1, 2, 0.
  for (int i = 0; i < 4; ++i) out[i] = defaults[i];
  if (v.IsArray()) {
    const auto& a = v.AsArray();
    if (a.size() < minCount || a.size() > maxCount) Expected(what, v);
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!a[i].IsNumber())
        throw FieldError(fmt::format("expected {}, element {} is {}", what, i, a[i].Describe()));
      out[i] = a[i].AsFloat();
    }
    return;
  }
  if (!v.IsObject()) Expected(what, v);
  for (const auto& m : v.AsObject()) {
    std::size_t i = 0;
    while (i < maxCount && m.key != names[i]) ++i;
    // Only the first maxCount names are known, so "z" is an error for a 2-vector. Misspelt members
    // are reported instead of being silently read as defaults.
    if (i == maxCount) throw FieldError(fmt::format("expected {}, got unknown member \"{}\"", what, m.key));
    if (!m.value.IsNumber()) {
      throw FieldError(fmt::format("expected {}, member \"{}\" is {}", what, m.key, m.value.Describe()));
    }
    out[i] = m.value.AsFloat();
  }
  // Objects have no size check, so the required names are looked up one by one; {"x": 1} fails as
  // a vector for want of "y".
  for (std::size_t i = 0; i < minCount; ++i) {
    if (v.Find(names[i]) == nullptr)
      throw FieldError(fmt::format("expected {}, missing \"{}\"", what, names[i]));
  }
}

constexpr const char* kXyzw[4] = {"x", "y", "z", "w"};
constexpr const char* kRgba[4] = {"r", "g", "b", "a"};
constexpr float kZero[4] = {0, 0, 0, 0};
// Alpha starts at 1, so a colour given as three numbers is opaque.
constexpr float kColorDefaults[4] = {0, 0, 0, 1};

}  // namespace

Vector2 FieldValue::AsVector2() const {
  float c[4];
  ReadComponents(*this, "a 2-vector", kXyzw, 2, 2, c, kZero);
  return {c[0], c[1]};
}

Vector3 FieldValue::AsVector3() const {
  float c[4];
  ReadComponents(*this, "a 3-vector", kXyzw, 2, 3, c, kZero);
  return {c[0], c[1], c[2]};
}

Vector4 FieldValue::AsVector4() const {
  float c[4];
  ReadComponents(*this, "a 4-vector", kXyzw, 2, 4, c, kZero);
  return {c[0], c[1], c[2], c[3]};
}

Quaternion FieldValue::AsQuaternion() const {
  float c[4];
  ReadComponents(*this, "a quaternion", kXyzw, 4, 4, c, kZero);
  // All four components are required, and the result is brought to unit length, so input such as
  // [0, 0, 0, 2] reads as 0, 0, 0, 1.
  return Quaternion(c[0], c[1], c[2], c[3]).normalized();
}

Color FieldValue::AsColor() const {
  // A text is parsed as an HTML colour; arrays and objects go through the component reader, and
  // other kinds fail there.
  if (IsString()) {
    Color out;
    if (!TryParseHtmlString(AsString(), out)) Expected("a colour", *this);
    return out;
  }
  float c[4];
  ReadComponents(*this, "a colour", kRgba, 3, 4, c, kColorDefaults);
  return {c[0], c[1], c[2], c[3]};
}

// Compares kind as well as content: integer 1 differs from number 1.0, and objects with the same
// members in another order are unequal.
bool operator==(const FieldValue& a, const FieldValue& b) { return a.v_ == b.v_; }

}  // namespace host
