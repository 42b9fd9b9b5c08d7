#pragma once

#include <filesystem>
#include <string>

#include "framework/res/PackageRes.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/assets/ResourcePackage.h"

namespace testing_support {

// Packs `content` into the package folder `out`, scrambled as the game's bundles are.
inline void BuildScrambledPackage(const std::filesystem::path& content, const std::filesystem::path& out) {
  fw::PackageRes::FileStreamEncryption scrambler;
  host::BuildOptions options;
  options.Encryption = &scrambler;
  host::BuildPackage(content.string(), out.string(), options);
}

// Reads packages from `installRoot` in offline mode; answers the settings to put back after.
inline host::AssetSettings UseOfflinePackages(const std::filesystem::path& installRoot,
                                              const std::filesystem::path& cacheRoot) {
  host::AssetSettings before = host::AssetSettings::Current();
  host::AssetSettings::Current().PlayMode = host::EPlayMode::OfflinePlayMode;
  host::AssetSettings::Current().InstallRoot = installRoot.string();
  host::AssetSettings::Current().CacheRoot = cacheRoot.string();
  return before;
}

}  // namespace testing_support
