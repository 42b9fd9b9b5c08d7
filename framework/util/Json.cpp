/*
 * Turns JSON text into typed values or a tree, and writes values back as text. The reader moves
 * one cursor forward over the text, and typed reads, skipping and tree building share the same
 * token functions; a failure throws JsonError with its position. After BeginObject or BeginArray
 * the caller asks for the next item until the answer is false, which also closes the container.
 * The writer appends to one string and keeps an item count per open container to place commas and
 * indentation. Both sides also handle brace-number lists such as {1, 2, 3}, which the tree holds
 * as arrays.
 */
#include "framework/util/Json.h"

#include "framework/util/ByteHelper.h"
#include "platform/core/Utf8.h"

// Sections: errors · reader (strings, numbers, containers, skipping, trees) · writer · numbers.

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace fw {

// ------------------------------------------------------------------------------------ errors

JsonError::JsonError(std::string message) : std::runtime_error(message), message_(std::move(message)) {
  Rebuild();
}

JsonError::JsonError(std::string message, std::size_t line, std::size_t column, std::size_t offset)
    : std::runtime_error(message), message_(std::move(message)), line_(line), column_(column), offset_(offset) {
  Rebuild();
}

// Steps go in front, so code that adds its own step while the error travels outward builds the
// path from the inside: PrependIndex(3), then PrependMember("items"), gives $.items[3].
void JsonError::PrependMember(std::string_view name) {
  path_.insert(0, "." + std::string(name));
  Rebuild();
}

void JsonError::PrependIndex(std::size_t index) {
  path_.insert(0, "[" + std::to_string(index) + "]");
  Rebuild();
}

void JsonError::Rebuild() {
  full_ = "JSON ";
  if (line_ != 0) {
    full_ += "line " + std::to_string(line_) + ", column " + std::to_string(column_) + " (offset " +
             std::to_string(offset_) + ")";
  } else {
    full_ += "write";
  }
  if (!path_.empty()) {
    full_ += " at $" + path_;
  }
  full_ += ": " + message_;
}

namespace json {
void ThrowWriteError(std::string message) { throw JsonError(std::move(message)); }
// Raises a plain runtime_error, so a handler for JsonError does not catch it.
void ThrowCloneError(std::string message) { throw std::runtime_error(std::move(message)); }
}  // namespace json

// Linear search. A missing name and a value that is not an object both give nullptr. The pointer
// leads into this tree and lasts only as long as the object's storage is unchanged.
const JsonValue* JsonValue::Find(std::string_view key) const {
  if (const auto* obj = std::get_if<Object>(&v_)) {
    for (const auto& [k, v] : *obj) {
      if (k == key) {
        return &v;
      }
    }
  }
  return nullptr;
}

// ------------------------------------------------------------------------------------ reader

namespace {

std::string Describe(const char* p, const char* end) {
  if (p >= end) {
    return "the end of the text";
  }
  const unsigned char c = static_cast<unsigned char>(*p);
  // Control and non-ASCII bytes are shown in hex, which keeps the message printable even when the
  // position falls inside a multi-byte character.
  if (c < 0x20 || c >= 0x7f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
    return buf;
  }
  return std::string("'") + *p + "'";
}

// Length of the valid UTF-8 sequence at p, 0 when it is not one (overlong forms and surrogates
// are refused).
std::size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
  const std::string_view s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
  std::size_t n = 0;
  char32_t cp = 0;
  return host::TryDecodeUtf8(s, n, cp) && cp >= 0x80 ? n : 0;
}

bool IsIntegerToken(std::string_view t) {
  // The spelling decides, not the value: 1e3 and 2.0 are not integer tokens and take the callers'
  // floating-point path.
  return t.find_first_of(".eE") == std::string_view::npos;
}

}  // namespace

// Line and column are counted from the start of the text only when an error is raised, so normal
// reading has to maintain nothing but the cursor. The scan is clamped to the text's end, while the
// offset is reported as given.
void JsonReader::FailMessageAt(std::size_t offset, std::string message) {
  std::size_t line = 1, column = 1;
  const char* at = begin_ + std::min<std::size_t>(offset, static_cast<std::size_t>(end_ - begin_));
  for (const char* q = begin_; q < at; ++q) {
    if (*q == '\n') {
      ++line, column = 1;
    } else if ((static_cast<unsigned char>(*q) & 0xC0) != 0x80) {
      ++column;  // columns count characters, not bytes
    }
  }
  throw JsonError(std::move(message), line, column, offset);
}

