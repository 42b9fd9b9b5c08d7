#pragma once

// The bundle encryption the content builder packs with, also used by the asset benchmark so it
// reads bundles scrambled exactly as shipped ones are.

#include "framework/res/BundleScramble.h"
#include "platform/assets/PackageBuilder.h"

namespace content_tools {

// Scrambles the head of each bundle with its own name; the reader unscrambles it through the
// package's decryption hook (a stream). Stateless: one instance may serve any number of builds.
class BundleScrambler : public host::IEncryptionServices {
 public:
  host::EncryptResult Encrypt(const host::EncryptFileInfo& info) override {
    host::EncryptResult r;
    r.EncryptedData = host::ReadFileBytes(info.FilePath);
    fw::BundleScramble::ScrambleFile(r.EncryptedData, info.BundleName);
    r.LoadMethod = host::EBundleLoadMethod::LoadFromStream;
    return r;
  }
};

}  // namespace content_tools
