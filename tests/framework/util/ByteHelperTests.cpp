/*
 * Pins down the exact text, byte layout and refusals of helpers that format and parse bytes,
 * decode UTF-8, write integers into buffers, print sizes and lists, hash strings and digest files.
 * The tests share no state and build their inputs inline; only the digest test touches the disk.
 * Where the exception type is enough they use EXPECT_THROW. Where the message matters they catch
 * the exception, with FAIL() after the call so that a missing throw cannot pass unnoticed.
 */
#include "framework/util/ByteHelper.h"
#include "framework/util/MD5Helper.h"
#include "framework/util/StringHashHelper.h"
#include "framework/util/StringHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <unistd.h>
#include "tests/common/TempDir.h"

namespace {

using fw::ByteHelper;
using fw::Bytes;
using fw::StringHelper;

TEST(ByteHelper, HexForms) {
  const Bytes bytes{0x0A, 0xFF, 0x00, 0x7B};
  EXPECT_EQ(ByteHelper::ToHex(std::uint8_t{0x0A}), "0A");
  EXPECT_EQ(ByteHelper::ToHex(bytes), "0AFF007B");
  EXPECT_EQ(ByteHelper::ToHex(bytes, "x2"), "0aff007b");
  // Without a width each byte loses its leading zero: 0A gives A and 00 gives 0, so the result is
  // shorter and no longer splits back into bytes.
  EXPECT_EQ(ByteHelper::ToHex(bytes, "X"), "AFF07B");
  // Decimal with three digits per byte: 010, 255, 000, 123.
  EXPECT_EQ(ByteHelper::ToHex(bytes, "d3"), "010255000123");
  EXPECT_EQ(ByteHelper::ToHex(bytes, 1, 2), "FF00");
  // An offset equal to the size is allowed when the count is 0. Below, 3 + 2 = 5 goes past the 4
  // bytes and throws.
  EXPECT_EQ(ByteHelper::ToHex(bytes, 4, 0), "");
  EXPECT_THROW((void)ByteHelper::ToHex(bytes, 3, 2), std::out_of_range);
  try {
    (void)ByteHelper::ToHex(bytes, "q2");
    FAIL();
  } catch (const std::invalid_argument& e) {
    // The message has to quote the rejected format.
    EXPECT_NE(std::string(e.what()).find("\"q2\""), std::string::npos) << e.what();
  }
}

TEST(ByteHelper, HexRoundTripAndRefusals) {
  EXPECT_TRUE(StringHelper::HexToBytes("").empty());
  EXPECT_EQ(StringHelper::HexToBytes("0aFF7b"), (Bytes{0x0A, 0xFF, 0x7B}));
  Bytes all(256);
  // The counter is an int because a byte-sized one would wrap from 255 to 0 and never end the
  // loop. All 256 byte values take the round trip.
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(StringHelper::HexToBytes(ByteHelper::ToHex(all)), all);
  try {
    (void)StringHelper::HexToBytes("abc");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "The binary key cannot have an odd number of digits: abc");
  }
  try {
    (void)StringHelper::HexToBytes("00zz");
    FAIL();
  } catch (const std::invalid_argument& e) {
    // The offset counts characters, not bytes: "00" occupies 0 and 1, so the bad pair starts at 2.
    EXPECT_NE(std::string(e.what()).find("\"zz\" at offset 2"), std::string::npos) << e.what();
  }
}

TEST(ByteHelper, TextDecodingReplacesInvalidSequences) {
  const std::string chinese = "父目录";
  Bytes utf8 = StringHelper::ToUtf8(chinese);
  // Three characters of three bytes each. Offsets and counts below are in bytes, so (3, 3) selects
  // the second character.
  EXPECT_EQ(utf8.size(), 9u);
  EXPECT_EQ(ByteHelper::Utf8ToStr(utf8), chinese);
  EXPECT_EQ(ByteHelper::ToStr(utf8, 3, 3), "目");
  // 0xFF cannot occur in UTF-8 and becomes U+FFFD, encoded as EF BF BD. The literal is split
  // because the hex escape would otherwise take in the following b as another digit.
  EXPECT_EQ(ByteHelper::ToStr(Bytes{'a', 0xFF, 'b'}), "a\xEF\xBF\xBD" "b");
  // Both bytes of the cut-off character are replaced separately, giving two replacement
  // characters.
  EXPECT_EQ(ByteHelper::Utf8ToStr(Bytes{0xE7, 0x88}), "\xEF\xBF\xBD\xEF\xBF\xBD");  // truncated sequence
  EXPECT_THROW((void)ByteHelper::ToStr(utf8, 8, 2), std::out_of_range);
}