void JsonReader::FailAt(std::size_t offset, std::string_view expected) {
  const char* at = begin_ + std::min<std::size_t>(offset, static_cast<std::size_t>(end_ - begin_));
  FailMessageAt(offset, "expected " + std::string(expected) + ", got " + Describe(at, end_));
}

void JsonReader::Fail(std::string_view expected) {
  // Moves past white space first, so that the position and the "got" part describe the next token.
  SkipSpace();
  FailAt(Offset(), expected);
}

void JsonReader::Expect(char c, std::string_view expected) {
  SkipSpace();
  if (p_ >= end_ || *p_ != c) {
    Fail(expected);
  }
  ++p_;
}

void JsonReader::ExpectEnd() {
  SkipSpace();
  if (p_ != end_) {
    Fail("the end of the text");
  }
}

bool JsonReader::TryNull() {
  SkipSpace();
  // The cursor passes the word only on a match; otherwise it rests on the next token, ready for
  // another kind of read. Whatever directly follows the word is left for the next read to judge.
  if (end_ - p_ >= 4 && std::memcmp(p_, "null", 4) == 0) {
    p_ += 4;
    return true;
  }
  return false;
}

bool JsonReader::ReadBool() {
  SkipSpace();
  if (end_ - p_ >= 4 && std::memcmp(p_, "true", 4) == 0) {
    p_ += 4;
    return true;
  }
  if (end_ - p_ >= 5 && std::memcmp(p_, "false", 5) == 0) {
    p_ += 5;
    return false;
  }
  Fail("true or false");
}

std::string_view JsonReader::ReadString() {
  SkipSpace();
  // The view points either into the text or into valueScratch_, so it must be copied before the
  // next string is read. Member names use keyScratch_ instead, which lets a name survive the
  // reading of a string value.
  return ParseString(valueScratch_);
}

std::string_view JsonReader::ParseString(std::string& scratch) {
  if (p_ >= end_ || *p_ != '"') {
    Fail("a string");
  }
  ++p_;
  const char* start = p_;
  // Fast path: no escapes, plain ASCII; the view points into the text.
  while (p_ < end_) {
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      // The post-increment yields the position of the closing quote for the length and leaves the
      // cursor behind it.
      return std::string_view(start, static_cast<std::size_t>(p_++ - start));
    }
    if (c == '\\' || c < 0x20 || c >= 0x80) {
      break;
    }
    ++p_;
  }
  // The plain characters passed so far are copied, and the slow path goes on from the byte that
  // stopped the fast one.
  scratch.assign(start, p_);
  while (true) {
    if (p_ >= end_) {
      Fail("'\"' closing the string");
    }
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      return scratch;
    }
    if (c < 0x20) {
      FailMessageAt(Offset(), "control character in string (write it as an escape)");
    }
    if (c >= 0x80) {
      const std::size_t n =
          Utf8Length(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
      if (n == 0) {
        FailMessageAt(Offset(), "invalid UTF-8 in string");
      }
      scratch.append(p_, n);
      p_ += n;
      continue;
    }
    if (c != '\\') {
      scratch += static_cast<char>(c);
      ++p_;
      continue;
    }
    // Remembers the backslash, so that a surrogate error points to the start of the escape
    // although the cursor has moved on.
    const std::size_t escAt = Offset();
    ++p_;
    if (p_ >= end_) {
      Fail("an escape character");
    }
    switch (*p_++) {
      case '"': scratch += '"'; break;
      case '\\': scratch += '\\'; break;
      case '/': scratch += '/'; break;
      case 'b': scratch += '\b'; break;
      case 'f': scratch += '\f'; break;
      case 'n': scratch += '\n'; break;
      case 'r': scratch += '\r'; break;
      case 't': scratch += '\t'; break;
      case 'u': {
        // The cursor moves only after all four digits have been accepted, so Offset() + i is the
        // position of the bad digit.
        auto hex4 = [&]() -> std::uint32_t {
          if (end_ - p_ < 4) {
            FailAt(Offset(), "four hexadecimal digits");
          }
          std::uint32_t v = 0;
          for (int i = 0; i < 4; ++i) {
            const int h = HexDigitValue(p_[i]);
            if (h < 0) {
              FailAt(Offset() + static_cast<std::size_t>(i), "a hexadecimal digit");
            }
            v = (v << 4) | static_cast<std::uint32_t>(h);
          }
          p_ += 4;
          return v;
        };
        std::uint32_t cp = hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
            FailMessageAt(escAt, "high surrogate not followed by a low surrogate escape");
          }
          p_ += 2;
          const std::uint32_t low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) {
            FailMessageAt(escAt, "high surrogate not followed by a low surrogate escape");
          }
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          FailMessageAt(escAt, "low surrogate without a high surrogate");
        }
        AppendUtf8(scratch, cp);
        break;
      }
      default: FailAt(escAt + 1, "an escape character, one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u");
    }
  }
}

