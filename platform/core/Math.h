/*
 * Does float arithmetic for geometry and colour on small structs that are passed around by value.
 * The scalar helpers come first and the later types build on them: vector angles and interpolation
 * go through the clamps, colours compare as four-component vectors, and matrices take vectors and
 * quaternions as input. Short operations are defined inline, while the longer quaternion, colour
 * and matrix routines are only declared. Pairs of types that convert into each other need a
 * forward declaration, with the converting constructor defined once both are complete, so the
 * order of the structs matters. No call leaves state behind here; the one running value, the
 * velocity of the damped step, belongs to the caller.
 */
#pragma once

// The host's value types: vectors, quaternions, colours, rectangles, matrices and float helpers.
// Sections: Mathf · Vector2 · Vector3 · Vector4 · Vector2Int · Quaternion · Color · Color32 ·
// Rect · Matrix4x4.
//
// Equality follows the host's tolerant rules: vectors compare equal when their squared distance
// is below 1e-10 (a distance of 1e-5), quaternions when their dot product is near 1, colours as
// vectors. Value types; no lifetime concerns.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// ---------------------------------------------------------------------------------------- Mathf
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  // Sin, Cos and Atan2 work in radians, while DeltaAngle and the angle methods of the vectors work
  // in degrees. Multiply by these factors when passing a value from one group to the other.
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // This is the smallest normal positive float, not the rounding step at 1: 1.0f + Epsilon is
  // still 1.0f. It cannot serve alone as a tolerance for ordinary values.
  static constexpr float Epsilon = 1.17549435e-38f;
  static constexpr float Infinity = __builtin_huge_valf();

  static float Abs(float v) { return std::fabs(v); }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  static float Sqrt(float v) { return std::sqrt(v); }
  static float Pow(float a, float b) { return std::pow(a, b); }
  static float Sin(float v) { return std::sin(v); }
  static float Cos(float v) { return std::cos(v); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  // Zero counts as positive, so the result is 1 or -1 and never 0. SignedAngle depends on this to
  // keep the angle between exactly opposite vectors.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static float Floor(float v) { return std::floor(v); }
  static float Ceil(float v) { return std::ceil(v); }
  // Halves go to the even neighbour, as the host rounds.
  static float Round(float v) { return std::nearbyint(v); }
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. As in the two conversions below,
  // the rounded value must fit an int, because the cast is undefined for anything larger.
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  // The floor has to come before the cast, which truncates towards zero: -1.5 gives -2 here, where
  // a bare cast would give -1.
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  // Expects lo <= hi. A NaN fails both comparisons and comes back unchanged, so clamping does not
  // filter it out.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  // Without the clamp, t outside 0..1 extrapolates along the same line: from 0 to 10, t = 1.5
  // gives 15, where Lerp stops at 10.
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Descending ranges work too, since both differences change sign: a = 10, b = 0, v = 7.5 gives
  // -2.5 / -10 = 0.25. An empty range returns 0 instead of dividing by zero.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  static bool Approximately(float a, float b) {
    // The tolerance grows with the larger operand: around 1000 it is about 0.001. The tiny floor
    // matters when both are zero, because the strict comparison 0 < 0 would otherwise call them
    // different. Near zero the test is very strict, so 0 and 1e-20 do not match.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }
  static float Repeat(float t, float length) {
    // Floor, unlike a truncating remainder, brings negative input into the range: t = -30 with
    // length 360 has quotient floor -1 and gives 330. The clamp catches rounding that lands
    // slightly outside, so the result can equal length itself. Length must be positive.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  static float PingPong(float t, float length) {
    // Wraps over a full there-and-back cycle of twice the length, then folds the second half back.
    // With length 3, t = 4 stays 4 after the wrap and gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot and lets callers test for arrival exactly. A
    // negative maxDelta fails this test and moves the value away from the target.
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends, so motion starts and stops gently. For
    // example, t = 0.25 becomes 0.1875 - 0.03125 = 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // The host's critically damped step towards `target`. A frame of no time leaves the value and
  // gives a velocity of 0 (the host's formula would divide by zero when it overshoots).
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime) {
    // The lower bound keeps omega finite when the caller passes a zero or negative smoothing time.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x), the decay factor of the damped spring over this step.
    // It is 1 when deltaTime is 0 and falls towards 0 for long frames, which keeps large steps
    // stable.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // The real target is saved because the variable is about to be replaced by a nearer one, and
    // the overshoot test below needs the real one.
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // Limiting the distance is what enforces maxSpeed, so the working target moves to match. From
    // 0 to 100 with maxSpeed 10 and smoothTime 1, change is cut from -100 to -10 and the step aims
    // at 10.
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    // The velocity is both input and output: the caller must keep it between frames and pass the
    // same variable again, one per animated value. temp has to be computed first, from the old
    // velocity.
    currentVelocity = (currentVelocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the output has passed the real target in the direction of travel, or has reached
    // it while descending. The value then snaps to the target; output equals originalTo by the
    // time the velocity is computed, so the velocity becomes 0.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
      output = originalTo;
      currentVelocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
  }
  // The sRGB transfer curves, exact and piecewise (not the 2.2 power approximation). Values
  // outside 0..1 follow the same pieces: the linear one below the knee, the power one above.
  static float GammaToLinearSpace(float value) {
    // The two pieces meet here: 0.04045 / 12.92 is about 0.0031308, the knee of the opposite
    // curve, so the functions undo each other up to rounding. The linear piece also keeps negative
    // input away from pow, which would return NaN. An input of 0.5 gives about 0.214.
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
  }
  static float LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
  }
  static float DeltaAngle(float current, float target) {
    // Wrapping first and then folding the upper half gives the shortest signed turn: 350 to 10 is
    // -340, wrapped to 20, while 10 to 350 is 340, folded to -20. A half turn stays +180.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
  }
};

