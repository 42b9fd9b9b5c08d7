/*
 * Turns a package manifest into text and back, and asset lists into bundle bytes and back into a
 * table. Parse checks the text line by line, then looks for keys repeated across bundles, and ends
 * with Index, which fills the map that FindBundleOfAsset searches. WriteBundle and ReadBundleTable
 * share one layout: a 20-byte fixed header, a table of variable-length entries, then the data.
 * Offsets in the table count from the data start and become file offsets only on reading.
 */
#include "platform/assets/Manifest.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace host {
namespace {

// Empty fields are kept, so a line yields at least one field: "asset\t" gives "asset" and "".
// Parse relies on this to check exact field counts. The returned views point into `line` and are
// valid only as long as its text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return out;
}

// True only when the whole field is a number that fits T: "12x", an empty field and an overflowing
// value all fail.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// Only lower-case digits pass, because the digest is also a part of the stored file's name, where
// case can matter.
bool IsMd5(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Names accepted here become parts of file names, so separators, "." and ".." are refused to keep
// them from changing the folder.
bool IsPlainName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c == '/' || c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == '\0') return false;
  }
  return s != "." && s != "..";
}

// Does no bounds check of its own: the caller makes sure that at + bytes lies inside `b`. The
// bytes 2C 01 read as 0x2C + (0x01 << 8) = 300.
std::uint64_t GetLE(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= static_cast<std::uint64_t>(b[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}

constexpr std::string_view kMagic = "DGBUNDLE";

}  // namespace

std::string VersionFileName(std::string_view package) { return std::string(package) + ".version"; }
std::string HashFileName(std::string_view package, std::string_view version) {
  return std::string(package) + "_" + std::string(version) + ".hash";
}
std::string ManifestFileName(std::string_view package, std::string_view version) {
  return std::string(package) + "_" + std::string(version) + ".manifest";
}

std::string PackageManifest::Serialize() const {
  std::string out = "DGMANIFEST\t1\npackage\t" + PackageName + "\nversion\t" + PackageVersion + "\n";
  for (const BundleInfo& b : Bundles) {
    out += "bundle\t" + b.Name + "\t" + std::to_string(b.Size) + "\t" + b.Md5 + "\t" +
           std::to_string(static_cast<int>(b.LoadMethod)) + "\n";
    // Asset lines carry no bundle name; their place directly after the bundle line is what ties
    // them to it.
    for (const std::string& a : b.Assets) out += "asset\t" + a + "\n";
  }
  out += "end\t" + std::to_string(Bundles.size()) + "\n";
  return out;
}

PackageManifest PackageManifest::Parse(std::string_view text, const std::string& source) {
  PackageManifest m;
  int lineNo = 0;
  bool sawEnd = false;
  // Holds lineNo by reference, so a message names the line being read when the fault is found.
  auto fail = [&](const std::string& why) -> AssetError {
    return AssetError("manifest " + source + " line " + std::to_string(lineNo) + ": " + why);
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNo;
    // Blank lines are skipped but still counted, so the line numbers in messages match the text.
    if (line.empty()) continue;
    if (sawEnd) throw fail("text after the end line");
    auto f = SplitTabs(line);
    if (lineNo == 1) {
      if (f.size() != 2 || f[0] != "DGMANIFEST" || f[1] != "1")
        throw fail("not a package manifest (format 1)");
      continue;
    }
    if (f[0] == "package" && f.size() == 2 && IsPlainName(f[1])) {
      m.PackageName = std::string(f[1]);
    } else if (f[0] == "version" && f.size() == 2 && IsPlainName(f[1])) {
      m.PackageVersion = std::string(f[1]);
    } else if (f[0] == "bundle" && f.size() == 5) {
      BundleInfo b;
      int method = 0;
      if (!IsPlainName(f[1])) throw fail("bad bundle name \"" + std::string(f[1]) + "\"");
      if (!ParseNumber(f[2], b.Size) || b.Size < 0)
        throw fail("bad bundle size \"" + std::string(f[2]) + "\"");
      if (!IsMd5(f[3])) throw fail("bad MD5 \"" + std::string(f[3]) + "\"");
      // The range check comes before the cast below, so LoadMethod holds only 0 to 3.
      if (!ParseNumber(f[4], method) || method < 0 || method > 3)
        throw fail("bad load method \"" + std::string(f[4]) + "\"");
      b.Name = std::string(f[1]);
      b.Md5 = std::string(f[3]);
      b.LoadMethod = static_cast<EBundleLoadMethod>(method);
      if (m.FindBundle(b.Name) != nullptr) throw fail("bundle \"" + b.Name + "\" listed twice");
      m.Bundles.push_back(std::move(b));
    } else if (f[0] == "asset" && f.size() == 2) {
      if (m.Bundles.empty()) throw fail("asset before any bundle");
      if (std::string why = AssetKeyProblem(f[1]); !why.empty())
        throw fail("asset key \"" + std::string(f[1]) + "\": " + why);
      // An asset belongs to the latest bundle line, which is why one before any bundle is refused.
      m.Bundles.back().Assets.emplace_back(f[1]);
    } else if (f[0] == "end" && f.size() == 2) {
      std::size_t count = 0;
      if (!ParseNumber(f[1], count) || count != m.Bundles.size()) throw fail("bundle count does not match");
      sawEnd = true;
    } else {
      throw fail("unknown line \"" + std::string(line.substr(0, 60)) + "\"");
    }
  }
  // Text cut exactly between two lines still has well-formed lines; the absent end line is what
  // gives it away.
  if (!sawEnd) throw fail("the manifest is cut short (no end line)");
  if (m.PackageName.empty() || m.PackageVersion.empty()) throw fail("package name or version missing");
  // The map's views point at the key strings inside m.Bundles, so Bundles must not change while
  // `seen` is in use. A repeated key is refused because a lookup by key can lead to one bundle
  // only.
  std::unordered_map<std::string_view, int> seen;
  for (const BundleInfo& b : m.Bundles) {
    for (const std::string& a : b.Assets) {
      if (++seen[a] > 1) throw AssetError("manifest " + source + ": asset \"" + a + "\" listed twice");
    }
  }
  m.Index();
  return m;
}

// Call again after changing Bundles. The map stores positions instead of pointers, so it stays
// right when the manifest is copied or moved.
void PackageManifest::Index() {
  assetToBundle_.clear();
  for (std::size_t i = 0; i < Bundles.size(); ++i) {
    for (const std::string& a : Bundles[i].Assets) assetToBundle_.emplace(a, i);
  }
}

// Relies on Index having run. The result points into Bundles and is good only until that vector
// changes.
const BundleInfo* PackageManifest::FindBundleOfAsset(std::string_view key) const {
  auto it = assetToBundle_.find(std::string(key));
  return it == assetToBundle_.end() ? nullptr : &Bundles[it->second];
}

const BundleInfo* PackageManifest::FindBundle(std::string_view name) const {
  for (const BundleInfo& b : Bundles) {
    if (b.Name == name) return &b;
  }
  return nullptr;
}

std::vector<std::uint8_t> WriteBundle(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets, std::size_t minSize) {
  std::size_t headerSize = 20;
  std::size_t dataSize = 0;
  for (const auto& [key, bytes] : assets) {
    // The table stores the key length in two bytes, so 0xFFFF is the longest that can be written.
    if (key.size() > 0xFFFF) throw AssetError("asset key too long for a bundle: " + key.substr(0, 80));
    // An entry takes 2 bytes for the key length, the key, 1 for the type and 16 for offset and
    // length. A single asset with a 10-byte key thus gives a header of 20 + 29 = 49 bytes.
    headerSize += 2 + key.size() + 1 + 16;
    dataSize += bytes.size();
  }
  // Sized up front and filled in place (growing inserts trip a false overflow warning of GCC 12).
  std::vector<std::uint8_t> out(std::max(headerSize + dataSize, minSize), 0);
  std::size_t at = 0;
  auto put = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto putBytes = [&](const void* p, std::size_t n) {
    if (n > 0) std::memcpy(out.data() + at, p, n);
    at += n;
  };
  putBytes(kMagic.data(), kMagic.size());
  put(1, 4);
  put(assets.size(), 4);
  put(headerSize, 4);
  // Counts from the data start, not the file start: assets of 5 and 7 bytes get offsets 0 and 5.
  std::uint64_t offset = 0;
  for (const auto& [key, bytes] : assets) {
    put(key.size(), 2);
    putBytes(key.data(), key.size());
    put(static_cast<std::uint8_t>(AssetTypeFromKey(key)), 1);
    put(offset, 8);
    put(bytes.size(), 8);
    offset += bytes.size();
  }
  // The data must follow in the same order as the table, since the offsets above were summed in
  // that order. Bytes left over up to minSize stay zero.
  for (const auto& entry : assets) putBytes(entry.second.data(), entry.second.size());
  return out;
}

std::vector<BundleEntry> ReadBundleTable(std::span<const std::uint8_t> b, const std::string& bundleName) {
  auto fail = [&](const std::string& why) {
    return AssetError("bundle " + bundleName + " is damaged: " + why);
  };
  if (b.size() < 20 || std::string_view(reinterpret_cast<const char*>(b.data()), 8) != kMagic) {
    throw fail("not a bundle (bad header; is it scrambled without its decryption hook?)");
  }
  if (GetLE(b, 8, 4) != 1) throw fail("unknown format version");
  std::uint64_t count = GetLE(b, 12, 4);
  std::uint64_t dataStart = GetLE(b, 16, 4);
  // Every table read below is checked against dataStart, so this check is what keeps those reads
  // inside `b`.
  if (dataStart > b.size()) throw fail("header runs past the end");
  std::vector<BundleEntry> out;
  std::size_t at = 20;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (at + 2 > dataStart) throw fail("asset table runs past its header");
    std::size_t keyLen = GetLE(b, at, 2);
    at += 2;
    // The 17 bytes after the key are the type (1), the offset (8) and the length (8).
    if (at + keyLen + 17 > dataStart) throw fail("asset table runs past its header");
    BundleEntry e;
    e.Key.assign(reinterpret_cast<const char*>(b.data() + at), keyLen);
    at += keyLen;
    e.Type = static_cast<AssetType>(b[at]);
    at += 1;
    std::uint64_t rel = GetLE(b, at, 8);
    e.Length = GetLE(b, at + 8, 8);
    at += 16;
    // Written as subtractions because rel + Length could wrap around in 64 bits and pass. In a
    // 1000-byte file with its data at 100, rel may be at most 900, and with rel 800 the length at
    // most 100.
    if (rel > b.size() - dataStart || e.Length > b.size() - dataStart - rel) {
      throw fail("asset \"" + e.Key + "\" runs past the end of the file");
    }
    e.Offset = dataStart + rel;
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace host
