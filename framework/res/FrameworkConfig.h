#pragma once

// Framework settings assets: small records of the framework's own settings, stored as JSON files
// in the built-in resource folder at "Config/" + class name + ".json" and loaded by class.
//
// Lifetime: a loaded settings object is kept for the process in ConfigBase's list (Reset drops
// the list, for tests and restarts).

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/kernel/TypeName.h"
#include "framework/util/Reflect.h"

namespace fw {

class ConfigBase {
 public:
  virtual ~ConfigBase() = default;

  // The first loaded settings object of type T, else the stored asset read now; nullptr when
  // there is none (the next call tries again). A stored asset that is not valid JSON for T is
  // an error naming the file.
  template <typename T>
  static std::shared_ptr<T> Load();

  // The built-in resource folder: the set value, else <streaming assets>/Resources.
  static std::string ResourcesRoot();
  static void SetResourcesRoot(std::string path);
  // Forgets the loaded objects.
  static void Reset();

 protected:
  virtual void ReadJson(const std::string& text) = 0;

 private:
  static std::shared_ptr<ConfigBase> Find(std::type_index type);
  static bool ReadStored(const std::string& name, std::string& text);
  static void Keep(std::type_index type, std::shared_ptr<ConfigBase> config);
};

// Settings of the framework at run time. GameVersion names the remote content folder. The
// preference cipher's key and IV live here, not in the code: the stored asset may set them, and
// otherwise the values fixed by the build configuration apply (see Preferences).
class FrameworkRuntimeConfig : public ConfigBase {
 public:
  std::string GameDllName = "GamePlay";
  std::string GameVersion = "v1.0";
  // Empty: the build configuration's value. Kept out of the record's member list, so writing
  // the settings as JSON (into a log, say) never shows them.
  std::string PrefsKey;
  std::string PrefsIV;

  FW_RECORD(FrameworkRuntimeConfig, GameDllName, GameVersion)

 protected:
  void ReadJson(const std::string& text) override;
};

template <typename T>
std::shared_ptr<T> ConfigBase::Load() {
  if (auto found = Find(typeid(T))) {
    return std::static_pointer_cast<T>(found);
  }
  std::string text;
  if (!ReadStored(std::string(RuntimeTypeName(typeid(T))), text)) {
    return nullptr;
  }
  auto config = std::make_shared<T>();
  static_cast<ConfigBase&>(*config).ReadJson(text);
  Keep(typeid(T), config);
  return config;
}

}  // namespace fw
