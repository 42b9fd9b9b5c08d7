#include "framework/util/StringExtension.h"

// Sections: everyday helpers · numbers · vectors and colours · lists and maps · run-time types.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <stdexcept>

#include "framework/util/StringExtensionMaps.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Strings.h"
#include "platform/core/Utf8.h"

namespace fw {

namespace {

std::string RemoveParens(std::string_view s) {
  std::string out;
  for (char c : StringExtension::Trim(s)) {
    if (c != '(' && c != ')') {
      out += c;
    }
  }
  return out;
}

}  // namespace

void StringExtension::Warn(std::string_view text) { host::Debug::LogWarning(text); }
void StringExtension::Message(std::string_view text) { host::Debug::Log(text); }
void StringExtension::ErrorLine(std::string_view text) { host::Debug::LogError(text); }

// ------------------------------------------------------------------------- everyday helpers

std::string_view StringExtension::Trim(std::string_view s) { return host::TrimSpace(s); }

std::vector<std::string> StringExtension::Split(std::string_view selfStr, char splitSymbol) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = selfStr.find(splitSymbol, start);
    out.emplace_back(selfStr.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) {
      return out;
    }
    start = at + 1;
  }
}

std::vector<std::string> StringExtension::SplitAndTrim(std::string_view str, std::string_view separators) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = str.find_first_of(separators, start);
    out.emplace_back(Trim(str.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) {
      return out;
    }
    start = at + 1;
  }
}

std::string StringExtension::UppercaseFirst(std::string_view str) {
  if (str.empty()) {
    throw std::invalid_argument("UppercaseFirst: the text is empty");
  }
  std::string out(str);
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

std::string StringExtension::LowercaseFirst(std::string_view str) {
  if (str.empty()) {
    throw std::invalid_argument("LowercaseFirst: the text is empty");
  }
  std::string out(str);
  out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

std::string StringExtension::ToUnixLineEndings(std::string_view str) {
  std::string out;
  out.reserve(str.size());
  for (std::size_t i = 0; i < str.size(); ++i) {
    if (str[i] == '\r') {
      out += '\n';
      if (i + 1 < str.size() && str[i + 1] == '\n') {
        ++i;
      }
    } else {
      out += str[i];
    }
  }
  return out;
}

std::string StringExtension::ToCSV(const std::vector<std::string>& values) {
  std::string out;
  bool first = true;
  for (const auto& v : values) {
    if (v.empty()) {
      continue;
    }
    if (!first) {
      out += ", ";
    }
    first = false;
    out += Trim(v);
  }
  return out;
}

std::vector<std::string> StringExtension::ArrayFromCSV(std::string_view values) {
  std::vector<std::string> out;
  for (const auto& piece : Split(values, ',')) {
    if (!piece.empty()) {
      out.emplace_back(Trim(piece));
    }
  }
  return out;
}

std::string StringExtension::ToSpacedCamelCase(std::string_view text) {
  if (text.empty()) {
    throw std::invalid_argument("ToSpacedCamelCase: the text is empty");
  }
  std::string out;
  out.reserve(text.size() * 2);
  out += static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (std::isupper(static_cast<unsigned char>(text[i])) && text[i - 1] != ' ') {
      out += ' ';
    }
    out += text[i];
  }
  return out;
}

std::string StringExtension::LastWord(std::string_view selfUrl) {
  const std::size_t at = selfUrl.rfind('/');
  return std::string(at == std::string_view::npos ? selfUrl : selfUrl.substr(at + 1));
}

int StringExtension::ToInt(std::string_view selfStr, int defaulValue) {
  // whole numbers only: "2.5" is not an integer here
  std::string_view s = Trim(selfStr);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
  }
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return s.empty() || ec != std::errc() || p != s.data() + s.size() ? defaulValue : v;
}

float StringExtension::ToFloat(std::string_view selfStr, float defaulValue) {
  try {
    return ParseFloat(selfStr);
  } catch (const std::exception&) {
    return defaulValue;
  }
}

