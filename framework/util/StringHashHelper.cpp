/*
 * Hashes text with unsigned arithmetic and reduces that hash to an index from 0 to mode - 1.
 */
#include "framework/util/StringHashHelper.h"

#include <stdexcept>

#include <fmt/format.h>

#include "framework/util/ByteHelper.h"

namespace fw {

std::int64_t StringHashHelper::GetLongHashCode(std::string_view str) {
  std::uint64_t h = 0;  // unsigned so that the wrap-around is defined
  for (char16_t c : Utf8ToUtf16(str)) {
    // Each unit takes two steps, high byte first: "a" gives 97, and "ab" gives 97 * 1313 * 1313 +
    // 98 = 167225091.
    h = (h * 1313u + (static_cast<std::uint64_t>(c) >> 8)) * 1313u + (static_cast<std::uint64_t>(c) & 0xFFu);
  }
  return static_cast<std::int64_t>(h);
}

std::int64_t StringHashHelper::Mode(std::string_view strText, std::int64_t mode) {
  if (mode <= 0) {
    throw std::runtime_error(fmt::format("string mode < 0: {0} {1}", strText, mode));
  }
  // A signed remainder could be negative: a hash of -1 with mode 10 gives 5 here, not -1.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(GetLongHashCode(strText)) %
                                   static_cast<std::uint64_t>(mode));
}

}  // namespace fw