// -------------------------------------------------------------------------------------- Vector3
struct Vector3;

// -------------------------------------------------------------------------------------- Vector2
struct Vector2 {
  float x = 0.0f, y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Narrowing drops z and so has to be written out, while widening to three components is
  // implicit. Only declared here because Vector3 is still incomplete.
  explicit constexpr Vector2(const Vector3& v);

  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    float m = magnitude();
    // Vectors of length 1e-5 or less become zero instead of being divided by a tiny length, so
    // callers that need a unit vector must handle a zero result.
    return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
  }
  void Normalize() { *this = normalized(); }
  void Set(float x_, float y_) { x = x_, y = y_; }

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static float SqrDistance(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float m = d.magnitude();
    // The zero check matters when maxDelta is negative: coincident points would otherwise reach
    // the division by m. From (0,0) to (3,4) with maxDelta 1, m is 5 and the step lands on (0.6,
    // 0.8).
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  // Unsigned angle in degrees.
  static float Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio for parallel vectors just past 1, where acos returns NaN, hence
    // the clamp. A zero-length input has already returned 0.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  static float SignedAngle(Vector2 from, Vector2 to) {
    // The sign comes from the z of the cross product: right to up gives 1 and so +90, and up to
    // right gives -90. Exactly opposite vectors have a cross product of 0 and report +180.
    float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return Angle(from, to) * sign;
  }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  Vector2& operator+=(Vector2 b) { return *this = *this + b; }
  Vector2& operator-=(Vector2 b) { return *this = *this - b; }
  Vector2& operator*=(float d) { return *this = *this * d; }
  Vector2& operator/=(float d) { return *this = *this / d; }
  // Compares squared lengths to avoid a square root. Tolerant equality is not transitive: a may
  // equal b and b equal c while a differs from c, so it does not suit hash or ordered keys. A
  // vector with a NaN or infinite component does not even equal itself.
  friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
  friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
  // Bitwise-exact comparison, for tests and hashing.
  bool ExactlyEquals(Vector2 b) const { return x == b.x && y == b.y; }
};

struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  // Widening a 2-vector sets z to 0, as the host's implicit conversion does.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT(google-explicit-constructor)

  // Index 0 is x, 1 is y and any other value selects z; the index is not range checked.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
  }
  void Normalize() { *this = normalized(); }
  void Set(float x_, float y_, float z_) { x = x_, y = y_, z = z_; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    // The order of operands sets the sign: right cross up gives (0, 0, 1), which is forward, and
    // swapping them gives back. Parallel inputs give zero.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
  }
  static float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }

  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  Vector3& operator+=(const Vector3& b) { return *this = *this + b; }
  Vector3& operator-=(const Vector3& b) { return *this = *this - b; }
  Vector3& operator*=(float d) { return *this = *this * d; }
  Vector3& operator/=(float d) { return *this = *this / d; }
  friend bool operator==(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
  }
  friend bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
  // Compares with == and no tolerance, so 0.0f matches -0.0f and NaN matches nothing. A hash used
  // with it must give both zeros the same value.
  bool ExactlyEquals(const Vector3& b) const { return x == b.x && y == b.y && z == b.z; }
};

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

// -------------------------------------------------------------------------------------- Vector4
struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
  // w defaults to 0, which in homogeneous coordinates marks a direction that translation does not
  // affect. Pass w = 1 for a point.
  constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}  // NOLINT

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr Vector4 operator*(const Vector4& a, float d) {
    return {a.x * d, a.y * d, a.z * d, a.w * d};
  }
  friend constexpr Vector4 operator/(const Vector4& a, float d) {
    return {a.x / d, a.y / d, a.z / d, a.w / d};
  }
  friend bool operator==(const Vector4& a, const Vector4& b) {
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
  }
  friend bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }
};

// ----------------------------------------------------------------------------------- Vector2Int
struct Vector2Int {
  int x = 0, y = 0;
  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
  // Implicit, so integer vectors can be passed where Vector2 is expected. Components beyond 2^24
  // in magnitude may be rounded, as a float cannot hold every larger int.
  operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }  // NOLINT
};

// ----------------------------------------------------------------------------------- Quaternion
struct Quaternion {
  // w starts at 1 so that a default-constructed value is the identity rotation; all zeros would
  // not be a rotation.
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotates z degrees about z, then x about x, then y about y (the host's order).
  static Quaternion Euler(float ex, float ey, float ez);
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Rotation whose forward (+z) looks along `forward` with `up` as near up as possible.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // This is the conjugate, which equals the inverse only for unit quaternions because nothing
  // divides by the squared length. Normalise first if the value may have drifted.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  Quaternion normalized() const;

  friend Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    // The Hamilton product, which does not commute: (1,0,0,0) times (0,1,0,0) gives z = 1, and the
    // reverse order gives z = -1. In a * b the rotation b is applied first, then a.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(const Quaternion& q, const Vector3& v);
  // For unit quaternions the dot product is the cosine of half the angle between them, so this
  // accepts a difference of roughly 0.16 degrees. q and -q describe the same rotation but have a
  // dot product of -1 and compare unequal.
  friend bool operator==(const Quaternion& a, const Quaternion& b) { return Dot(a, b) > 1.0f - 1e-6f; }
  friend bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }
};

// ---------------------------------------------------------------------------------------- Color
struct Color32;

