#pragma once

// Vector, quaternion and colour helpers: near-equality, random jitter, component setters,
// squared distances, conversions between vector kinds, Euler angles of a quaternion, and colour
// parsing and comparison.
// Sections: value kinds · Vector3Extension · Vector2Extension · Float3Extension · ColorExtension.

#include <string_view>

#include "platform/core/Math.h"

namespace fw {

// ---------------------------------------------------------------------------------- value kinds
// The math library's value types (as the painting code's math library has them) and the general
// numeric vectors; plain values with no tolerance in their equality.
namespace mathlib {
struct float2 {
  float x = 0, y = 0;
  bool operator==(const float2&) const = default;
};
struct float3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const float3&) const = default;
};
struct quaternion {
  float x = 0, y = 0, z = 0, w = 1;  // the identity by default
  bool operator==(const quaternion&) const = default;
};
}  // namespace mathlib

namespace numerics {
struct Vector2 {
  float X = 0, Y = 0;
  bool operator==(const Vector2&) const = default;
};
struct Vector3 {
  float X = 0, Y = 0, Z = 0;
  bool operator==(const Vector3&) const = default;
};
}  // namespace numerics

// ----------------------------------------------------------------------------- Vector3Extension
// Stateless, on values; the random draws use the host's random source (main thread).
struct Vector3Extension {
  // Each component drawn uniformly in [c - floatRang, c + floatRang], in the order x, y, z.
  static host::Vector3 GetRandomVector3(const host::Vector3& self, float floatRang);
  // Each component pair nearly equal (|difference| < 0.0001), compared x, y, z.
  static bool NearEqual(const host::Vector3& self, const host::Vector3& other);
  static bool NearEqual(const mathlib::float3& self, const mathlib::float3& other);
  static host::Vector3 SetX(host::Vector3 self, float value) { return self.x = value, self; }
  static host::Vector3 SetY(host::Vector3 self, float value) { return self.y = value, self; }
  static host::Vector3 SetZ(host::Vector3 self, float value) { return self.z = value, self; }
  // Differences in single precision, squares summed in double as (dx² + dy²) + dz², rounded to
  // single precision.
  static float SqrDistance(const host::Vector3& self, const host::Vector3& other);
  static mathlib::float3 ToFloat3(const numerics::Vector3& vector) { return {vector.X, vector.Y, vector.Z}; }
  static mathlib::float3 ToFloat3(const host::Vector3& vector) { return {vector.x, vector.y, vector.z}; }
  static numerics::Vector3 ToVector3(const host::Vector3& vector3) { return {vector3.x, vector3.y, vector3.z}; }
};

// ----------------------------------------------------------------------------- Vector2Extension
// Stateless, on values.
struct Vector2Extension {
  static host::Vector2 GetRandomVector2(const host::Vector2& self, float floatRang);
  static bool NearEqual(const host::Vector2& self, const host::Vector2& other);
  static bool NearEqual(const mathlib::float2& self, const mathlib::float2& other);
  static host::Vector2 SetX(host::Vector2 self, float value) { return self.x = value, self; }
  static host::Vector2 SetY(host::Vector2 self, float value) { return self.y = value, self; }
  static float SqrDistance(const host::Vector2& a, const host::Vector2& b);
  static mathlib::float2 ToFloat2(const numerics::Vector2& vector2) { return {vector2.X, vector2.Y}; }
  static mathlib::float2 ToFloat2(const host::Vector2& vector2) { return {vector2.x, vector2.y}; }
  static numerics::Vector2 ToVector2(const host::Vector2& vector2) { return {vector2.x, vector2.y}; }
};

// ------------------------------------------------------------------------------ Float3Extension
// Stateless. Euler angles in radians of a math-library quaternion; products and sums in single precision,
// atan2 and asin in double rounded to single.
struct Float3Extension {
  static float EulerX(const mathlib::quaternion& q);
  // |t| >= 1 gives sign(t) * pi/2 without calling asin.
  static float EulerY(const mathlib::quaternion& q);
  static float EulerZ(const mathlib::quaternion& q);
  static mathlib::float3 EulerAngles(const mathlib::quaternion& q);
};

// ------------------------------------------------------------------------------- ColorExtension
// Stateless, on values.
struct ColorExtension {
  // "#RRGGBBAA" and the other forms of the host's colour parser; opaque black when it fails.
  static host::Color HtmlStringToColor(std::string_view htmlString);
  static bool NearlySame(const host::Color& c1, const host::Color& c2);
  // All four channels equal.
  static bool Equal(const host::Color32& c1, const host::Color32& c2);
  // Demonstration: parses "#C5563CFF" and prints it to the host console.
  static void Example();
};

}  // namespace fw
