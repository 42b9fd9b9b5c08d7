/*
 * Implements the vector, quaternion and colour helpers that are too long for the header. Except
 * for the random draws, which advance the host's random source, results depend only on the
 * arguments. Approximate comparisons share one tolerance through Near, while Color32 channels are
 * compared exactly. EulerAngles gathers three independent single-axis computations.
 */
#include "framework/util/VectorExtension.h"

#include <cmath>

#include "framework/util/CommonExtension.h"
#include "platform/core/Device.h"

namespace fw {
namespace {

constexpr float kTolerance = 0.0001f;

// Not transitive: 0 is near 0.00008 and 0.00008 is near 0.00016, yet 0 and 0.00016 are not near.
// Don't use it for grouping or as a key comparison.
bool Near(float a, float b) { return CommonExtension::NearlyEqual(a, b, kTolerance); }

float Jitter(float c, float range) { return host::Random::Range(c - range, c + range); }

}  // namespace

host::Vector3 Vector3Extension::GetRandomVector3(const host::Vector3& self, float floatRang) {
  // Each draw advances the random source, so the statement order decides which component gets
  // which draw.
  float x = Jitter(self.x, floatRang);
  float y = Jitter(self.y, floatRang);
  float z = Jitter(self.z, floatRang);
  return {x, y, z};
}

bool Vector3Extension::NearEqual(const host::Vector3& self, const host::Vector3& other) {
  return Near(self.x, other.x) && Near(self.y, other.y) && Near(self.z, other.z);
}

bool Vector3Extension::NearEqual(const mathlib::float3& self, const mathlib::float3& other) {
  return Near(self.x, other.x) && Near(self.y, other.y) && Near(self.z, other.z);
}

float Vector3Extension::SqrDistance(const host::Vector3& self, const host::Vector3& other) {
  float dx = self.x - other.x;
  float dy = self.y - other.y;
  float dz = self.z - other.z;
  // Widening the first factor makes each product a double, which keeps digits a float square would
  // lose. Differences of 1, 2 and 2 give 9, the distance squared, so compare it with a squared
  // radius.
  double sum = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
  sum += static_cast<double>(dz) * dz;
  return static_cast<float>(sum);
}

host::Vector2 Vector2Extension::GetRandomVector2(const host::Vector2& self, float floatRang) {
  float x = Jitter(self.x, floatRang);
  float y = Jitter(self.y, floatRang);
  return {x, y};
}

bool Vector2Extension::NearEqual(const host::Vector2& self, const host::Vector2& other) {
  return Near(self.x, other.x) && Near(self.y, other.y);
}

bool Vector2Extension::NearEqual(const mathlib::float2& self, const mathlib::float2& other) {
  return Near(self.x, other.x) && Near(self.y, other.y);
}

float Vector2Extension::SqrDistance(const host::Vector2& a, const host::Vector2& b) {
  float dx = a.x - b.x;
  float dy = a.y - b.y;
  return static_cast<float>(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
}

// Expects a unit quaternion. With x = w = 0.7071 and y = z = 0, the two terms are about 1 and 0,
// and atan2 gives about pi/2.
float Float3Extension::EulerX(const mathlib::quaternion& q) {
  float y = 2.0f * (q.w * q.x + q.y * q.z);
  float x = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Float3Extension::EulerY(const mathlib::quaternion& q) {
  float t = 2.0f * (q.w * q.y - q.z * q.x);
  // Rounding can push t slightly past 1 in magnitude, where asin would return NaN. The bound
  // catches that and keeps the sign.
  if (std::fabs(t) >= 1.0f) {
    constexpr float kHalfPi = 1.5707964f;
    return std::copysign(kHalfPi, t);
  }
  return static_cast<float>(std::asin(static_cast<double>(t)));
}

float Float3Extension::EulerZ(const mathlib::quaternion& q) {
  float y = 2.0f * (q.w * q.z + q.x * q.y);
  float x = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

mathlib::float3 Float3Extension::EulerAngles(const mathlib::quaternion& q) {
  return {EulerX(q), EulerY(q), EulerZ(q)};
}

host::Color ColorExtension::HtmlStringToColor(std::string_view htmlString) {
  host::Color c;
  // On failure whatever the parser left in c is dropped.
  if (!host::TryParseHtmlString(htmlString, c)) {
    return {0, 0, 0, 1};
  }
  return c;
}

// Alpha counts too. One 8-bit channel step is about 0.0039, far above the tolerance, so colours a
// single step apart already differ.
bool ColorExtension::NearlySame(const host::Color& c1, const host::Color& c2) {
  return Near(c1.r, c2.r) && Near(c1.g, c2.g) && Near(c1.b, c2.b) && Near(c1.a, c2.a);
}

bool ColorExtension::Equal(const host::Color32& c1, const host::Color32& c2) {
  return c1.r == c2.r && c1.g == c2.g && c1.b == c2.b && c1.a == c2.a;
}

}  // namespace fw
