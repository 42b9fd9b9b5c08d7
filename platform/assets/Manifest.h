#pragma once

// A package manifest (one per package version) and the bundle file format.
//
// Files of a package folder (install folder, content server and device cache use the same names):
//   <Package>.version                  the newest version, as text
//   <Package>_<version>.hash           lower-case hex MD5 of the manifest file
//   <Package>_<version>.manifest       the manifest (below)
//   <bundle>_<md5>.bundle              each bundle, as stored (possibly scrambled)
//
// Manifest text: UTF-8 lines, fields separated by tabs:
//   DGMANIFEST  1
//   package     <name>
//   version     <version>
//   bundle      <name>  <stored size>  <md5 of stored file>  <load method 0..3>
//   asset       <key>                  (one line per asset of the bundle above)
//   end         <bundle count>
//
// Bundle bytes (before any scrambling; all numbers little-endian):
//   0   "DGBUNDLE"                     magic, 8 bytes
//   8   u32 format version (1)
//   12  u32 asset count n
//   16  u32 data start D (size of this header)
//   20  n entries: u16 key length, key bytes (UTF-8), u8 asset type, u64 offset from D, u64 length
//   D   asset bytes; anything after the last asset is padding
// The builder pads every bundle past its scrambled head, so no bundle is shorter than the head.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetTypes.h"

namespace host {

struct BundleInfo {
  std::string Name;
  std::int64_t Size = 0;
  std::string Md5;
  EBundleLoadMethod LoadMethod = EBundleLoadMethod::Normal;
  std::vector<std::string> Assets;

  // The stored file's name: "<name>_<md5>.bundle".
  std::string FileName() const { return Name + "_" + Md5 + ".bundle"; }
};

class PackageManifest {
 public:
  std::string PackageName;
  std::string PackageVersion;
  std::vector<BundleInfo> Bundles;

  std::string Serialize() const;
  // AssetError naming `source` (a file or URL) and the line on any fault: unknown header, bad
  // number, bad key, an asset listed twice, a count that does not match.
  static PackageManifest Parse(std::string_view text, const std::string& source);

  // The bundle that holds `key`, or nullptr.
  const BundleInfo* FindBundleOfAsset(std::string_view key) const;
  const BundleInfo* FindBundle(std::string_view name) const;
  void Index();

 private:
  std::unordered_map<std::string, std::size_t> assetToBundle_;
};

// File names of a package folder.
std::string VersionFileName(std::string_view package);
std::string HashFileName(std::string_view package, std::string_view version);
std::string ManifestFileName(std::string_view package, std::string_view version);

struct BundleEntry {
  std::string Key;
  AssetType Type = AssetType::Unknown;
  std::uint64_t Offset = 0;  // from the start of the file
  std::uint64_t Length = 0;
};

// Writes a bundle; `minSize` pads the result to at least that many bytes.
std::vector<std::uint8_t> WriteBundle(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets, std::size_t minSize);
// Reads a bundle's table; AssetError naming `bundleName` when the bytes are not a whole bundle.
std::vector<BundleEntry> ReadBundleTable(std::span<const std::uint8_t> bytes, const std::string& bundleName);

}  // namespace host
