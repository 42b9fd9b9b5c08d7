#include "framework/res/PackageBundleStream.h"

#include <span>

#include "framework/res/BundleScramble.h"

namespace fw {

PackageBundleStream::PackageBundleStream(const std::string& path, std::string bundleName)
    : host::FileStream(path),
      bundleName_(std::move(bundleName)),
      nameUnits_(BundleScramble::NameUnits(bundleName_)),
      bundleNameLength_(static_cast<int>(nameUnits_.size())) {
  // What the scrambler left plain must not be unscrambled.
  plain_ = !BundleScramble::IsScrambled(Length(), bundleNameLength_);
  hasDecrypt_ = plain_;
}

int PackageBundleStream::CalcEncryptOffset(int nameLength) { return BundleScramble::CalcEncryptOffset(nameLength); }

int PackageBundleStream::Read(std::uint8_t* array, int offset, int count) {
  const std::int64_t position = Position();
  const int n = host::FileStream::Read(array, offset, count);
  if (plain_ || n <= 0) {
    return n;
  }
  // By file position rather than by a running count, so a seek back is read correctly too.
  if (position < CalcEncryptOffset(bundleNameLength_)) {
    BundleScramble::MixHead(std::span<std::uint8_t>(array + offset, static_cast<std::size_t>(n)), position,
                            nameUnits_);
  }
  totalReadBytes_ += n;
  if (totalReadBytes_ >= CalcEncryptOffset(bundleNameLength_)) {
    hasDecrypt_ = true;
  }
  return n;
}

}  // namespace fw
