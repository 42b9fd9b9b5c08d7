/*
 * Decodes hexadecimal text into bytes and formats byte counts as short size texts; malformed
 * hexadecimal input throws, so no partial result reaches the caller.
 */
#include "framework/util/StringHelper.h"

#include <cmath>

namespace fw {
Bytes StringHelper::HexToBytes(std::string_view hexString) {
  if (hexString.size() % 2 != 0) {
    throw std::invalid_argument(
        fmt::format("The binary key cannot have an odd number of digits: {0}", hexString));
  }
  Bytes out(hexString.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int hi = HexDigitValue(hexString[2 * i]);
    int lo = HexDigitValue(hexString[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      throw std::invalid_argument(fmt::format("HexToBytes: \"{}\" at offset {} is not a hexadecimal pair",
                                              hexString.substr(2 * i, 2), 2 * i));
    }
    // The first digit is the high half: "1f" gives 1 * 16 + 15 = 31.
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}

std::string StringHelper::FormatSizeBytes(std::int64_t bytes) {
  constexpr float kStep = 1.0f / 1024.0f;
  float x = static_cast<float>(bytes) * kStep;
  const char* unit = "KB";
  // Scaling stops at GB, so larger values just grow in front of that unit. Negative counts are
  // below 1024 and stay in KB.
  if (!(x < 1024.0f)) {
    x *= kStep;
    if (x < 1024.0f) {
      unit = "MB";
    } else {
      x *= kStep;
      unit = "GB";
    }
  }
  // ".0": one decimal rounded half away from zero, no digit before the separator when the
  // integer part is zero. The separator is '.', independent of the machine's locale.
  double tenths = std::round(std::fabs(static_cast<double>(x)) * 10.0);
  // 1536 bytes are 1.5 KB, so tenths is 15, whole 1 and digit 5, giving "1.5KB".
  auto whole = static_cast<long long>(tenths / 10.0);
  auto digit = static_cast<int>(tenths - static_cast<double>(whole) * 10.0);
  // The sign is tested after rounding, so -10 bytes give ".0KB" without a minus.
  std::string out = (x < 0 && tenths != 0.0) ? "-" : "";
  if (whole != 0) {
    out += std::to_string(whole);
  }
  out += '.';
  out += static_cast<char>('0' + digit);
  out += unit;
  return out;
}

}  // namespace fw