TEST(ByteHelper, WriteToIsLittleEndianAndRangeChecked) {
  // The filler 0xEE exposes stray writes: after four bytes are written at offset 1, positions 0
  // and 5 must still hold it.
  Bytes buf(10, 0xEE);
  ByteHelper::WriteTo(buf, 1, std::int32_t{0x01020304});
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 6), (Bytes{0xEE, 0x04, 0x03, 0x02, 0x01, 0xEE}));
  // As 16 bits, -2 is 0xFFFE, stored with its low byte FE first.
  ByteHelper::WriteTo(buf, 0, std::int16_t{-2});
  EXPECT_EQ(buf[0], 0xFE);
  EXPECT_EQ(buf[1], 0xFF);
  // Eight bytes from offset 2 end exactly at the buffer's size of 10, the last position that fits.
  ByteHelper::WriteTo(buf, 2, std::int64_t{-1});
  for (int i = 2; i < 10; ++i) EXPECT_EQ(buf[i], 0xFF) << i;
  ByteHelper::WriteTo(buf, 9, std::uint8_t{7});
  EXPECT_EQ(buf[9], 7);
  Bytes before = buf;
  // 7 + 4 = 11 exceeds 10. The range must be checked before the first byte is stored, or positions
  // 7 to 9 would already be zeroed when the exception leaves.
  EXPECT_THROW(ByteHelper::WriteTo(buf, 7, std::uint32_t{0}), std::out_of_range);
  EXPECT_EQ(buf, before);  // nothing written past or before the refusal
}

TEST(StringHelper, FormatSizeBytes) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  // A value below one is printed without its leading zero, so 512 / 1024 gives .5KB. The unit is
  // chosen before rounding: one byte short of a megabyte is 1023.999 KB and prints as 1024.0KB. GB
  // is the largest unit, so 5000 GB is not converted further.
  const Case cases[] = {
      {0, ".0KB"},
      {512, ".5KB"},
      {1536, "1.5KB"},
      {1024 * 1024 - 1, "1024.0KB"},
      {1024 * 1024, "1.0MB"},
      {5LL * 1024 * 1024 + 512 * 1024, "5.5MB"},
      {3LL * 1024 * 1024 * 1024, "3.0GB"},
      {5000LL * 1024 * 1024 * 1024, "5000.0GB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringHelper::FormatSizeBytes(c.bytes), c.text) << c.bytes;
  }
}

TEST(StringHelper, ArrayAndListText) {
  const std::vector<int> v{1, 2, 3};
  EXPECT_EQ(StringHelper::ArrayToString(v), " [1, 2, 3]");
  EXPECT_EQ(StringHelper::ArrayToString(v, 0, 2), " [1, 2]");
  EXPECT_EQ(StringHelper::ArrayToString(std::vector<int>{}), " []");
  // The cast selects the pointer form. A null list gives empty text, unlike an empty list, which
  // still prints its brackets.
  EXPECT_EQ(StringHelper::ArrayToString(static_cast<const std::vector<int>*>(nullptr)), "");
  EXPECT_THROW((void)StringHelper::ArrayToString(v, 2, 2), std::out_of_range);
  // A comma follows every element, the last one included, so an absent element still leaves its
  // comma: 4 and nothing give "4,,".
  EXPECT_EQ(StringHelper::ListToString(v), "1,2,3,");
  EXPECT_EQ(StringHelper::ListToString(std::vector<int>{}), "");
  // An absent element contributes nothing.
  const std::vector<std::shared_ptr<std::string>> ptrs{std::make_shared<std::string>("a"), nullptr};
  EXPECT_EQ(StringHelper::ArrayToString(ptrs), " [a, ]");
  EXPECT_EQ(StringHelper::ListToString(std::vector<std::optional<int>>{4, std::nullopt}), "4,,");
}

TEST(StringHashHelper, HashAndBuckets) {
  using fw::StringHashHelper;
  EXPECT_EQ(StringHashHelper::GetLongHashCode(""), 0);
  EXPECT_EQ(StringHashHelper::GetLongHashCode("A"), 65);
  // Fits a hash that takes the high and then the low byte of each code unit, multiplying by 1313
  // before each: 1313 * 1313 = 1723969 separates A from B, as their high bytes are zero.
  EXPECT_EQ(StringHashHelper::GetLongHashCode("AB"), 65 * 1723969 + 66);
  // A code unit above 0xFF uses its high byte: U+7236 is 0x72, 0x36.
  EXPECT_EQ(StringHashHelper::GetLongHashCode("父"), 0x72 * 1313 + 0x36);
  // Long texts wrap around instead of overflowing into undefined behaviour.
  std::string longText(200, 'z');
  std::int64_t h = StringHashHelper::GetLongHashCode(longText);
  // A wrapped hash may be negative. Taking the remainder on the unsigned value keeps the bucket
  // between 0 and 6.
  EXPECT_EQ(StringHashHelper::Mode(longText, 7), static_cast<std::int64_t>(static_cast<std::uint64_t>(h) % 7));
  EXPECT_EQ(StringHashHelper::Mode("anything", 1), 0);
  try {
    (void)StringHashHelper::Mode("abc", 0);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "string mode < 0: abc 0");
  }
}

TEST(MD5Helper, FileDigest) {
  auto dir = testing_support::TestDir() / "md5";
  std::filesystem::create_directories(dir);
  struct Case {
    std::string content;
    const char* md5;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {std::string(200000, 'a'), "561b1994f6baacd6e5eaf4baaa12849f"},
  };
  for (const auto& c : cases) {
    auto path = dir / "f.bin";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the digest reads it. Opening the file again truncates it, so no bytes of the previous case
    // remain.
    std::ofstream(path, std::ios::binary) << c.content;
    EXPECT_EQ(fw::MD5Helper::FileMD5(path.string()), c.md5) << c.content.size();
  }
  try {
    (void)fw::MD5Helper::FileMD5((dir / "missing").string());
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
