#pragma once

// A stable 64-bit hash of a text and a bucket index from it.

#include <cstdint>
#include <string_view>

namespace fw {

// Stateless; the hash is the same on every machine and every run.
struct StringHashHelper {
  // Over the text's UTF-16 code units: h = (h * 1313 + high byte) * 1313 + low byte, wrapping.
  static std::int64_t GetLongHashCode(std::string_view str);
  // The hash as unsigned, modulo `mode`; a mode of 0 or less is refused with
  // "string mode < 0: {0} {1}".
  static std::int64_t Mode(std::string_view strText, std::int64_t mode);
};

}  // namespace fw
