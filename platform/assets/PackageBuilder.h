#pragma once

// Builds a package folder from a content folder: what the content builder runs, and what the
// editor simulation groups by.

#include <string>
#include <vector>

#include "platform/assets/AssetTypes.h"
#include "platform/assets/Manifest.h"

namespace host {

struct ContentGroup {
  std::string BundleName;
  std::vector<std::string> Keys;   // sorted
  std::vector<std::string> Files;  // the file of each key
};

// Scans <contentRoot>/Assets/Res: one group per top folder, named "assets_res_" + the folder's
// name in lower case; files directly under Assets/Res form "assets_res". Hidden files (".name")
// are skipped. AssetError naming the file for a key that cannot be a package key.
std::vector<ContentGroup> GroupContent(const std::string& contentRoot);
// The same over several content folders packed as one (hand-made and generated content); a key
// found in two of them is an AssetError naming both files.
std::vector<ContentGroup> GroupContent(const std::vector<std::string>& contentRoots);

struct BuildOptions {
  std::string PackageName = "DefaultPackage";
  // Empty: made from the content ("c" + 12 hex digits of its hash), so equal content gives an
  // equal version.
  std::string PackageVersion;
  // Scrambles each bundle; absent: bundles are stored plain (load method Normal).
  IEncryptionServices* Encryption = nullptr;
};

// Writes <outputDir>/<package>.version, the hash and manifest files and every bundle, and removes
// package files of earlier builds from <outputDir>. Returns the manifest.
PackageManifest BuildPackage(const std::string& contentRoot, const std::string& outputDir,
                             const BuildOptions& options);
PackageManifest BuildPackage(const std::vector<std::string>& contentRoots, const std::string& outputDir,
                             const BuildOptions& options);

}  // namespace host
