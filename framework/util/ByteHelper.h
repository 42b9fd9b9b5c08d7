#pragma once

// Hexadecimal text of bytes, bytes to text, and little-endian integer writes into a buffer.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Utf8.h"

namespace fw {

using Bytes = std::vector<std::uint8_t>;

// Stateless helpers; nothing is kept after a call returns.
struct ByteHelper {
  // Two upper-case hexadecimal digits.
  static std::string ToHex(std::uint8_t b);
  static std::string ToHex(std::span<const std::uint8_t> bytes);
  // Every byte in the number format `format`: "x"/"X" with an optional width ("x2", "X4") or
  // "d"/"D" with an optional width; any other format is refused naming it.
  static std::string ToHex(std::span<const std::uint8_t> bytes, std::string_view format);
  // `count` bytes from `offset`; a range outside `bytes` is refused with std::out_of_range.
  static std::string ToHex(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count);

  // The platform's default encoding here is UTF-8, so ToStr and Utf8ToStr agree: invalid
  // sequences become U+FFFD, as a decoder would give.
  static std::string ToStr(std::span<const std::uint8_t> bytes);
  static std::string ToStr(std::span<const std::uint8_t> bytes, std::size_t index, std::size_t count);
  static std::string Utf8ToStr(std::span<const std::uint8_t> bytes);
  static std::string Utf8ToStr(std::span<const std::uint8_t> bytes, std::size_t index, std::size_t count);

  // Least significant byte first; a range outside `bytes` is refused with std::out_of_range
  // before anything is written.
  static void WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t num);
  static void WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t num);
  static void WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t num);
  static void WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t num);
  static void WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t num);
  static void WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::int64_t num);
};

// The value of one hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);
using host::AppendUtf8;
// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string SanitizeUtf8(std::string_view text);
// UTF-16 code units of a UTF-8 text (invalid sequences as U+FFFD).
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace fw
