/*
 * Checks the scrambling of bundle files and the stream that undoes it while reading. ScrambleFile
 * changes only the head of a file, mixing each byte with the bundle name and its position, and
 * PackageBundleStream must return the plain bytes for the same name. The tests build a known byte
 * pattern, scramble a copy and compare, directly or through a temporary file.
 */
#include "framework/res/BundleScramble.h"
#include "framework/res/PackageBundleStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>
#include "tests/common/TempDir.h"

namespace {

namespace bs = fw::BundleScramble;

// The bytes run 3, 10, 17 and so on modulo 256. As 7 is odd, a value returns only after 256 steps,
// so data shifted by a few positions does not match.
std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  return v;
}

std::string WriteTemp(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  auto path = (testing_support::TestDir() / name).string();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The local ofstream is flushed and closed on return, so the caller can open the path at once.
  return path;
}

TEST(BundleScramble, HeadIsMixedWithTheNameAndPositionAndTheRestStaysPlain) {
  struct Case {
    std::string name;
    int head;
  };
  for (const Case& c : {Case{"abcdefg", 100}, Case{std::string(130, 'n'), 130}, Case{std::string(100, 'q'), 100}}) {
    // In these cases the head is the larger of 100 and the name length: 7 gives 100, 130 gives
    // 130.
    EXPECT_EQ(bs::CalcEncryptOffset(static_cast<int>(c.name.size())), c.head) << c.name.size();
    auto plain = Pattern(static_cast<std::size_t>(c.head) + 50);
    auto stored = plain;
    bs::ScrambleFile(stored, c.name);
    for (int p = 0; p < c.head + 50; ++p) {
      // For "abcdefg" at position 8 the name index is 1, so the key is 98 + 8 = 106; the plain
      // byte 59 is stored as 59 ^ 106 = 81.
      const auto expected = p < c.head
                                ? static_cast<std::uint8_t>(plain[p] ^ ((c.name[p % c.name.size()] + p) % 256))
                                : plain[p];
      ASSERT_EQ(stored[p], expected) << "name length " << c.name.size() << " position " << p;
    }
  }
}

TEST(BundleScramble, FilesNoLongerThanTheHeadStayPlain) {
  // 100 is the boundary: a file exactly as long as the head is still left alone.
  for (std::size_t size : {0u, 1u, 99u, 100u}) {
    auto bytes = Pattern(size);
    bs::ScrambleFile(bytes, "abcdefg");
    EXPECT_EQ(bytes, Pattern(size)) << size;
  }
}

TEST(BundleScramble, NameUnitsCountUtf16CodeUnits) {
  EXPECT_EQ(bs::NameUnits("ab").size(), 2u);
  EXPECT_EQ(bs::NameUnits("\xE4\xB8\xAD").size(), 1u);            // one BMP character
  EXPECT_EQ(bs::NameUnits("\xF0\x9F\x98\x80").size(), 2u);        // a surrogate pair
  EXPECT_EQ(bs::NameUnits("\xE4\xB8\xAD")[0], u'\u4E2D');
}

TEST(PackageBundleStream, DeliversPlainBytesWhereverTheReadsPlaceThem) {
  const std::string name = "ui_main";  // 7 characters: head of 100 bytes
  const auto plain = Pattern(5000);
  auto stored = plain;
  bs::ScrambleFile(stored, name);
  const auto path = WriteTemp("stream.bundle", stored);

  fw::PackageBundleStream stream(path, name);
  std::vector<std::uint8_t> buffer(8 + 16, 0);
  // The target offset 8 differs from the file position 0, so unscrambling must go by the position
  // in the file, not in the buffer.
  ASSERT_EQ(stream.Read(buffer.data(), 8, 16), 16);
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 16, buffer.begin() + 8));
  EXPECT_FALSE(stream.HasDecrypt());

  std::vector<std::uint8_t> rest(4096);
  // Runs from position 16 to 4112 and so crosses the end of the head at 100 within one read;
  // HasDecrypt turns true only once the head is passed.
  ASSERT_EQ(stream.Read(rest.data(), 0, 4096), 4096);
  EXPECT_TRUE(std::equal(plain.begin() + 16, plain.begin() + 16 + 4096, rest.begin()));
  EXPECT_TRUE(stream.HasDecrypt());

  // A seek back into the head reads plain bytes again.
  stream.Seek(50);
  std::vector<std::uint8_t> again(10);
  ASSERT_EQ(stream.Read(again.data(), 0, 10), 10);
  EXPECT_TRUE(std::equal(plain.begin() + 50, plain.begin() + 60, again.begin()));
  std::filesystem::remove(path);
}

TEST(PackageBundleStream, SmallFileStoredPlainIsNotUnscrambled) {
  const auto plain = Pattern(80);
  auto stored = plain;
  bs::ScrambleFile(stored, "abcdefg");
  ASSERT_EQ(stored, plain);
  const auto path = WriteTemp("small.bundle", stored);
  fw::PackageBundleStream stream(path, "abcdefg");
  std::vector<std::uint8_t> buffer(80);
  // With 80 bytes the file is shorter than the head and was stored unchanged; unscrambling it
  // anyway would corrupt it.
  ASSERT_EQ(stream.Read(buffer.data(), 0, 80), 80);
  EXPECT_EQ(buffer, plain);
  std::filesystem::remove(path);
}

}  // namespace
