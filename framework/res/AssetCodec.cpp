/*
 * Decodes package assets into typed objects through a table of decoders keyed by the requested
 * type. Decode copies the matching decoder, tries the cache, and otherwise runs the decoder and
 * remembers the result through weak references. PackageResolver puts a synchronous package load in
 * front of the same path. The decoders and the cache share one mutex, which is not held while a
 * decoder runs. The built-in decoders are installed on the first query or decode.
 */
#include "framework/res/AssetCodec.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "framework/res/IRes.h"
#include "framework/res/PrefabLoader.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Png.h"
#include "platform/render/Sprite.h"

namespace fw {

namespace {

// Holds weak references only, so the cache extends the life of neither the decoded object nor the
// bytes it came from.
struct CacheEntry {
  std::weak_ptr<const host::AssetData> source;
  // Sprites are never written to, so one decoded sprite serves every load from the same loaded
  // bundle: each template clone reads through a handle of its own that is gone at once.
  std::weak_ptr<const std::vector<std::uint8_t>> buffer;
  // Start of the asset's bytes at decoding time; compared by address to confirm that a hit refers
  // to the same data, and not dereferenced.
  const std::uint8_t* bytes = nullptr;
  std::weak_ptr<void> object;
};

// lock guards all the other fields. The cache key includes the type because one image can be
// cached both as a texture and as a sprite.
struct Tables {
  std::mutex lock;
  std::unordered_map<std::type_index, AssetCodec::Decoder> decoders;
  std::map<std::pair<std::string, std::type_index>, CacheEntry> cache;
  bool defaults = false;
};

// A function-local static is built on first use, so decoders can be registered even during static
// initialisation.
Tables& Get() {
  static Tables tables;
  return tables;
}

void EnsureDefaults() {
  bool needed = false;
  {
    // Testing and setting the flag under one lock lets a single caller do the registration. The
    // scope ends before RegisterDefaults, which takes the same non-recursive mutex.
    std::lock_guard guard(Get().lock);
    needed = !Get().defaults;
    Get().defaults = true;
  }
  if (needed) {
    AssetCodec::RegisterDefaults();
  }
}

std::shared_ptr<host::Texture> DecodeTexture(const host::AssetData& d) {
  if (d.Type() != host::AssetType::Texture) {
    return nullptr;
  }
  auto bytes = d.Bytes();
  auto texture = host::DecodeImage(bytes.data(), bytes.size(), d.Key());
  texture->name = d.Name();
  return texture;
}

// Nine-slice borders travel inside the PNG as a text chunk "dg.border" holding
// "left bottom right top" in pixels, so a sliced sprite needs no file of its own.
std::optional<host::Vector4> PngBorder(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 8 || !std::equal(kSignature, kSignature + 8, b.begin())) return std::nullopt;
  std::size_t at = 8;
  // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 bytes
  // besides the data. The usual 13-byte IHDR at offset 8 puts the next chunk at 8 + 12 + 13 = 33.
  while (at + 12 <= b.size()) {
    // The length is big-endian: bytes 00 00 01 02 give 258.
    std::size_t len = (std::size_t{b[at]} << 24) | (std::size_t{b[at + 1]} << 16) | (std::size_t{b[at + 2]} << 8) | b[at + 3];
    std::string_view type(reinterpret_cast<const char*>(&b[at + 4]), 4);
    // A chunk running past the end stops the walk before its data is touched. Only text chunks
    // placed before the image data are considered.
    if (at + 12 + len > b.size() || type == "IDAT" || type == "IEND") break;
    std::string_view data(reinterpret_cast<const char*>(&b[at + 8]), len);
    // The explicit length of 10 keeps the terminating zero in the key, so a longer keyword that
    // merely begins with dg.border does not match.
    constexpr std::string_view kKey("dg.border\0", 10);
    if (type == "tEXt" && data.starts_with(kKey)) {
      std::string_view text = data.substr(kKey.size());
      float v[4];
      for (float& f : v) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
        // Fewer than four readable numbers means no border at all, and the sprite is then made
        // unsliced.
        if (ec != std::errc()) return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
      }
      return host::Vector4{v[0], v[1], v[2], v[3]};
    }
    at += 12 + len;
  }
  return std::nullopt;
}

}  // namespace

// The last registration for a type wins, so a replacement for a built-in decoder has to come after
// the defaults are installed.
void AssetCodec::Register(std::type_index type, Decoder decoder) {
  std::lock_guard guard(Get().lock);
  Get().decoders[type] = std::move(decoder);
}

bool AssetCodec::CanDecode(std::type_index type) {
  EnsureDefaults();
  std::lock_guard guard(Get().lock);
  return Get().decoders.count(type) != 0;
}