// Checks the JSON number grammar without converting, and moves the cursor only once the whole
// token is accepted. A leading 0 ends the integer part, so 012 yields the token 0 and the
// following read stumbles over 12. A leading plus sign or point is refused.
std::string_view JsonReader::NumberToken() {
  SkipSpace();
  const char* s = p_;
  const char* q = p_;
  auto digits = [&] {
    const char* d = q;
    while (q < end_ && *q >= '0' && *q <= '9') {
      ++q;
    }
    return q - d;
  };
  if (q < end_ && *q == '-') {
    ++q;
  }
  if (q < end_ && *q == '0') {
    ++q;
  } else if (digits() == 0) {
    FailAt(static_cast<std::size_t>(q - begin_), "a number");
  }
  if (q < end_ && *q == '.') {
    ++q;
    if (digits() == 0) {
      FailAt(static_cast<std::size_t>(q - begin_), "a digit after the decimal point");
    }
  }
  if (q < end_ && (*q == 'e' || *q == 'E')) {
    ++q;
    if (q < end_ && (*q == '+' || *q == '-')) {
      ++q;
    }
    if (digits() == 0) {
      FailAt(static_cast<std::size_t>(q - begin_), "a digit in the exponent");
    }
  }
  p_ = q;
  return std::string_view(s, static_cast<std::size_t>(q - s));
}

std::int64_t JsonReader::ReadInt64() {
  const std::string_view t = NumberToken();
  // The cursor already stands behind the token, so its length is subtracted to report where the
  // number starts.
  const std::size_t at = Offset() - t.size();
  if (IsIntegerToken(t)) {
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size()) {
      FailMessageAt(at, "number " + std::string(t) + " is out of the range of a 64-bit integer");
    }
    return v;
  }
  double d = 0;
  // Past a double's range from_chars leaves d at 0, which would pass as an integer.
  if (std::from_chars(t.data(), t.data() + t.size(), d).ec != std::errc()) {
    FailMessageAt(at, "number " + std::string(t) + " is out of the range of a 64-bit integer");
  }
  // Whole values in other spellings pass: 1e3 gives 1000, while 2.5 is refused. The limits are
  // -2^63 and 2^63, both exact as doubles; the upper one is excluded because 2^63 does not fit.
  // The test must precede the cast, which is undefined outside the range.
  if (!(d == std::floor(d)) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
    FailMessageAt(at, "expected an integer, got " + std::string(t));
  }
  return static_cast<std::int64_t>(d);
}

std::uint64_t JsonReader::ReadUInt64() {
  const std::string_view t = NumberToken();
  const std::size_t at = Offset() - t.size();
  if (!t.empty() && t[0] == '-') {
    // "-0" is zero; any other negative number does not fit
    double d = 0;
    if (std::from_chars(t.data(), t.data() + t.size(), d).ec == std::errc() && d == 0) {
      return 0;
    }
    FailMessageAt(at, "expected a number that is not negative, got " + std::string(t));
  }
  if (IsIntegerToken(t)) {
    std::uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size()) {
      FailMessageAt(at, "number " + std::string(t) + " is out of the range of a 64-bit unsigned integer");
    }
    return v;
  }
  double d = 0;
  if (std::from_chars(t.data(), t.data() + t.size(), d).ec != std::errc()) {
    FailMessageAt(at, "number " + std::string(t) + " is out of the range of a 64-bit unsigned integer");
  }
  // The limit is 2^64, exact as a double and itself one too large. Negative numbers were dealt
  // with above.
  if (!(d == std::floor(d)) || d >= 18446744073709551616.0) {
    FailMessageAt(at, "expected an integer, got " + std::string(t));
  }
  return static_cast<std::uint64_t>(d);
}