std::chrono::system_clock::time_point StringExtension::ToDateTime(std::string_view selfStr,
                                                                  std::chrono::system_clock::time_point defaultValue) {
  const std::string_view s = Trim(selfStr);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  auto num = [&](std::size_t at, std::size_t len, int& out) {
    if (at + len > s.size()) {
      return false;
    }
    auto [p, ec] = std::from_chars(s.data() + at, s.data() + at + len, out);
    return ec == std::errc() && p == s.data() + at + len;
  };
  const bool date = s.size() >= 10 && s[4] == '-' && s[7] == '-' && num(0, 4, y) && num(5, 2, mo) && num(8, 2, d);
  if (!date) {
    return defaultValue;
  }
  if (s.size() > 10) {
    const bool time = (s[10] == ' ' || s[10] == 'T') && s.size() >= 16 && s[13] == ':' && num(11, 2, h) &&
                      num(14, 2, mi) && (s.size() == 16 || (s.size() == 19 && s[16] == ':' && num(17, 2, sec)));
    if (!time) {
      return defaultValue;
    }
  }
  using namespace std::chrono;
  const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 59) {
    return defaultValue;
  }
  return sys_days(ymd) + hours(h) + minutes(mi) + seconds(sec);
}

std::string StringExtension::ReplaceFirst(std::string_view input, std::string_view oldValue,
                                          std::string_view newValue, std::size_t startAt) {
  if (startAt > input.size()) {
    throw std::out_of_range("ReplaceFirst: start position beyond the text");
  }
  const std::size_t at = input.find(oldValue, startAt);
  if (at == std::string_view::npos) {
    return std::string(input);
  }
  std::string out(input);
  out.replace(at, oldValue.size(), newValue);
  return out;
}

std::string StringExtension::RemoveString(std::string_view str, const std::vector<std::string>& targets) {
  std::string out(str);
  for (const auto& t : targets) {
    if (t.empty()) {
      continue;
    }
    for (std::size_t at = out.find(t); at != std::string::npos; at = out.find(t, at)) {
      out.erase(at, t.size());
    }
  }
  return out;
}

std::string StringExtension::FindBetween(std::string_view str, std::string_view front, std::string_view behined) {
  const std::size_t a = str.find(front);
  const std::size_t b = str.find(behined);
  if (a == std::string_view::npos || b == std::string_view::npos) {
    return std::string(str);
  }
  const std::size_t start = a + front.size();
  // the closing marker before the end of the opening one leaves nothing between
  return b <= start ? std::string() : std::string(str.substr(start, b - start));
}

std::string StringExtension::FindAfter(std::string_view str, std::string_view front) {
  const std::size_t a = str.find(front);
  return std::string(a == std::string_view::npos ? str : str.substr(a + front.size()));
}

bool StringExtension::HasChinese(std::string_view input) {
  for (std::size_t i = 0; i < input.size();) {
    const char32_t cp = host::DecodeUtf8At(input, i);
    if (cp >= 0x4E00 && cp <= 0x9FA5) return true;
  }
  return false;
}

float StringExtension::GetRandom(std::string_view str) {
  const auto pieces = Split(str, '~');
  const float a = GetValue<float>(pieces[0]);
  if (pieces.size() == 1) {
    return a;
  }
  const float b = GetValue<float>(pieces[1]);
  return host::Random::Range(std::min(a, b), std::max(a, b));
}

void StringExtension::Example() {
  const std::string empty;
  Message(ToText(IsNotNullAndEmpty(empty)));
  Message(ToText(IsNullOrEmpty(empty)));
  const std::string built = Append(Append(empty, "appended"), "1");
  Message(built);
  Message(ToText(IsNullOrEmpty(built)));
}

// ------------------------------------------------------------------------------------ numbers

namespace {

// Trimmed, one leading '+' allowed (from_chars takes none).
std::string_view NumberBody(std::string_view text, bool& plus) {
  std::string_view s = StringExtension::Trim(text);
  plus = !s.empty() && s.front() == '+';
  if (plus) {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') {
      throw std::invalid_argument("two signs");
    }
  }
  if (s.empty()) {
    throw std::invalid_argument("no number");
  }
  return s;
}

}  // namespace

