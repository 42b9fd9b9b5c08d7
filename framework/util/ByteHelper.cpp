/*
 * Turns bytes into hexadecimal, decimal or UTF-8 text and writes integers into byte buffers. Calls
 * that take an offset check the range through CheckRange before touching the bytes. The ranged
 * text calls then pass a subspan to the overload for whole spans, and the integer writes share
 * WriteLittle. Decoded text goes through SanitizeUtf8, so malformed input still gives a usable
 * string.
 */
#include "framework/util/ByteHelper.h"

#include <charconv>
#include <stdexcept>

namespace fw {
namespace {

constexpr char kUpper[] = "0123456789ABCDEF";

// Compares by subtraction because offset + count could wrap around. With size 10, offset 8 and
// count 3 are refused since 3 > 2, while offset 10 with count 0 passes as an empty range. The
// first test keeps the subtraction from wrapping below zero.
void CheckRange(std::size_t size, std::size_t offset, std::size_t count, const char* what) {
  if (offset > size || count > size - offset) {
    throw std::out_of_range(std::string(what) + ": range " + std::to_string(offset) + "+" + std::to_string(count) +
                            " outside buffer of " + std::to_string(size) + " bytes");
  }
}

// The callers pass unsigned types, so shifting moves plain bits without a sign: 0x12345678 is
// stored as 78 56 34 12.
template <typename U>
void WriteLittle(std::span<std::uint8_t> bytes, std::size_t offset, U value) {
  CheckRange(bytes.size(), offset, sizeof(U), "WriteTo");
  for (std::size_t i = 0; i < sizeof(U); ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// A view without a copy, so it must not outlive the bytes.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The loop has no increment of its own: DecodeUtf8At moves i past what it read. The reserved
  // size is a starting point, since one invalid byte can grow into the three bytes of U+FFFD.
  for (std::size_t i = 0; i < text.size();) {
    AppendUtf8(out, host::DecodeUtf8At(text, i));
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // One unit per input byte is enough: even a four-byte sequence needs just two units, a surrogate
  // pair.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    host::AppendUtf16(out, host::DecodeUtf8At(text, i));
  }
  return out;
}

std::string ByteHelper::ToHex(std::uint8_t b) {
  return {kUpper[b >> 4], kUpper[b & 0xF]};
}

std::string ByteHelper::ToHex(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += kUpper[b >> 4];
    out += kUpper[b & 0xF];
  }
  return out;
}

// The width is a minimum, filled with leading zeros: bytes 10 and 255 give "000A00FF" with "X4"
// and "10255" with "d". Nothing separates the bytes, so text without a sufficient width cannot be
// split back reliably.
std::string ByteHelper::ToHex(std::span<const std::uint8_t> bytes, std::string_view format) {
  auto refuse = [&] { throw std::invalid_argument("ToHex: unsupported number format \"" + std::string(format) + "\""); };
  if (format.empty()) {
    refuse();
  }
  char kind = format[0];
  int base = 0;
  bool upper = false;
  if (kind == 'x' || kind == 'X') {
    base = 16;
    upper = kind == 'X';
  } else if (kind == 'd' || kind == 'D') {
    base = 10;
  } else {
    refuse();
  }
  int width = 0;
  if (format.size() > 1) {
    auto [p, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), width);
    // Refuses a width that does not parse, overflows int, has trailing characters as in "x2y", or
    // exceeds 99.
    if (ec != std::errc() || p != format.data() + format.size() || width > 99) {
      refuse();
    }
  }
  std::string out;
  for (std::uint8_t b : bytes) {
    // Large enough, as a byte takes at most three digits (255).
    char buf[8];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(b), base);
    std::string digits(buf, end);
    if (upper) {
      // std::to_chars writes lower-case letters, so "X" needs this pass.
      for (char& c : digits) {
        if (c >= 'a' && c <= 'f') {
          c = static_cast<char>(c - 'a' + 'A');
        }
      }
    }
    if (static_cast<int>(digits.size()) < width) {
      out.append(width - digits.size(), '0');
    }
    out += digits;
  }
  return out;
}

std::string ByteHelper::ToHex(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
  // Must come before subspan, whose behaviour is undefined for a range outside the span.
  CheckRange(bytes.size(), offset, count, "ToHex");
  return ToHex(bytes.subspan(offset, count));
}

std::string ByteHelper::ToStr(std::span<const std::uint8_t> bytes) {
  return SanitizeUtf8(AsText(bytes));
}

std::string ByteHelper::ToStr(std::span<const std::uint8_t> bytes, std::size_t index, std::size_t count) {
  CheckRange(bytes.size(), index, count, "ToStr");
  return ToStr(bytes.subspan(index, count));
}

std::string ByteHelper::Utf8ToStr(std::span<const std::uint8_t> bytes) {
  return SanitizeUtf8(AsText(bytes));
}

std::string ByteHelper::Utf8ToStr(std::span<const std::uint8_t> bytes, std::size_t index, std::size_t count) {
  CheckRange(bytes.size(), index, count, "Utf8ToStr");
  return Utf8ToStr(bytes.subspan(index, count));
}

void ByteHelper::WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t num) {
  WriteLittle(bytes, offset, num);
}
void ByteHelper::WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t num) {
  // The conversion keeps the two's complement bits: -2 becomes 0xFFFFFFFE and is stored as FE FF
  // FF FF.
  WriteLittle(bytes, offset, static_cast<std::uint32_t>(num));
}
void ByteHelper::WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t num) {
  WriteLittle(bytes, offset, num);
}
void ByteHelper::WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t num) {
  WriteLittle(bytes, offset, static_cast<std::uint16_t>(num));
}
void ByteHelper::WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t num) {
  WriteLittle(bytes, offset, num);
}
void ByteHelper::WriteTo(std::span<std::uint8_t> bytes, std::size_t offset, std::int64_t num) {
  WriteLittle(bytes, offset, static_cast<std::uint64_t>(num));
}

}  // namespace fw
