#include "framework/res/BundleScramble.h"

#include "platform/core/Utf8.h"

namespace fw::BundleScramble {

int CalcEncryptOffset(int nameLength) { return nameLength > 100 ? nameLength : 100; }

std::u16string NameUnits(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    if (host::TryDecodeUtf8(s, i, cp)) {
      host::AppendUtf16(out, cp);
    } else {
      // A stray byte counts as one unit of its own value.
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(s[i])));
      ++i;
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