double StringExtension::ParseDouble(std::string_view text) {
  bool plus = false;
  const std::string_view s = NumberBody(text, plus);
  double d = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || p != s.data() + s.size()) {
    throw std::invalid_argument("not a number");
  }
  return d;
}

float StringExtension::ParseFloat(std::string_view text) {
  bool plus = false;
  const std::string_view s = NumberBody(text, plus);
  float f = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
  if (ec != std::errc() || p != s.data() + s.size()) {
    throw std::invalid_argument("not a float");
  }
  return f;
}

// Whole numbers are read exactly (no precision lost above 2^53); other texts are read as a
// double and rounded to the nearest integer, ties to even.
std::int64_t StringExtension::ParseSigned(std::string_view text, std::int64_t min, std::int64_t max) {
  bool plus = false;
  const std::string_view s = NumberBody(text, plus);
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc() && p == s.data() + s.size()) {
    if (v < min || v > max) {
      throw std::out_of_range("out of range");
    }
    return v;
  }
  const double d = std::nearbyint(ParseDouble(text));
  if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max)) || d >= 9223372036854775808.0) {
    throw std::out_of_range("out of range");
  }
  return static_cast<std::int64_t>(d);
}

std::uint64_t StringExtension::ParseUnsigned(std::string_view text, std::uint64_t max) {
  bool plus = false;
  const std::string_view s = NumberBody(text, plus);
  std::uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc() && p == s.data() + s.size()) {
    if (v > max) {
      throw std::out_of_range("out of range");
    }
    return v;
  }
  double d = std::nearbyint(ParseDouble(text));
  if (d == 0) {
    d = 0;  // "-0.4" rounds to -0, which is 0
  }
  if (!(d >= 0 && d <= static_cast<double>(max)) || d >= 18446744073709551616.0) {
    throw std::out_of_range("out of range");
  }
  return static_cast<std::uint64_t>(d);
}

bool StringExtension::ParseBool(std::string_view text) {
  std::string s(Trim(text));
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (s == "true") {
    return true;
  }
  if (s == "false") {
    return false;
  }
  throw std::invalid_argument("not a boolean");
}

// ------------------------------------------------------------------------ vectors and colours

namespace {

bool ParseFloats(std::string_view input, char sep, float* out, int count, std::string_view kind) {
  const std::string text = RemoveParens(input);
  for (int i = 0; i < count; ++i) {
    out[i] = 0;
  }
  const auto pieces = StringExtension::Split(text, sep);
  if (static_cast<int>(pieces.size()) != count) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const std::string& piece = pieces[static_cast<std::size_t>(i)];
    std::string_view t = StringExtension::Trim(piece);
    if (!t.empty() && t.front() == '+') {
      t.remove_prefix(1);
    }
    float v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) {
      host::Debug::LogError(fmt::format("{} text \"{}\": \"{}\" is not a number", kind, input, piece));
      return false;
    }
    out[i] = v;
  }
  return true;
}

}  // namespace

bool StringExtension::ParseVector2(std::string_view in, host::Vector2& result, char sep) {
  float c[2];
  const bool ok = ParseFloats(in, sep, c, 2, "Vector2");
  result = {c[0], c[1]};
  return ok;
}

bool StringExtension::ParseVector3(std::string_view in, host::Vector3& result, char sep) {
  float c[3];
  const bool ok = ParseFloats(in, sep, c, 3, "Vector3");
  result = {c[0], c[1], c[2]};
  return ok;
}

bool StringExtension::ParseVector4(std::string_view in, host::Vector4& result, char sep) {
  float c[4];
  const bool ok = ParseFloats(in, sep, c, 4, "Vector4");
  result = {c[0], c[1], c[2], c[3]};
  return ok;
}

bool StringExtension::ParseQuaternion(std::string_view in, host::Quaternion& result, char sep) {
  float c[4];
  const bool ok = ParseFloats(in, sep, c, 4, "Quaternion");
  result = {c[0], c[1], c[2], c[3]};
  return ok;
}