double JsonReader::ReadDouble() {
  const std::string_view t = NumberToken();
  double d = 0;
  // NumberToken has already checked the spelling, so only the range can fail here and ptr needs no
  // test.
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  if (ec != std::errc()) {
    FailMessageAt(Offset() - t.size(), "number " + std::string(t) + " is out of the range of a double");
  }
  return d;
}

float JsonReader::ReadFloat() {
  const std::string_view t = NumberToken();
  float f = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), f);
  if (ec != std::errc()) {
    // A double too small for a float is harmless as zero; overflow, or a number outside even a
    // double's range (which from_chars leaves at 0), is not.
    double d = 0;
    const bool isDouble = std::from_chars(t.data(), t.data() + t.size(), d).ec == std::errc();
    // Magnitude tells underflow from overflow: 1e-50 becomes 0 and 1e50 is an error. The sign
    // survives, so -1e-50 becomes -0.0f.
    if (isDouble && std::fabs(d) < 1.0) {
      return d < 0 ? -0.0f : 0.0f;
    }
    FailMessageAt(Offset() - t.size(), "number " + std::string(t) + " is out of the range of a float");
  }
  return f;
}

// Brace-number lists count as a level like arrays and objects, so that a value read as an array
// of numbers can always be written back.
void JsonReader::CheckLevel(int depth) {
  if (depth > kMaxDepth) {
    FailMessageAt(Offset(), "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }
}

void JsonReader::Enter() {
  // depth_ and first_ grow together here and shrink together in NextItem when the closing bracket
  // is met; both must stay in step.
  CheckLevel(++depth_);
  first_.push_back(true);
}

void JsonReader::BeginObject() {
  Expect('{', "'{' starting an object");
  Enter();
}

// Shared step for objects and arrays. For [1,2] the first call sees the flag set and wants no
// comma, the second consumes one, and the third meets the bracket, leaves the level and returns
// false. The bracket is tested before the comma, so an empty container ends on the first call.
// After a trailing comma the result is true, and the read of the missing item then fails.
bool JsonReader::NextItem(char close, std::string_view expected) {
  SkipSpace();
  if (p_ < end_ && *p_ == close) {
    ++p_;
    --depth_;
    first_.pop_back();
    return false;
  }
  if (!first_.back()) {
    if (p_ >= end_ || *p_ != ',') {
      Fail(expected);
    }
    ++p_;
  }
  first_.back() = false;
  return true;
}

bool JsonReader::NextMember(std::string_view& key) {
  if (!NextItem('}', "',' or '}' in an object")) {
    return false;
  }
  SkipSpace();
  // Taken after the white space and before the name is parsed, so it marks the opening quote.
  keyOffset_ = Offset();
  if (p_ >= end_ || *p_ != '"') {
    Fail("a member name in double quotes");
  }
  // The view may rest in keyScratch_, which the next member name can overwrite, including one in a
  // nested object.
  key = ParseString(keyScratch_);
  Expect(':', "':' after a member name");
  return true;
}

void JsonReader::BeginArray() {
  Expect('[', "'[' starting an array");
  Enter();
}

bool JsonReader::NextElement() {
  return NextItem(']', "',' or ']' in an array");
}

void JsonReader::ReadBraceNumbers(float* out, int count) {
  const std::string what = "{" + std::string(count == 2 ? "x, y" : count == 3 ? "x, y, z" : "x, y, z, w") + "}";
  Expect('{', "'{' starting a brace-number list " + what);
  // Checks the level the list would occupy without raising depth_, since only numbers can stand
  // inside and nothing needs to be closed.
  CheckLevel(depth_ + 1);
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      Expect(',', "',' between the numbers of " + what);
    }
    SkipSpace();
    // Tested here so that the error names the expected shape, such as {x, y, z}, instead of just a
    // number. Numbers stored in out before a failure stay there.
    if (p_ >= end_ || !(*p_ == '-' || (*p_ >= '0' && *p_ <= '9'))) {
      Fail("a number in " + what);
    }
    out[i] = ReadFloat();
  }
  Expect('}', "'}' after " + std::to_string(count) + " numbers of " + what);
}

