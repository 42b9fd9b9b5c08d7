#pragma once

// Turns the bytes of a package asset into the object a caller asked for (text, node template,
// texture, sprite, audio clip, ...), by the asked type. Layers above may add decoders for their
// own asset types (fonts, materials) with Register.
//
// Decoded objects are shared while they are in use: a second load of the same key as the same
// type, while the first object and its bundle bytes are still alive, returns the same object.
// Lifetime: process-wide static tables; decoded objects are owned by their callers.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "platform/assets/AssetTypes.h"
#include "platform/core/Template.h"

namespace fw {

class AssetCodec {
 public:
  using Decoder = std::function<std::shared_ptr<void>(const host::AssetData& data)>;

  AssetCodec() = delete;

  // A type registered again replaces the earlier decoder.
  static void Register(std::type_index type, Decoder decoder);
  template <typename T>
  static void Register(std::function<std::shared_ptr<T>(const host::AssetData&)> decoder) {
    Register(typeid(T), [decoder = std::move(decoder)](const host::AssetData& d) -> std::shared_ptr<void> {
      return decoder(d);
    });
  }
  static bool CanDecode(std::type_index type);

  // The asset as `type`; nullptr when the asset is not of that type. Raises std::runtime_error
  // naming the key and the type when the bytes cannot be decoded or no decoder exists.
  static std::shared_ptr<void> Decode(const std::shared_ptr<const host::AssetData>& data, std::type_index type,
                                      const std::string& typeName);

  // The resolver node templates use for their asset references: a synchronous load from the
  // default package, decoded as the field's type.
  static host::TemplateContext::AssetResolver PackageResolver();

  // Registers the built-in decoders (TextAsset, PrefabAsset, textures, sprites, audio clips).
  static void RegisterDefaults();
};

}  // namespace fw