bool StringExtension::ParseColor(std::string_view in, host::Color& result, char sep) {
  result = {0, 0, 0, 0};
  const auto pieces = Split(RemoveParens(in), sep);
  if (pieces.size() != 4) {
    return false;
  }
  double ch[4];
  for (int i = 0; i < 4; ++i) {
    try {
      ch[i] = ParseDouble(pieces[static_cast<std::size_t>(i)]);
    } catch (const std::exception&) {
      return false;
    }
  }
  // divided in double: a channel written as c * 255 comes back as exactly c
  result = {static_cast<float>(ch[0] / 255.0), static_cast<float>(ch[1] / 255.0), static_cast<float>(ch[2] / 255.0),
            static_cast<float>(ch[3] / 255.0)};
  return true;
}

std::string StringExtension::Vector2ToString(const host::Vector2& v) {
  return "(" + NumberText(v.x) + "," + NumberText(v.y) + ")";
}
std::string StringExtension::Vector3ToString(const host::Vector3& v) {
  return "(" + NumberText(v.x) + "," + NumberText(v.y) + "," + NumberText(v.z) + ")";
}
std::string StringExtension::Vector4ToString(const host::Vector4& v) {
  return "(" + NumberText(v.x) + "," + NumberText(v.y) + "," + NumberText(v.z) + "," + NumberText(v.w) + ")";
}
std::string StringExtension::QuaternionToString(const host::Quaternion& q) {
  return "(" + NumberText(q.x) + "," + NumberText(q.y) + "," + NumberText(q.z) + "," + NumberText(q.w) + ")";
}
std::string StringExtension::ColorToString(const host::Color& c) {
  // float * 255 is exact in double, so the text carries the channel without loss
  auto ch = [](float v) { return NumberText(static_cast<double>(v) * 255.0); };
  return "(" + ch(c.r) + "," + ch(c.g) + "," + ch(c.b) + "," + ch(c.a) + ")";
}

// ------------------------------------------------------------------------------ lists and maps

std::vector<std::string> StringExtension::ParseList(std::string_view strList, char listSpriter) {
  std::vector<std::string> out;
  if (strList.empty()) {
    return out;
  }
  for (const auto& piece : Split(Trim(strList), listSpriter)) {
    if (!piece.empty()) {
      out.emplace_back(Trim(piece));
    }
  }
  return out;
}

OrderedMap<std::string, std::string> StringExtension::ParseMap(std::string_view strMap, char keyValueSpriter,
                                                              char mapSpriter) {
  OrderedMap<std::string, std::string> out;
  if (strMap.empty()) {
    return out;
  }
  for (const auto& piece : Split(strMap, mapSpriter)) {
    if (piece.empty()) {
      continue;
    }
    const auto kv = Split(piece, keyValueSpriter);
    if (kv.size() != 2) {
      continue;
    }
    out.try_emplace(std::string(Trim(kv[0])), std::string(Trim(kv[1])));
  }
  return out;
}

// ------------------------------------------------------------------------------- run-time types

namespace {

using string_maps::Kind;
using string_maps::MapOf;
using string_maps::WithScalar;

struct ShortName {
  std::string_view name;
  Kind kind;
};
constexpr ShortName kShortNames[] = {
    {"int", Kind::Int},         {"short", Kind::Short},     {"ushort", Kind::UShort},
    {"uint", Kind::UInt},       {"byte", Kind::Byte},       {"sbyte", Kind::SByte},
    {"float", Kind::Float},     {"double", Kind::Double},   {"bool", Kind::Bool},
    {"string", Kind::String},   {"Vector2", Kind::Vector2}, {"Vector3", Kind::Vector3},
    {"Vector4", Kind::Vector4}, {"Quaternion", Kind::Quaternion}, {"Color", Kind::Color},
};

bool IsScalar(Kind k) { return k != Kind::List && k != Kind::Dictionary && k != Kind::Array; }

}  // namespace

std::string TypeDesc::Name() const {
  if (kind == Kind::List) {
    return "List<" + args[0].Name() + ">";
  }
  if (kind == Kind::Array) {
    return args[0].Name() + "[]";
  }
  if (kind == Kind::Dictionary) {
    return "Dictionary<" + args[0].Name() + ", " + args[1].Name() + ">";
  }
  for (const auto& s : kShortNames) {
    if (s.kind == kind) {
      return std::string(s.name);
    }
  }
  return "?";
}