bool JsonReader::BraceNumbersAhead() {
  // The cursor must stand on the opening brace and is not moved. An object can continue only with
  // a quote or a closing brace, so a digit or minus sign settles the question; {} counts as an
  // object.
  const char* q = p_ + 1;
  while (q < end_ && (*q == ' ' || *q == '\n' || *q == '\r' || *q == '\t')) {
    ++q;
  }
  return q < end_ && (*q == '-' || (*q >= '0' && *q <= '9'));
}

// Walks a value with the same grammar checks as reading it, and Enter bounds the recursion.
// Numbers are not converted, so 1e999 can be skipped although ReadValue refuses it.
void JsonReader::SkipValue() {
  const char c = Peek();
  switch (c) {
    case '"': ReadString(); return;
    case 't':
    case 'f': ReadBool(); return;
    case 'n':
      if (!TryNull()) {
        Fail("a value");
      }
      return;
    case '[':
      BeginArray();
      while (NextElement()) {
        SkipValue();
      }
      return;
    case '{': {
      if (BraceNumbersAhead()) {
        ++p_;
        CheckLevel(depth_ + 1);
        while (true) {
          NumberToken();
          SkipSpace();
          if (p_ < end_ && *p_ == ',') {
            ++p_;
            continue;
          }
          Expect('}', "',' or '}' in a brace-number list");
          return;
        }
      }
      BeginObject();
      std::string_view key;
      while (NextMember(key)) {
        SkipValue();
      }
      return;
    }
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        NumberToken();
        return;
      }
      Fail("a value");
  }
}

JsonValue JsonReader::ReadValue() {
  const char c = Peek();
  switch (c) {
    case '"': return JsonValue(std::string(ReadString()));
    case 't':
    case 'f': return JsonValue(ReadBool());
    case 'n':
      if (!TryNull()) {
        Fail("a value");
      }
      return JsonValue();
    case '[': {
      JsonValue::Array a;
      BeginArray();
      while (NextElement()) {
        a.push_back(ReadValue());
      }
      return JsonValue(std::move(a));
    }
    case '{': {
      if (BraceNumbersAhead()) {
        JsonValue::Array a;
        ++p_;
        CheckLevel(depth_ + 1);
        while (true) {
          // Elements are read as doubles and their count is free, so {1, 2} becomes an array of
          // 1.0 and 2.0. Writing that tree produces square brackets, not braces.
          a.emplace_back(ReadDouble());
          SkipSpace();
          if (p_ < end_ && *p_ == ',') {
            ++p_;
            continue;
          }
          Expect('}', "',' or '}' in a brace-number list");
          return JsonValue(std::move(a));
        }
      }
      JsonValue::Object o;
      std::unordered_map<std::string, std::size_t> index;  // only for large objects
      BeginObject();
      std::string_view key;
      while (NextMember(key)) {
        // The name is copied before the value is read, because nested members may overwrite the
        // buffer behind key.
        std::string k(key);
        JsonValue v = ReadValue();
        // a repeated name keeps its first place and its last value
        std::size_t at = o.size();
        // Small objects are searched directly. From the 17th member on, a name index, filled once
        // from the 16 members already stored, keeps large objects from taking quadratic time.
        if (o.size() < 16) {
          for (std::size_t i = 0; i < o.size(); ++i) {
            if (o[i].first == k) {
              at = i;
              break;
            }
          }
        } else {
          if (index.empty()) {
            for (std::size_t i = 0; i < o.size(); ++i) {
              index.emplace(o[i].first, i);
            }
          }
          // For a new name the stored position equals o.size(), so the member is appended below;
          // for a repeated name it is the earlier place, whose value is replaced. The index keeps
          // its own copy of k, which is moved from later.
          auto [it, inserted] = index.emplace(k, o.size());
          at = it->second;
        }
        if (at < o.size()) {
          o[at].second = std::move(v);
        } else {
          o.emplace_back(std::move(k), std::move(v));
        }
      }
      return JsonValue(std::move(o));
    }
    default: {
      if (!(c == '-' || (c >= '0' && c <= '9'))) {
        Fail("a value");
      }
      const std::size_t at = Offset();
      const std::string_view t = NumberToken();
      // The narrowest fit wins, signed first: 9223372036854775808 is one too large for int64 and
      // becomes a uint64, and 18446744073709551616 is too large for that and becomes a double,
      // possibly rounded.
      if (IsIntegerToken(t)) {
        std::int64_t i = 0;
        auto r1 = std::from_chars(t.data(), t.data() + t.size(), i);
        if (r1.ec == std::errc() && r1.ptr == t.data() + t.size()) {
          return JsonValue(i);
        }
        std::uint64_t u = 0;
        auto r2 = std::from_chars(t.data(), t.data() + t.size(), u);
        if (r2.ec == std::errc() && r2.ptr == t.data() + t.size()) {
          return JsonValue(u);
        }
      }
      double d = 0;
      auto r3 = std::from_chars(t.data(), t.data() + t.size(), d);
      if (r3.ec != std::errc()) {
        FailMessageAt(at, "number " + std::string(t) + " is out of the range of a double");
      }
      return JsonValue(d);
    }
  }
}

