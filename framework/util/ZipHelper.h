#pragma once

// The zlib stream form (RFC 1950 around RFC 1951 deflate) of byte arrays.

#include <cstddef>
#include <span>

#include "framework/util/ByteHelper.h"

namespace fw {

// Stateless; each call sets up and tears down its own codec.
struct ZipHelper {
  // One zlib stream at compression level 9.
  static Bytes Compress(std::span<const std::uint8_t> content);
  // Data that is not a zlib stream, or that ends before the stream does, raises
  // std::runtime_error saying which; a slice outside `content` raises std::out_of_range.
  static Bytes Decompress(std::span<const std::uint8_t> content);
  static Bytes Decompress(std::span<const std::uint8_t> content, std::size_t offset, std::size_t count);
};

}  // namespace fw
