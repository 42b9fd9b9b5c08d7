// The shared UTF-8 decoder and the shared trim.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/Strings.h"
#include "platform/core/Utf8.h"

namespace host {
namespace {

TEST(Utf8Test, OnlyWellFormedSequencesDecode) {
  struct Case {
    const char* bytes;
    // For example E7 94 BB carries the bits 7, 14 and 3B (hex), which join to U+753B.
    char32_t cp;  // 0: invalid at the first byte
    std::size_t length;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", U'\u00E9', 2},
      {"\xE7\x94\xBB", U'\u753B', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xC0\xAF", 0, 0},              // overlong '/'
      {"\xE0\x80\xAF", 0, 0},          // overlong, three bytes
      {"\xED\xA0\x80", 0, 0},          // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},      // past U+10FFFF
      {"\xE7\x94", 0, 0},              // truncated
      {"\x80", 0, 0},                  // a stray continuation byte
      {"\xF8\x88\x80\x80\x80", 0, 0},  // five-byte form
  };
  for (const auto& c : cases) {
    // Building from a C string works because no case contains a zero byte.
    const std::string s = c.bytes;
    std::size_t i = 0;
    char32_t cp = 0;
    const bool ok = TryDecodeUtf8(s, i, cp);
    // Going through unsigned char prints the first byte as 0 to 255; a plain char may be negative.
    EXPECT_EQ(ok, c.cp != 0) << "bytes of length " << s.size() << " starting " << static_cast<int>(static_cast<unsigned char>(s[0]));
    // On success the position moves past the sequence; invalid cases list length 0, so one check
    // covers both outcomes.
    EXPECT_EQ(i, c.length) << "an invalid sequence leaves the position";
    if (ok) {
      EXPECT_EQ(cp, c.cp);
    }
  }
  EXPECT_EQ(DecodeUtf8("a\xED\xA0\x80z"), (std::u32string{U'a', U'\uFFFD', U'\uFFFD', U'\uFFFD', U'z'}))
      << "each byte of an invalid sequence is replaced on its own";
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("Aé画😀")), "Aé画😀");
  std::u16string units;
  // This code point lies above U+FFFF and needs two units, D83D DE00, while the next one fits in a
  // single unit.
  AppendUtf16(units, U'\U0001F600');
  AppendUtf16(units, U'画');
  EXPECT_EQ(units, u"\U0001F600画");
}

TEST(StringsTest, TrimSpaceDropsAsciiSpaceAtBothEnds) {
  // Spaces inside the text stay, and so does C2 A0, the no-break space, because it is not ASCII.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {" \t\r\n\f\v", ""}, {"  a b  ", "a b"}, {"x", "x"}, {"\n1.2.3\r\n", "1.2.3"}, {"\xC2\xA0x", "\xC2\xA0x"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(TrimSpace(in), want) << "\"" << in << "\"";
}

}  // namespace
}  // namespace host