JsonValue ParseJson(std::string_view text) {
  JsonReader r(text);
  JsonValue v = r.ReadValue();
  // Anything but white space after the value is an error. The tree holds its own copies of names
  // and strings, so the text need not outlive it.
  r.ExpectEnd();
  return v;
}

namespace json {

// The whole text must be the number: an empty text, 12x, a leading space or a plus sign all fail.
// out may have been changed even when the result is false, so callers must look at the result
// first.
bool ParseInt64Key(std::string_view text, std::int64_t& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseUInt64Key(std::string_view text, std::uint64_t& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseDoubleKey(std::string_view text, double& out) {
  // The general format takes both plain and exponent spellings, so 1000 and 1e3 give the same key
  // value.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
  // from_chars also takes "nan" and "inf", which no written key holds and no lookup can match.
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

}  // namespace json

// ------------------------------------------------------------------------------------ writer

void JsonWriter::NewLine() {
  out_ += '\n';
  // One tab per open container; counts_ therefore has to be updated before or after this call
  // according to the level wanted.
  out_.append(counts_.size(), '\t');
}

void JsonWriter::BeforeValue() {
  // A value after a name belongs to a member that Key has already counted and separated, so only
  // the flag is cleared. Otherwise it is an array element, which gets a comma unless its
  // container's count is still 0, or the root value, which gets nothing.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!counts_.empty()) {
    if (counts_.back()++ > 0) {
      out_ += ',';
    }
    if (formatted_) {
      NewLine();
    }
  }
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

void JsonWriter::Bool(bool v) {
  BeforeValue();
  out_ += v ? "true" : "false";
}

void JsonWriter::Int(std::int64_t v) {
  BeforeValue();
  char buf[24];
  // The longest 64-bit integer takes 20 characters, sign included, so the buffer always suffices
  // and ec needs no test.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, ptr);
}

void JsonWriter::UInt(std::uint64_t v) {
  BeforeValue();
  char buf[24];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, ptr);
}

void JsonWriter::Double(double v) {
  // Refused before BeforeValue runs, so that a rejected number leaves neither a stray comma nor a
  // wrong count.
  if (!std::isfinite(v)) {
    throw JsonError("a number that is not finite has no JSON form");
  }
  BeforeValue();
  out_ += NumberText(v);
}

void JsonWriter::Float(float v) {
  if (!std::isfinite(v)) {
    throw JsonError("a number that is not finite has no JSON form");
  }
  BeforeValue();
  out_ += NumberText(v);
}

void JsonWriter::String(std::string_view v) {
  BeforeValue();
  AppendQuoted(v);
}

// Escapes only quotes, backslashes and control characters; valid UTF-8 beyond ASCII is copied
// unchanged and a slash stays bare. Names and string values share this code.
void JsonWriter::AppendQuoted(std::string_view v) {
  out_ += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  const auto* end = p + v.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c >= 0x80) {
      const std::size_t n = Utf8Length(p, end);
      if (n == 0) {
        throw JsonError("text is not valid UTF-8");
      }
      out_.append(reinterpret_cast<const char*>(p), n);
      p += n;
      continue;
    }
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out_ += buf;
        } else {
          out_ += static_cast<char>(c);
        }
    }
    ++p;
  }
  out_ += '"';
}

