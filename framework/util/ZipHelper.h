#pragma once

// The zlib stream form (RFC 1950 around RFC 1951 deflate) of byte arrays.

#include <climits>
#include <cstddef>
#include <span>

#include "framework/util/ByteHelper.h"

namespace fw {

// How much one call may hand to zlib at once and make in all.
struct ZipLimits {
  // zlib counts in 32 bits, so longer data is fed in pieces of at most this many bytes.
  std::size_t feedChunk = UINT_MAX;
  // Decompression fails past this many output bytes: a small stream can describe gigabytes.
  std::size_t maxOutput = std::size_t{1} << 30;
};

// Stateless; each call sets up and tears down its own codec.
struct ZipHelper {
  // One zlib stream at compression level 9.
  static Bytes Compress(std::span<const std::uint8_t> content, const ZipLimits& limits = {});
  // Data that is not a zlib stream, that ends before the stream does, or that inflates past
  // `limits.maxOutput` raises std::runtime_error saying which; a slice outside `content` raises
  // std::out_of_range.
  static Bytes Decompress(std::span<const std::uint8_t> content, const ZipLimits& limits = {});
  static Bytes Decompress(std::span<const std::uint8_t> content, std::size_t offset, std::size_t count,
                          const ZipLimits& limits = {});
};

}  // namespace fw
