/*
 * Checks that compression and decompression undo each other, and that the packed form is a
 * standard zlib stream, by reading it with zlib's own decoder. Damaged or cut streams, slices
 * outside the buffer and output past a set limit must each end in an exception, not in partial
 * data. Small feed pieces and limits passed through ZipLimits reach the refill and size checks
 * without huge inputs.
 */
#include "framework/util/ZipHelper.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace {

using fw::Bytes;
using fw::ZipHelper;

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on each run and a
// failure can be repeated.
Bytes Sample(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng() % 7);  // compressible but not trivial
  return b;
}

TEST(ZipHelper, RoundTripsAnySize) {
  // Size 0 must still pack to a stream that unpacks to nothing; 1023 to 1025 step across a
  // 1024-byte boundary.
  for (std::size_t n : {0u, 1u, 1023u, 1024u, 1025u, 100000u}) {
    Bytes input = Sample(n, static_cast<unsigned>(n));
    Bytes packed = ZipHelper::Compress(input);
    EXPECT_EQ(ZipHelper::Decompress(packed), input) << n;
  }
}

TEST(ZipHelper, WritesAZlibStreamAtLevel9) {
  Bytes input = Sample(5000, 3);
  Bytes packed = ZipHelper::Compress(input);
  // Two header bytes and a four-byte checksum are the least a zlib stream holds; the check also
  // guards the indexing below.
  ASSERT_GE(packed.size(), 6u);
  EXPECT_EQ(packed[0], 0x78);
  EXPECT_EQ(packed[1], 0xDA);  // header flags of the best-compression level
  // zlib's own one-shot decoder reads it, so the stream form is standard.
  Bytes out(input.size());
  // Goes in as the capacity of out and comes back as the number of bytes written.
  uLongf outLen = out.size();
  ASSERT_EQ(uncompress(out.data(), &outLen, packed.data(), packed.size()), Z_OK);
  EXPECT_EQ(out, input);
}

TEST(ZipHelper, DecompressesASliceAndRefusesBadData) {
  Bytes input = Sample(3000, 9);
  Bytes packed = ZipHelper::Compress(input);
  Bytes framed{1, 2, 3};
  framed.insert(framed.end(), packed.begin(), packed.end());
  framed.push_back(99);
  EXPECT_EQ(ZipHelper::Decompress(framed, 3, packed.size()), input);

  // The last four bytes are the Adler-32 checksum, so the data is all there but the stream never
  // reaches its end.
  Bytes truncated(packed.begin(), packed.end() - 4);
  EXPECT_THROW((void)ZipHelper::Decompress(truncated), std::runtime_error);
  // The first two bytes, 0x6865 = 26725, are not a multiple of 31, which a zlib header must be.
  Bytes garbage{'h', 'e', 'l', 'l', 'o'};
  try {
    (void)ZipHelper::Decompress(garbage);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("not a valid zlib stream"), std::string::npos) << e.what();
  }
  EXPECT_THROW((void)ZipHelper::Decompress(Bytes{}), std::runtime_error);
  // Offset 3 plus the full length ends three bytes past the buffer. out_of_range is no
  // runtime_error, so a wrong slice stays distinct from bad data.
  EXPECT_THROW((void)ZipHelper::Decompress(framed, 3, framed.size()), std::out_of_range);
}

TEST(ZipHelper, LongDataIsFedInPiecesBothWays) {
  // zlib's counters are 32-bit; tiny pieces exercise the same refilling that data past 4 GiB needs.
  Bytes input = Sample(200000, 5);
  for (std::size_t piece : {1u, 7u, 4096u}) {
    const fw::ZipLimits limits{.feedChunk = piece};
    Bytes packed = ZipHelper::Compress(input, limits);
    Bytes out(input.size());
    uLongf outLen = out.size();
    ASSERT_EQ(uncompress(out.data(), &outLen, packed.data(), packed.size()), Z_OK) << piece;
    EXPECT_EQ(out, input) << piece;
    EXPECT_EQ(ZipHelper::Decompress(packed, limits), input) << piece;
    // One checksum byte remains, so the decoder must tell input that has run out from a piece that
    // merely needs refilling.
    Bytes truncated(packed.begin(), packed.end() - 3);
    EXPECT_THROW((void)ZipHelper::Decompress(truncated, limits), std::runtime_error) << piece;
  }
}

TEST(ZipHelper, OutputPastTheLimitIsRefused) {
  Bytes zeros(10 * 1024 * 1024, 0);
  Bytes packed = ZipHelper::Compress(zeros);
  ASSERT_LT(packed.size(), 20000u);
  // The limit is inclusive: 10 * 1024 * 1024 = 10485760 bytes pass at that limit and fail at
  // 10485759.
  EXPECT_EQ(ZipHelper::Decompress(packed, fw::ZipLimits{.maxOutput = zeros.size()}).size(), zeros.size());
  try {
    (void)ZipHelper::Decompress(packed, fw::ZipLimits{.maxOutput = zeros.size() - 1});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("past the limit of 10485759 bytes"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ZipHelper::Decompress(packed).size(), zeros.size());  // the default allows ordinary data
}

}  // namespace
