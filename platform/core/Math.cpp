/*
 * Does the heavier arithmetic for rotations, colours and 4x4 matrices. Angles come in and go out
 * in degrees and are turned into radians inside. Rotations are meant to be unit quaternions, so
 * the blending and conversion functions normalize their results, and eulerAngles goes through
 * Matrix4x4::Rotate to read its angles from a matrix. Matrices act on column vectors, with the
 * translation in m[12] to m[14]. The builders fill in only some entries and rely on a
 * default-constructed matrix being the identity. Degenerate input mostly yields a plain fallback,
 * such as the identity or a zero matrix, rather than an error.
 */
#include "platform/core/Math.h"

#include <array>
#include <cctype>
#include <utility>

namespace host {

namespace {

// Brings an angle into 0 up to but not including 360. fmod keeps the sign, so -90 stays -90 and
// becomes 270 by the addition. A tiny negative value can round to exactly 360 there, which the
// last test turns into 0.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

// ----------------------------------------------------------------------------------- Quaternion
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // q = qy * qx * qz: z is applied first, then x, then y.
  return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion holds half the angle: 90 degrees about the y axis gives y and w of about 0.7071
  // each.
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(Dot(*this, *this));
  // Too short to have a usable direction; dividing would blow up rounding noise or give NaN.
  if (m < 1e-20f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v' = v + 2w(u x v) + 2 u x (u x v), u = (x, y, z)
  Vector3 u(q.x, q.y, q.z);
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

Vector3 Quaternion::eulerAngles() const {
  // Rotate assumes a unit quaternion, so the length is taken out first.
  Matrix4x4 r = Matrix4x4::Rotate(normalized());
  // R = Ry * Rx * Rz: m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x, m10 = cos x sin z,
  // m11 = cos x cos z.
  float sx = -r(1, 2);
  float ex, ey, ez;
  // Near a pitch of 90 degrees either way, cos x is almost 0 and the four entries used in the
  // other branch are mostly noise. Yaw and roll then turn about the same axis, so roll is set to 0
  // and yaw takes the whole turn. With no roll, m20 is -sin y and m00 is cos y.
  if (sx >= 0.99999f || sx <= -0.99999f) {
    ex = sx > 0 ? 90.0f : -90.0f;
    ez = 0.0f;
    ey = std::atan2(-r(2, 0), r(0, 0)) * Mathf::Rad2Deg;
  } else {
    ex = std::asin(Mathf::Clamp(sx, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    ey = std::atan2(r(0, 2), r(2, 2)) * Mathf::Rad2Deg;
    ez = std::atan2(r(1, 0), r(1, 1)) * Mathf::Rad2Deg;
  }
  // No angle comes out negative: a pitch of -30 reads as 330.
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the Abs. The cap at 1 keeps rounding from sending acos
  // out of its range.
  float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  // Turns below about 0.16 degrees read as exactly 0, since acos is very sensitive to rounding
  // this close to 1.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // Flipping b when the dot product is negative picks the shorter way round without changing the
  // rotation it stands for.
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
               a.w + (b.w * sign - a.w) * t};
  return q.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  Quaternion bb = b;
  // The same flip as in Lerp; d is negated with it, so theta is at most 90 degrees.
  if (d < 0.0f) {
    d = -d;
    bb = {-b.x, -b.y, -b.z, -b.w};
  }
  // For nearly equal rotations sin(theta) nears 0 and the divisions below lose precision. Over so
  // small an arc the straight blend is practically the same.
  if (d > 0.9995f) return Lerp(a, bb, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  // The weights keep the turning speed even: with theta at 90 degrees and t at 0.5, both are about
  // 0.7071.
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb, a.w * wa + bb.w * wb}
      .normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // With up along the view direction, or zero, there is no sideways axis to build from, so the
  // shortest turn to f is used and up has no say.
  if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), f);
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch solves for a component that is large enough to divide by. Here s is 4w: no
  // rotation has trace 3, so s is 4 and w is 1. A half turn about y has trace -1, which would make
  // this s 0, so the m11 branch handles it with s 4 and y 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 1.0f - 1e-6f) return identity();
  // For opposite directions the cross product vanishes and 1 + d is about 0. Any perpendicular
  // axis will do for a half turn; up is tried when a lies along right.
  if (d < -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // c has length sin and w is 1 + cos of the full angle, which normalizes to the sine and cosine
  // of half the angle, so no trigonometric call is needed.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// ---------------------------------------------------------------------------------------- Color
void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float mx = c.maxColorComponent();
  float mn = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
  float delta = mx - mn;
  v = mx;
  // Black and greys have no hue, and the divisions by mx and delta below would fail for them.
  if (mx <= 0.0f || delta <= 0.0f) {
    h = 0.0f;
    s = 0.0f;
    return;
  }
  s = delta / mx;
  // The hue is counted in sixths of the circle, with red at 0, green at 2 and blue at 4. Yellow
  // (1, 1, 0) gives 1, so h ends as 1/6.
  if (c.r >= mx) {
    h = (c.g - c.b) / delta;
  } else if (c.g >= mx) {
    h = 2.0f + (c.b - c.r) / delta;
  } else {
    h = 4.0f + (c.r - c.g) / delta;
  }
  h /= 6.0f;
  // Hues between magenta and red come out negative: (1, 0, 1) gives -1/6, which becomes 5/6.
  if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  Color out(v, v, v, 1.0f);
  if (s > 0.0f) {
    // Only the fraction of the hue counts, so 1.25 acts as 0.25 and -0.25 as 0.75. Cyan at 0.5
    // gives h6 3, and with s and v at 1 case 3 yields (0, 1, 1).
    float h6 = (h - std::floor(h)) * 6.0f;
    // A tiny negative hue can round up to 6 here; the remainder brings it back to sector 0.
    int i = static_cast<int>(std::floor(h6)) % 6;
    float f = h6 - std::floor(h6);
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (i) {
      case 0:
        out = {v, t, p, 1};
        break;
      case 1:
        out = {q, v, p, 1};
        break;
      case 2:
        out = {p, v, t, 1};
        break;
      case 3:
        out = {p, q, v, 1};
        break;
      case 4:
        out = {t, p, v, 1};
        break;
      default:
        out = {v, p, q, 1};
        break;
    }
  }
  // With hdr set, a v above 1 is kept as it is.
  if (!hdr) {
    out.r = Mathf::Clamp01(out.r);
    out.g = Mathf::Clamp01(out.g);
    out.b = Mathf::Clamp01(out.b);
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColour {
  const char* name;
  Color32 value;
};

// Names must be lower case, because the lookup lowers only the text it is given.
constexpr std::array<NamedColour, 23> kNamedColours{{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},   {"maroon", {128, 0, 0, 255}},        {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},   {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
}};

// Two digits in any case: 165 gives "A5" and 0 gives "00".
std::string HexByte(std::uint8_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[v >> 4], kDigits[v & 15]};
}

}  // namespace

// out is written only when the result is true, so a caller's default survives bad text.
bool TryParseHtmlString(std::string_view text, Color& out) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    std::string lower;
    for (char c : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const auto& n : kNamedColours) {
      if (lower == n.name) {
        out = Color(n.value);
        return true;
      }
    }
    return false;
  }
  std::string_view hex = text.substr(1);
  // Checked before any conversion, so HexDigit's -1 never gets into a channel.
  for (char c : hex) {
    if (HexDigit(c) < 0) return false;
  }
  // Alpha starts opaque for the forms that leave it out.
  std::uint8_t ch[4] = {0, 0, 0, 255};
  if (hex.size() == 3 || hex.size() == 4) {
    // Times 17 doubles the digit: "#F80" gives 255, 136, 0, the same as "#FF8800".
    for (std::size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<std::uint8_t>(HexDigit(hex[i]) * 17);
  } else if (hex.size() == 6 || hex.size() == 8) {
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
      ch[i] = static_cast<std::uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    }
  } else {
    return false;
  }
  out = Color(Color32(ch[0], ch[1], ch[2], ch[3]));
  return true;
}

// No '#' is put in front. TryParseHtmlString needs one, or it looks the text up as a colour name.
std::string ToHtmlStringRGB(const Color& c) {
  Color32 b(c);
  return HexByte(b.r) + HexByte(b.g) + HexByte(b.b);
}

std::string ToHtmlStringRGBA(const Color& c) {
  Color32 b(c);
  return HexByte(b.r) + HexByte(b.g) + HexByte(b.b) + HexByte(b.a);
}

// ------------------------------------------------------------------------------------ Matrix4x4
Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
  Matrix4x4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

// Expects a unit quaternion; any other length would bring scaling and skew into the result.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
  float xx = q.x * x, yy = q.y * y, zz = q.z * z;
  float xy = q.x * y, xz = q.x * z, yz = q.y * z;
  float wx = q.w * x, wy = q.w * y, wz = q.w * z;
  Matrix4x4 r;
  r(0, 0) = 1.0f - (yy + zz);
  r(1, 0) = xy + wz;
  r(2, 0) = xz - wy;
  r(0, 1) = xy - wz;
  r(1, 1) = 1.0f - (xx + zz);
  r(2, 1) = yz + wx;
  r(0, 2) = xz + wy;
  r(1, 2) = yz - wx;
  r(2, 2) = 1.0f - (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
  Matrix4x4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

// Gives Translate * Rotate * Scale without the two products. Scaling the columns of the rotation
// means that scale acts first, along the object's own axes.
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
  Matrix4x4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

// Maps the box to -1 to 1 on each axis: with left 0 and right 800, x 0 goes to -1 and 800 to 1.
// The view looks down negative z, so z = -zNear goes to -1. Opposite planes must differ, as their
// distance is divided by.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

// Applied to a vector, the product acts as b first and then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
      r(row, col) = s;
    }
  }
  return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  // A w of 0 has no finite point; the coordinates are then returned undivided.
  float w = r.w != 0.0f ? 1.0f / r.w : 1.0f;
  return {r.x * w, r.y * w, r.z * w};
}

// Leaves out the bottom row and the division, so it agrees with MultiplyPoint only when that row
// is 0, 0, 0, 1, as in a TRS matrix but not in a perspective one.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out column 3, so directions turn and scale but do not shift.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan with partial pivoting on a row-major copy.
  float a[4][8];
  // The left half holds the matrix and the right half the identity. The row steps that turn the
  // left into the identity turn the right into the inverse.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = (*this)(r, c);
      a[r][c + 4] = r == c ? 1.0f : 0.0f;
    }
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      // The largest entry is taken as pivot, which limits rounding error and copes with a 0 on the
      // diagonal.
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    // No usable pivot means no inverse, as for a scale of 0 on one axis. The caller gets an
    // all-zero matrix and no other sign of it.
    if (std::fabs(a[pivot][col]) < 1e-12f) {
      Matrix4x4 zero;
      for (float& v : zero.m) v = 0.0f;
      return zero;
    }
    if (pivot != col) {
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
    }
    float inv = 1.0f / a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      // Copied first, because the loop below overwrites a[r][col] while the factor is still
      // needed.
      float f = a[r][col];
      if (f == 0.0f) continue;
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out(r, c) = a[r][c + 4];
  }
  return out;
}

}  // namespace host