std::optional<TypeDesc> StringExtension::GetTypeByString(std::string_view str) {
  const std::string_view s = Trim(str);
  for (const auto& n : kShortNames) {
    if (n.name == s) {
      return TypeDesc{n.kind, {}};
    }
  }
  const std::size_t lt = s.find('<');
  const std::size_t gt = s.find('>');
  auto inner = [&]() -> std::string_view {
    return lt == std::string_view::npos || gt == std::string_view::npos || gt < lt ? std::string_view()
                                                                                    : s.substr(lt + 1, gt - lt - 1);
  };
  if (s.starts_with("List")) {
    auto e = GetTypeByString(inner());
    // one level of nesting only
    if (!e || !IsScalar(e->kind)) {
      return std::nullopt;
    }
    return TypeDesc{Kind::List, {*e}};
  }
  if (s.starts_with("Dictionary")) {
    const std::string_view in = inner();
    const std::size_t comma = in.find(',');
    if (comma == std::string_view::npos) {
      return std::nullopt;
    }
    auto k = GetTypeByString(in.substr(0, comma));
    auto v = GetTypeByString(in.substr(comma + 1));
    if (!k || !v || !IsScalar(k->kind) || !IsScalar(v->kind)) {
      return std::nullopt;
    }
    return TypeDesc{Kind::Dictionary, {*k, *v}};
  }
  const std::size_t lb = s.find('[');
  const std::size_t rb = s.rfind(']');
  if (lb != std::string_view::npos && rb != std::string_view::npos && rb > lb) {
    auto e = GetTypeByString(s.substr(0, lb));
    // one-dimensional arrays of scalars only
    if (!e || !IsScalar(e->kind) || s.substr(lb, rb - lb + 1) != "[]") {
      return std::nullopt;
    }
    return TypeDesc{Kind::Array, {*e}};
  }
  return std::nullopt;
}

std::any StringExtension::TryGetValue(std::string_view value, const TypeDesc& type, std::any defultValue) {
  (void)defultValue;  // every named type has a conversion
  switch (type.kind) {
    case Kind::List:
      return WithScalar(type.args[0].kind, [&]<class E>(E*) { return std::any(GetValue<std::vector<E>>(value)); });
    case Kind::Array:
      return WithScalar(type.args[0].kind, [&]<class E>(E*) { return std::any(GetArray<E>(value)); });
    case Kind::Dictionary:
      return WithScalar(type.args[0].kind, [&]<class K>(K*) -> std::any {
        if constexpr (std::is_same_v<K, host::Vector2> || std::is_same_v<K, host::Vector3> ||
                      std::is_same_v<K, host::Vector4> || std::is_same_v<K, host::Quaternion> ||
                      std::is_same_v<K, host::Color> || std::is_floating_point_v<K>) {
          // vectors and floats make poor keys: the text is rejected as a map of them
          Warn(kParseFailed);
          return std::any();
        } else {
          return MapOf<K>(value, type.args[1].kind);
        }
      });
    default:
      return WithScalar(type.kind, [&]<class T>(T*) { return std::any(GetValue<T>(value)); });
  }
}

std::any StringExtension::GetValue(std::string_view value, const TypeDesc& type) {
  return TryGetValue(value, type, std::any());
}

std::string StringExtension::AnyToString(const std::any& value) {
  if (!value.has_value()) {
    return {};
  }
  std::optional<std::string> out;
  auto tryScalar = [&]<class T>(T*) {
    if (!out) {
      if (const T* v = std::any_cast<T>(&value)) {
        out = ConverToString(*v);
      } else if (const auto* l = std::any_cast<std::vector<T>>(&value)) {
        out = ConverToString(*l);
      }
    }
    return 0;
  };
  for (const auto& n : kShortNames) {
    WithScalar(n.kind, tryScalar);
  }
  return out.value_or(std::string());
}

}  // namespace fw
