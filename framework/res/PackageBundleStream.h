#pragma once

// A bundle file stream that unscrambles the head of a scrambled bundle while the asset package
// manager reads it. A file no longer than the head length is stored plain and is delivered as it
// is. Bytes are unscrambled by their own file position, so a seek does not garble what follows.
// Lifetime: owns its open file until destroyed.

#include <cstdint>
#include <string>

#include "platform/assets/FileStream.h"

namespace fw {

class PackageBundleStream final : public host::FileStream {
 public:
  // AssetError naming the path when the file cannot be opened.
  PackageBundleStream(const std::string& path, std::string bundleName);

  int Read(std::uint8_t* array, int offset, int count) override;

  // Head length for a name of `nameLength` code units: the length above 100, else 100.
  static int CalcEncryptOffset(int nameLength);

  bool HasDecrypt() const { return hasDecrypt_; }
  int TotalReadBytes() const { return totalReadBytes_; }

 private:
  std::string bundleName_;
  std::u16string nameUnits_;
  int bundleNameLength_ = 0;
  bool plain_ = false;
  bool hasDecrypt_ = false;
  int totalReadBytes_ = 0;
};

}  // namespace fw