struct Color {
  // Alpha also starts at 0, so a default colour is fully transparent, while the constructor with
  // three channels makes an opaque one. Channels are not limited to 0..1 here.
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  Color(const Color32& c);  // NOLINT(google-explicit-constructor)

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not pure (1, 1, 0): the green and blue channels are 235/255 and 4/255.
  static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  static Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }
  static Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Hue, saturation and value each in [0, 1].
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);

  // The weights add up to 1, so a neutral grey keeps its level, while pure green gives 0.587.
  // Alpha is ignored.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  friend constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  // Alpha is scaled along with the rest: white times 0.5 is half transparent as well as grey.
  // Restore a afterwards if only the brightness should change.
  friend constexpr Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
  friend constexpr Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
  friend bool operator==(const Color& x, const Color& y) {
    // Alpha takes part in the comparison. One byte step is 1/255, about 0.004, far above the
    // tolerance, so colours made from different bytes stay distinct.
    return Vector4(x.r, x.g, x.b, x.a) == Vector4(y.r, y.g, y.b, y.a);
  }
  friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel is clamped to [0, 1] and rounded to the nearest byte.
  Color32(const Color& c)  // NOLINT(google-explicit-constructor)
      : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

  static std::uint8_t ToByte(float v) {
    // Clamping comes before the cast because converting an out-of-range float to a byte is
    // undefined. Brightness above 1 is lost: 2.0 becomes 255. A value of 0.5 scales to 127.5 and
    // rounds to the even 128.
    return static_cast<std::uint8_t>(std::nearbyint(Mathf::Clamp01(v) * 255.0f));
  }
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Dividing by 255 mirrors the scaling in ToByte, so a byte colour survives the trip to floats and
// back unchanged: 200 becomes about 0.784 and returns as 200.
inline Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

// The host's HTML colour parser: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" and the named colours
// red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver, grey, gray,
// black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta. False on anything else,
// and `out` is then left as it was.
bool TryParseHtmlString(std::string_view text, Color& out);
// "RRGGBB" / "RRGGBBAA" upper-case hex, no '#'.
std::string ToHtmlStringRGB(const Color& c);
std::string ToHtmlStringRGBA(const Color& c);

// ----------------------------------------------------------------------------------------- Rect
struct Rect {
  // Width and height may be negative. The fields and size() keep the sign, while the min and max
  // accessors sort the edges.
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(Vector2 position, Vector2 size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    // Bounds passed in the wrong order are not swapped but give a negative size. (2, 3, 10, 7)
    // gives width 8 and height 4.
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  // Taking the smaller of the two edges handles negative sizes: x = 10 with width -4 gives xMin 6
  // and xMax 10. Contains and Overlaps rely on this.
  float xMin() const { return Mathf::Min(x, x + width); }
  float xMax() const { return Mathf::Max(x, x + width); }
  float yMin() const { return Mathf::Min(y, y + height); }
  float yMax() const { return Mathf::Max(y, y + height); }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }

  // Lower edges are inside, upper edges outside, as the host tests.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool Overlaps(const Rect& o) const {
    // Strict comparisons mean that rectangles sharing just an edge do not overlap: one spanning
    // 0..1 and another spanning 1..2 fail on 1 < 1.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // Compares the four fields exactly, without the vectors' tolerance. Two rectangles covering the
  // same area, one with a negative width, are unequal.
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// ------------------------------------------------------------------------------------ Matrix4x4
// Column-major: m[col * 4 + row]. Points are columns (M * p).
struct Matrix4x4 {
  // Each group of four values is a column, and the default is the identity, which identity()
  // relies on when it returns an empty initialiser.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // The row comes first in the call although storage runs by column: row 0, column 3 is m[12], the
  // x translation. Indices are not checked and must be 0 to 3.
  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 Translate(const Vector3& t);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& s);
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  // General inverse; a singular matrix gives all zeros.
  Matrix4x4 inverse() const;
  Vector3 MultiplyPoint(const Vector3& p) const;     // with the projective divide
  Vector3 MultiplyPoint3x4(const Vector3& p) const;  // affine
  Vector3 MultiplyVector(const Vector3& v) const;    // no translation
  // Reads the first three rows of the last column, where translation sits when points are columns.
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& a, const Vector4& v);
};

}  // namespace host