std::shared_ptr<void> AssetCodec::Decode(const std::shared_ptr<const host::AssetData>& data, std::type_index type,
                                         const std::string& typeName) {
  if (!data) {
    return nullptr;
  }
  EnsureDefaults();
  Decoder decoder;
  const auto cacheKey = std::make_pair(data->Key(), type);
  {
    std::lock_guard guard(Get().lock);
    auto it = Get().decoders.find(type);
    if (it == Get().decoders.end()) {
      throw std::runtime_error("no decoder for asset type " + typeName + " (asset " + data->Key() + ")");
    }
    // Copied so that it can run after the lock is released; a decoder may then call back into
    // AssetCodec without deadlocking.
    decoder = it->second;
    auto c = Get().cache.find(cacheKey);
    if (c != Get().cache.end()) {
      auto source = c->second.source.lock();
      auto object = c->second.object.lock();
      // Lets a sprite be reused after its AssetData is gone, as long as the same bundle buffer is
      // alive. Other types need the original AssetData itself.
      const bool sameBundle = type == typeid(host::Sprite) && c->second.buffer.lock() == data->Buffer();
      if ((source || sameBundle) && object && c->second.bytes == data->Bytes().data()) {
        return object;
      }
    }
  }
  std::shared_ptr<void> object;
  try {
    object = decoder(*data);
  } catch (const std::exception& e) {
    // Adds the key and the requested type to the decoder's own message.
    throw std::runtime_error("asset " + data->Key() + " cannot be read as " + typeName + ": " + e.what());
  }
  // A null result, meaning the asset is of another type, is not cached. If two threads decode the
  // same key at once, each gets its own object and the later store stays in the cache.
  if (object) {
    std::lock_guard guard(Get().lock);
    Get().cache[cacheKey] = CacheEntry{data, data->Buffer(), data->Bytes().data(), object};
  }
  return object;
}

host::TemplateContext::AssetResolver AssetCodec::PackageResolver() {
  return [](const std::string& key, const std::type_info& type) -> std::shared_ptr<void> {
    // Looked up on each call, so the resolver may be created before the default package exists.
    host::ResourcePackage* package = host::AssetSystem::GetDefaultPackage();
    if (package == nullptr) {
      throw std::runtime_error("asset " + key + ": no asset package is initialised");
    }
    auto handle = package->LoadAssetSync(key);
    if (handle->Status() != host::EOperationStatus::Succeed) {
      throw std::runtime_error(handle->Error().empty() ? "asset " + key + " cannot be loaded" : handle->Error());
    }
    return Decode(handle->AssetObject(), type, RuntimeTypeName(type));
  };
}

void AssetCodec::RegisterDefaults() {
  {
    std::lock_guard guard(Get().lock);
    // Set here too, so that after a direct call EnsureDefaults does not register again and
    // overwrite decoders replaced since.
    Get().defaults = true;
  }
  Register<TextAsset>([](const host::AssetData& d) {
    return std::make_shared<TextAsset>(d.Name(), std::string(d.Text()));
  });
  Register<PrefabAsset>([](const host::AssetData& d) -> std::shared_ptr<PrefabAsset> {
    if (d.Type() != host::AssetType::Prefab) {
      return nullptr;
    }
    return std::make_shared<PrefabAsset>(d.Key(), PrefabLoader::Parse(d.Text(), d.Key()));
  });
  Register<host::Texture>([](const host::AssetData& d) { return DecodeTexture(d); });
  Register<host::Sprite>([](const host::AssetData& d) -> std::shared_ptr<host::Sprite> {
    auto texture = DecodeTexture(d);
    if (!texture) {
      return nullptr;
    }
    std::optional<host::Vector4> border = PngBorder(d.Bytes());
    // With a border the rectangle covers the whole texture and the pivot is its centre.
    auto sprite = border ? host::Sprite::Create(texture, host::Rect(0, 0, static_cast<float>(texture->width()),
                                                                    static_cast<float>(texture->height())),
                                                {0.5f, 0.5f}, 100.0f, *border, d.Name())
                         : host::Sprite::FromTexture(texture);
    sprite->name = d.Name();
    return sprite;
  });
  Register<host::AudioClip>([](const host::AssetData& d) -> std::shared_ptr<host::AudioClip> {
    if (d.Type() != host::AssetType::Audio) {
      return nullptr;
    }
    // Hands over the shared bundle buffer with the asset's offset and size. The offset is a
    // pointer difference, so Bytes() must lie inside Buffer(): an asset starting 4096 bytes in
    // gives 4096.
    return host::AudioClip::FromShared(d.Name(), d.Buffer(), static_cast<std::size_t>(d.Bytes().data() - d.Buffer()->data()),
                                       d.Bytes().size());
  });
}

}  // namespace fw
