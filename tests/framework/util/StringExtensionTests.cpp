/*
 * Checks the conversions between text and typed values in StringExtension, together with its small
 * string helpers. GetValue and ConverToString are tested as a pair, so most written forms must
 * read back to the same value. Failed conversions do not throw; they give a default and write to
 * the host console, which the Console class records so that tests can count messages by kind.
 * Types can be fixed at compile time or named at run time through GetTypeByString.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "framework/util/StringExtension.h"
#include "platform/core/Application.h"

namespace st {
enum class Mode { Zero, One, Two, Four = 4 };
FW_ENUM(Mode, Zero, One, Two, Four)

struct Money {
  long cents = 0;
  // The first character is dropped unchecked as the currency sign, so "$12" gives 12. Empty text
  // would make substr throw, and text without digits would make stol throw.
  static Money FromString(std::string_view s) { return {std::stol(std::string(s.substr(1)))}; }
  static std::string ToString(const Money& m) { return "$" + std::to_string(m.cents); }
};
}  // namespace st

using SE = fw::StringExtension;

// Captures what reaches the host console during a test.
class Console {
 public:
  Console() {
    // The sink captures this, so the destructor must put the previous one back before lines goes
    // away. Nested instances have to end in reverse order.
    previous_ = host::Debug::SetSink([this](host::LogType type, std::string_view text) {
      lines.push_back(std::string(type == host::LogType::Warning ? "W:" : type == host::LogType::Error ? "E:" : "M:") +
                      std::string(text));
    });
  }
  ~Console() { host::Debug::SetSink(previous_); }
  int Count(char kind) const {
    int n = 0;
    for (const auto& l : lines) {
      // The comparison adds 0 or 1. Reading l[0] is valid because the sink puts a kind letter in
      // front of every line.
      n += l[0] == kind;
    }
    return n;
  }
  std::vector<std::string> lines;

 private:
  host::Debug::Sink previous_;
};

TEST(StringExtensionTests, NumbersAndBooleans) {
  Console console;
  // Fractions round to the nearest integer and exact halves go to the even one, so 2.5 gives 2 but
  // 3.5 gives 4.
  EXPECT_EQ(SE::GetValue<int>("2.5"), 2);
  EXPECT_EQ(SE::GetValue<int>("3.5"), 4);
  EXPECT_EQ(SE::GetValue<int>(" -2.7 "), -3);
  EXPECT_EQ(SE::GetValue<int>("+1e3"), 1000);
  EXPECT_EQ(SE::GetValue<float>("0.1"), 0.1f);
  EXPECT_EQ(SE::GetValue<double>("-1.25"), -1.25);
  EXPECT_TRUE(SE::GetValue<bool>("TRUE "));
  EXPECT_EQ(console.Count('W'), 0);

  // 64-bit integers keep every digit, both ways
  const std::int64_t big = (std::int64_t{1} << 53) + 1;
  // 2^53 + 1 is the first positive integer a double cannot hold, so a detour through double would
  // lose the last digit.
  EXPECT_EQ(SE::GetValue<std::int64_t>(std::to_string(big)), big);
  EXPECT_EQ(SE::GetValue<std::uint64_t>("18446744073709551615"), 18446744073709551615ull);
  EXPECT_EQ(SE::GetValue<std::int64_t>(SE::ConverToString(std::numeric_limits<std::int64_t>::min())),
            std::numeric_limits<std::int64_t>::min());

  // failures give the type's default with one warning each, never the caller's default
  EXPECT_EQ(SE::TryGetValue<std::uint8_t>("300", 9), 0);
  EXPECT_EQ(SE::TryGetValue<bool>("1", true), false);
  EXPECT_EQ(SE::TryGetValue<int>("1,000", 5), 0);
  EXPECT_EQ(SE::TryGetValue<std::uint32_t>("-1", 5), 0u);
  // The four failures are an overflow of uint8, a digit given for a bool, a thousands separator,
  // and a negative number for an unsigned type.
  EXPECT_EQ(console.Count('W'), 4);
  EXPECT_EQ(console.lines.back(), "W:字符转换 解析失败，返回默认值");

  // empty text is the type's default without a message
  EXPECT_EQ(SE::TryGetValue<int>("", 5), 0);
  EXPECT_EQ(console.Count('W'), 4);

  EXPECT_EQ(SE::ToInt("x", 7), 7);
  // ToInt differs from GetValue<int>: it takes whole numbers only and returns the caller's
  // fallback on failure, so "2.5" gives 7 instead of 2.
  EXPECT_EQ(SE::ToInt("2.5", 7), 7);
  EXPECT_EQ(SE::ToInt(" +12 ", 7), 12);
  EXPECT_EQ(SE::ToFloat("1.5", 0), 1.5f);
}

TEST(StringExtensionTests, EnumerationsRoundTrip) {
  Console console;
  EXPECT_EQ(SE::GetValue<st::Mode>("2"), st::Mode::Two);
  EXPECT_EQ(SE::GetValue<st::Mode>("Four"), st::Mode::Four);
  EXPECT_EQ(SE::GetValue<st::Mode>("four"), st::Mode::Zero);  // names are exact
  EXPECT_EQ(console.Count('W'), 1);
  // The value 6 has no declared name. It is written as digits and read back through the numeric
  // form, so it survives the round trip too.
  for (auto m : {st::Mode::Zero, st::Mode::Two, st::Mode::Four, static_cast<st::Mode>(6)}) {
    EXPECT_EQ(SE::GetValue<st::Mode>(SE::ConverToString(m)), m) << SE::ConverToString(m);
  }
  EXPECT_EQ(SE::ConverToString(st::Mode::Four), "Four");
  EXPECT_EQ(SE::ConverToString(static_cast<st::Mode>(6)), "6");
}

TEST(StringExtensionTests, VectorsAndColours) {
  Console console;
  host::Vector2 v2;
  EXPECT_TRUE(SE::ParseVector2("(1, 2)", v2));
  EXPECT_EQ(v2.x, 1);
  EXPECT_EQ(v2.y, 2);
  EXPECT_FALSE(SE::ParseVector2("(1,2,3)", v2));
  // A wrong number of components zeroes the result and logs nothing, overwriting the 1 parsed
  // earlier.
  EXPECT_EQ(v2.x, 0);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_FALSE(SE::ParseVector2("(1,x)", v2));
  // With the right count but an unreadable component, the good ones are kept, the bad one becomes
  // 0, and an error is logged.
  EXPECT_EQ(v2.x, 1);
  EXPECT_EQ(v2.y, 0);
  EXPECT_EQ(console.Count('E'), 1);

  host::Color c;
  EXPECT_TRUE(SE::ParseColor("255,128,0,255", c));
  EXPECT_EQ(c.r, 1);
  // Text channels run from 0 to 255 and are divided by 255, so 128 becomes about 0.502.
  EXPECT_EQ(c.g, 128.0f / 255.0f);
  EXPECT_EQ(c.a, 1);
  EXPECT_FALSE(SE::ParseColor("(1,0.5,0)", c));
  EXPECT_EQ(c.r, 0);

  // written forms read back bit for bit
  const host::Vector3 v3{0.1f, -3.4e38f, 1e-7f};
  const host::Vector3 v3b = SE::GetValue<host::Vector3>(SE::ConverToString(v3));
  EXPECT_TRUE(fw::json::Equal(v3, v3b)) << SE::ConverToString(v3);
  EXPECT_EQ(SE::ConverToString(host::Vector2(1.5f, -2)), "(1.5,-2)");
  EXPECT_EQ(SE::ConverToString(host::Quaternion(0, 0, 0, 1)), "(0,0,0,1)");
  for (const host::Color& col : {host::Color(1, 0.5f, 0, 1), host::Color(0, 0, 0, 0), host::Color(0.1f, 0.7f, 1e-3f, 0.3f)}) {
    const std::string text = SE::ConverToString(col);
    // Colours are scaled by 255 when written and divided again when read, so the text must carry
    // enough digits for the exact float to return. Rounding to whole channels would break this:
    // 0.5 is written as 127.5.
    EXPECT_TRUE(fw::json::Equal(SE::GetValue<host::Color>(text), col)) << text;
  }
  EXPECT_EQ(SE::ConverToString(host::Color(1, 0.5f, 0, 1)), "(255,127.5,0,255)");
}

TEST(StringExtensionTests, ListsMapsAndArrays) {
  Console console;
  auto m = SE::GetValue<std::unordered_map<std::string, int>>("a:1, a:2,b:3");
  EXPECT_EQ(m.size(), 2u);
  // When the same key text repeats, the first value stays and no warning is given. This differs
  // from the next case, where "1" and "01" are distinct texts that collide only after conversion.
  EXPECT_EQ(m.at("a"), 1);
  EXPECT_EQ(m.at("b"), 3);
  EXPECT_EQ(console.Count('W'), 0);

  // both keys convert to 1: the whole map fails
  EXPECT_TRUE((SE::GetValue<std::unordered_map<int, std::string>>("1:x,01:y").empty()));
  EXPECT_EQ(console.Count('W'), 1);

  console.lines.clear();
  // A bad element does not fail the list: it becomes 0 in its place and costs one warning. The
  // three plain messages match the three elements.
  EXPECT_EQ(SE::GetValue<std::vector<int>>("1,x,3"), (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(console.Count('W'), 1);
  EXPECT_EQ(console.Count('M'), 3);
  EXPECT_EQ(console.lines[0], "M:1  int");

  EXPECT_EQ(SE::GetArray<int>("1,,3"), (std::vector<int>{1, 0, 3}));
  // The two list forms treat an empty item differently: GetArray keeps it as 0, so positions hold,
  // while the vector conversion drops it.
  EXPECT_EQ(SE::GetValue<std::vector<int>>("1,,3"), (std::vector<int>{1, 3}));

  // Two of the four pieces are kept, and the next check shows that spaces around key and value are
  // trimmed.
  EXPECT_EQ(SE::ParseMap("a:b:c,a,k:,x : y").size(), 2u);
  EXPECT_EQ(SE::ParseMap("k:,x : y").at("x"), "y");

  EXPECT_EQ(SE::ConverToString(std::vector<host::Vector2>{{1, 2}, {3, 4}}), "(1,2),(3,4)");
  EXPECT_EQ(SE::ConverToString(std::vector<int>{}), "");
  fw::OrderedMap<std::string, int> om;
  om.try_emplace("x", 1);
  om.try_emplace("y", 2);
  EXPECT_EQ(SE::ConverToString(om), "x:1,y:2");
  EXPECT_EQ(SE::ConverToString(std::pair<int, bool>{3, true}), "3:True");

  // a type that parses and writes itself
  EXPECT_EQ(SE::GetValue<st::Money>("$12").cents, 12);
  EXPECT_EQ(SE::ConverToString(st::Money{5}), "$5");
  EXPECT_TRUE(SE::IsConvertableType<st::Money>());
  EXPECT_FALSE(SE::IsConvertableType<std::vector<int>*>());
}

TEST(StringExtensionTests, TypesNamedAtRunTime) {
  Console console;
  struct Case {
    const char* name;
    const char* text;
    const char* written;  // the value written back, or null for an unknown name
  };
  // The names known at run time are fewer than the types the templates accept: "long" and nested
  // lists are refused, though 64-bit integers and other element types convert above. Spaces around
  // a name are ignored.
  const Case cases[] = {
      {" int ", "2.5", "2"},
      {"List<float>", "1.5, 2", "1.5,2"},
      {"Dictionary<string, int>", "a:1,b:2", "a:1,b:2"},
      {"int[]", "1,,3", "1,0,3"},
      {"Vector3", "(1,2,3)", "(1,2,3)"},
      {"bool", "true", "True"},
      {"long", "1", nullptr},
      {"List<List<int>>", "1", nullptr},
      {"Nope", "1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = SE::GetTypeByString(c.name);
    ASSERT_EQ(type.has_value(), c.written != nullptr);
    if (type) {
      const std::any v = SE::GetValue(c.text, *type);
      if (type->kind == fw::TypeDesc::Kind::Dictionary) {
        // The any holds exactly this map type, and any_cast throws on any other. A new dictionary
        // row with different key or value types would need its own cast.
        EXPECT_EQ(SE::ConverToString(std::any_cast<fw::OrderedMap<std::string, int>>(v)), c.written);
      } else {
        EXPECT_EQ(SE::AnyToString(v), c.written);
      }
    }
  }
  EXPECT_EQ(SE::GetTypeByString("List<float>")->Name(), "List<float>");
}

TEST(StringExtensionTests, EverydayHelpers) {
  EXPECT_EQ(SE::FindBetween("a[b]c", "[", "]"), "b");
  EXPECT_EQ(SE::FindBetween("abc", "[", "]"), "abc");
  // Both markers are present but in the wrong order, which gives empty text. With no markers at
  // all the whole input comes back.
  EXPECT_EQ(SE::FindBetween("]a[", "[", "]"), "");
  EXPECT_EQ(SE::FindAfter("key=value", "="), "value");
  EXPECT_EQ(SE::FindAfter("abc", "="), "abc");
  EXPECT_EQ(SE::ToCSV({"a", "", " b "}), "a, b");
  // Emptiness is tested before trimming: "" is skipped, but the blank item stays and leaves a
  // trailing separator.
  EXPECT_EQ(SE::ToCSV({"", "a", "  "}), "a, ");
  // The same rule applies on reading: the item holding one space stays as "", while the truly
  // empty ones at the end are dropped.
  EXPECT_EQ(SE::ArrayFromCSV("a, ,b,,"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SE::ToSpacedCamelCase("helloWorldABC"), "Hello World A B C");
  EXPECT_EQ(SE::ToUnixLineEndings("a\r\nb\rc"), "a\nb\nc");
  EXPECT_EQ(SE::LastWord("a/b/c"), "c");
  EXPECT_EQ(SE::LastWord("a/"), "");
  EXPECT_EQ(SE::Split("a..b", '.'), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SE::SplitAndTrim(" a ;b, c", ";,"), (std::vector<std::string>{"a", "b", "c"}));
  // The search starts at index 2, so the X at index 1 is passed over and the one at index 3 is
  // replaced.
  EXPECT_EQ(SE::ReplaceFirst("aXbXc", "X", "-", 2), "aXb-c");
  EXPECT_EQ(SE::RemoveString("a-b_c-", {"-", "_"}), "abc");
  EXPECT_TRUE(SE::HasChinese("abc中"));
  // The accented letter is also outside ASCII, so the check has to look at the character range and
  // not merely at multi-byte text.
  EXPECT_FALSE(SE::HasChinese("abcé"));
  EXPECT_EQ(SE::FillFormat("{1}-{0}", 1, "x"), "x-1");
  EXPECT_EQ(SE::AppendFormat("a", "{0}", 2), "a2");
  EXPECT_THROW(SE::UppercaseFirst(""), std::invalid_argument);
  EXPECT_EQ(SE::UppercaseFirst("abc"), "Abc");
  EXPECT_EQ(SE::Join(std::vector<st::Mode>{st::Mode::One, st::Mode::Two}, "|"), "One|Two");
  EXPECT_EQ(SE::GetRandom("7"), 7);
  for (int i = 0; i < 20; ++i) {
    // The bounds are given high to low, and the result must still lie between 2 and 5. The draw is
    // random, hence the repeats.
    const float r = SE::GetRandom("5~2");
    EXPECT_GE(r, 2);
    EXPECT_LE(r, 5);
  }
  using namespace std::chrono;
  const auto fallback = system_clock::time_point{};
  // 2024 is a leap year, so the date exists. 29 February 2023 does not, and the fallback is
  // returned instead of a date moved into March.
  EXPECT_EQ(SE::ToDateTime("2024-02-29 13:05:09", fallback), sys_days(2024y / 2 / 29) + 13h + 5min + 9s);
  EXPECT_EQ(SE::ToDateTime("2023-02-29", fallback), fallback);
}
