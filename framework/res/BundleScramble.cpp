#include "framework/res/BundleScramble.h"

namespace fw::BundleScramble {

int CalcEncryptOffset(int nameLength) { return nameLength > 100 ? nameLength : 100; }

std::u16string NameUnits(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = b;
    if (b >= 0xF0 && b < 0xF8) {
      extra = 3, cp = b & 0x07u;
    } else if (b >= 0xE0 && b < 0xF0) {
      extra = 2, cp = b & 0x0Fu;
    } else if (b >= 0xC0 && b < 0xE0) {
      extra = 1, cp = b & 0x1Fu;
    }
    bool ok = b < 0x80 || extra > 0;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0u) != 0x80u) {
        ok = false;
      } else {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
      }
    }
    if (!ok) {
      out.push_back(static_cast<char16_t>(b));
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

bool IsScrambled(std::int64_t fileLength, int nameLength) {
  return nameLength > 0 && fileLength > CalcEncryptOffset(nameLength);
}

void MixHead(std::span<std::uint8_t> bytes, std::int64_t filePosition, const std::u16string& name) {
  const auto length = static_cast<std::int64_t>(name.size());
  if (length == 0) {
    return;
  }
  const std::int64_t head = CalcEncryptOffset(static_cast<int>(length));
  for (std::size_t j = 0; j < bytes.size(); ++j) {
    const std::int64_t p = filePosition + static_cast<std::int64_t>(j);
    if (p >= head) {
      break;
    }
    if (p < 0) {
      continue;
    }
    const auto k = static_cast<std::uint8_t>((static_cast<std::int64_t>(name[static_cast<std::size_t>(p % length)]) + p) & 0xFF);
    bytes[j] = static_cast<std::uint8_t>(bytes[j] ^ k);
  }
}

void ScrambleFile(std::span<std::uint8_t> file, std::string_view bundleName) {
  const std::u16string name = NameUnits(bundleName);
  if (!IsScrambled(static_cast<std::int64_t>(file.size()), static_cast<int>(name.size()))) {
    return;
  }
  MixHead(file, 0, name);
}

}  // namespace fw::BundleScramble
