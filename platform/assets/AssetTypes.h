#pragma once

// Shared vocabulary of the asset package manager: play modes, operation states, bundle load
// methods, the encryption and decryption hooks, loaded asset data and asset-key rules.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/FileStream.h"
#include "platform/core/Md5.h"

namespace host {

enum class EPlayMode { EditorSimulateMode = 0, OfflinePlayMode = 1, HostPlayMode = 2 };

enum class EOperationStatus { None, Processing, Succeed, Failed };

// How a bundle's stored file is turned back into bundle bytes; recorded per bundle in the manifest.
enum class EBundleLoadMethod : int {
  Normal = 0,
  LoadFromFileOffset = 1,
  LoadFromMemory = 2,
  LoadFromStream = 3
};

// What a key names, from its extension. Decoding the bytes is the caller's business.
enum class AssetType { Unknown, Text, Binary, Texture, Audio, Prefab, Scene };
AssetType AssetTypeFromKey(std::string_view key);
const char* AssetTypeName(AssetType type);

// Every asset key lives under this folder of the package.
inline constexpr std::string_view kAssetRoot = "Assets/Res/";

// Empty when `path` is a relative path that stays inside the folder it is resolved in, else the
// reason it is refused (a "..", "." or empty segment, an absolute path, a backslash, a NUL).
std::string RelativePathProblem(std::string_view path);
// Empty when `key` may be resolved inside a package, else the reason it is refused (a "..", "."
// or empty segment, an absolute path, a backslash, or a path outside "Assets/Res/").
std::string AssetKeyProblem(std::string_view key);

struct DecryptFileInfo {
  std::string BundleName;
  std::string FilePath;
};

struct EncryptFileInfo {
  std::string BundleName;
  std::string FilePath;
};

struct EncryptResult {
  EBundleLoadMethod LoadMethod = EBundleLoadMethod::Normal;
  std::vector<std::uint8_t> EncryptedData;
};

// Turns a stored bundle file back into its bytes, for the load method the manifest records.
class IDecryptionServices {
 public:
  virtual ~IDecryptionServices() = default;
  virtual std::uint64_t LoadFromFileOffset(const DecryptFileInfo& info) = 0;
  virtual std::vector<std::uint8_t> LoadFromMemory(const DecryptFileInfo& info) = 0;
  virtual std::unique_ptr<FileStream> LoadFromStream(const DecryptFileInfo& info) = 0;
  // Read buffer size for streams; 0 = the manager's default.
  virtual std::uint32_t GetManagedReadBufferSize() = 0;
};

// Used when bundles are built: returns the bytes to store and the load method to record.
class IEncryptionServices {
 public:
  virtual ~IEncryptionServices() = default;
  virtual EncryptResult Encrypt(const EncryptFileInfo& info) = 0;
};

// One loaded asset: a view into its bundle's bytes, which it keeps alive.
class AssetData {
 public:
  AssetData(std::string key, AssetType type, std::string bundleName,
            std::shared_ptr<const std::vector<std::uint8_t>> buffer, std::size_t offset, std::size_t length)
      : key_(std::move(key)),
        type_(type),
        bundleName_(std::move(bundleName)),
        buffer_(std::move(buffer)),
        offset_(offset),
        length_(length) {}

  const std::string& Key() const { return key_; }
  AssetType Type() const { return type_; }
  const std::string& BundleName() const { return bundleName_; }
  std::span<const std::uint8_t> Bytes() const { return {buffer_->data() + offset_, length_}; }
  // The loaded bundle's bytes this asset lies in; outlives the handles that read from it.
  const std::shared_ptr<const std::vector<std::uint8_t>>& Buffer() const { return buffer_; }
  std::string_view Text() const {
    return {reinterpret_cast<const char*>(buffer_->data()) + offset_, length_};
  }
  // The name the host gives the asset: the file name without folder and extension.
  std::string Name() const;

 private:
  std::string key_;
  AssetType type_;
  std::string bundleName_;
  std::shared_ptr<const std::vector<std::uint8_t>> buffer_;
  std::size_t offset_;
  std::size_t length_;
};


// Whole-file helpers that name the file in their AssetError.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
// Writes beside the target, syncs it and renames over it, then syncs the folder: a reader never
// sees half a file and a power cut leaves the old bytes or the new. AssetError naming the target
// when any step fails (the target is then untouched).
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
// fsync of a file or a folder (so a rename inside it is durable); AssetError naming it on failure.
void SyncFile(const std::string& path);
void SyncDirectory(const std::string& dir);

}  // namespace host