void JsonWriter::CheckLevel() const {
  // The same limit and count as the reader's, so what is written can be read back.
  if (counts_.size() >= static_cast<std::size_t>(JsonReader::kMaxDepth)) {
    throw JsonError("nesting deeper than " + std::to_string(JsonReader::kMaxDepth) + " levels");
  }
}

void JsonWriter::Open(char c) {
  // The order matters: the level is checked before anything is written, and BeforeValue counts the
  // new container in its parent before its own count is pushed.
  CheckLevel();
  BeforeValue();
  out_ += c;
  counts_.push_back(0);
}

void JsonWriter::Close(char c) {
  if (counts_.empty()) {
    throw JsonError(std::string("'") + c + "' written with no open object or array");
  }
  // Read before the pop, since an empty container closes on the same line as {} or []. The pop
  // then comes before NewLine, so the closing bracket is indented like the line that opened it.
  const bool any = counts_.back() > 0;
  counts_.pop_back();
  if (formatted_ && any) {
    NewLine();
  }
  out_ += c;
}

void JsonWriter::BeginObject() {
  Open('{');
}

void JsonWriter::Key(std::string_view key) {
  if (counts_.empty()) {
    throw JsonError("a member name written outside an object");
  }
  // Counts the member here; afterKey_ keeps the value that follows from being counted or separated
  // again. Each name must be followed by one value.
  if (counts_.back()++ > 0) {
    out_ += ',';
  }
  if (formatted_) {
    NewLine();
  }
  AppendQuoted(key);
  out_ += formatted_ ? ": " : ":";
  afterKey_ = true;
}

void JsonWriter::EndObject() {
  Close('}');
}

void JsonWriter::BeginArray() {
  Open('[');
}

void JsonWriter::EndArray() {
  Close(']');
}

void JsonWriter::BraceNumbers(const float* values, int count) {
  // All numbers are checked before the first is written, so a refused list adds nothing to the
  // text.
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) {
      throw JsonError("a number that is not finite has no JSON form");
    }
  }
  CheckLevel();
  BeforeValue();
  out_ += '{';
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      // The separator has its space whether or not the output is formatted, and the list stays on
      // one line. It is never pushed on counts_.
      out_ += ", ";
    }
    out_ += NumberText(values[i]);
  }
  out_ += '}';
}

void JsonWriter::Value(const JsonValue& v) {
  std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::nullptr_t>) {
          Null();
        } else if constexpr (std::is_same_v<X, bool>) {
          Bool(x);
        } else if constexpr (std::is_same_v<X, std::int64_t>) {
          Int(x);
        } else if constexpr (std::is_same_v<X, std::uint64_t>) {
          UInt(x);
        } else if constexpr (std::is_same_v<X, double>) {
          // keep a double looking like one, so that it reads back as a double
          Double(x);
          // The search starts behind the last separator or opening bracket, so it covers just the
          // number written above; for a root value nothing is found and npos + 1 wraps to 0, the
          // start of the text. Thus 3.0, written as 3, becomes 3.0, while 1e+20 is left as it is.
          if (out_.find_first_of(".eEn", out_.find_last_of(",:[{") + 1) == std::string::npos) {
            out_ += ".0";
          }
        } else if constexpr (std::is_same_v<X, std::string>) {
          String(x);
        } else if constexpr (std::is_same_v<X, JsonValue::Array>) {
          BeginArray();
          for (const auto& e : x) {
            Value(e);
          }
          EndArray();
        } else {
          BeginObject();
          for (const auto& [k, e] : x) {
            Key(k);
            Value(e);
          }
          EndObject();
        }
      },
      v.Get());
}

// ----------------------------------------------------------------------------------- numbers

std::string NumberText(double v) {
  char buf[32];
  // Without a precision argument to_chars gives the shortest text that reads back as exactly the
  // same double, independent of the locale.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ptr);
}

// Kept apart from the double overload because widening would expose extra digits: 0.1f is written
// as 0.1 here, but as 0.10000000149011612 after conversion to double.
std::string NumberText(float v) {
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ptr);
}

}  // namespace fw
