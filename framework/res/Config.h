#pragma once

// Configuration tables: one JSON text asset per table, one table class per record type.
// Sections: ConfigAttribute · BaseConfig · IConfigTable · ConfigSingleton<T> · ConfigComponent.
//
// A table class T derives from ConfigSingleton<T>, fills itself in Load(text) and is listed in
// its module's registration with its path:
//   list.Add<BrushDataFactory>(fw::ConfigAttribute::Of<BrushDataFactory>("Assets/Res/Config/BrushData.json"));
// The attribute carries the factory, since the registry makes only KObject classes itself.
// Lifetime: ConfigComponent owns the tables it registered and destroys them when it goes; a
// table's Instance() is valid from its registration to its Destroy.

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "framework/async/ProgressResult.h"
#include "framework/kernel/Singleton.h"
#include "framework/kernel/TypeName.h"
#include "framework/kernel/TypeRegistry.h"

namespace fw {

class IConfigTable;
class IRes;

// ------------------------------------------------------------------------------ ConfigAttribute
class ConfigAttribute : public AttributeOf<ConfigAttribute> {
 public:
  using Maker = std::shared_ptr<IConfigTable> (*)();

  explicit ConfigAttribute(std::string path, Maker make = nullptr) : Path(std::move(path)), Make(make) {}
  template <typename T>
  static ConfigAttribute Of(std::string path) {
    return ConfigAttribute(std::move(path), [] { return std::static_pointer_cast<IConfigTable>(std::make_shared<T>()); });
  }

  std::string Path;
  Maker Make = nullptr;

  bool operator==(const ConfigAttribute&) const = default;
};

// ----------------------------------------------------------------------------------- BaseConfig
// Base of every record; EndInit finishes a record after parsing.
class BaseConfig {
 public:
  virtual ~BaseConfig() = default;
  virtual void EndInit() {}
};

// ---------------------------------------------------------------------------------- IConfigTable
class IConfigTable : public ISingleton {
 public:
  virtual void BeginInit() {}
  virtual void EndInit() {}

 protected:
  // Fills the table from its JSON text.
  virtual void Load(const std::string& text) = 0;
  friend class ConfigComponent;
};

// ------------------------------------------------------------------------------ ConfigSingleton
template <typename T>
class ConfigSingleton : public IConfigTable {
 public:
  // The registered table, or nullptr.
  static T* Instance() { return instance_; }

  void Register() override {
    if (instance_ != nullptr) {
      throw std::runtime_error("singleton register twice! " + std::string(TypeName<T>()));
    }
    instance_ = static_cast<T*>(this);
  }

  // Clears Instance first, then disposes the table that was registered.
  void Destroy() override {
    T* registered = instance_;
    instance_ = nullptr;
    if (registered != nullptr) {
      registered->Dispose();
    }
  }

  bool IsDisposed() const override { throw std::logic_error("The method or operation is not implemented."); }
  void Dispose() override {}

 protected:
  ConfigSingleton() = default;
  ~ConfigSingleton() override {
    if (instance_ == this) {
      instance_ = nullptr;
    }
  }

 private:
  static inline T* instance_ = nullptr;
};

// ------------------------------------------------------------------------------ ConfigComponent
// Loads every table found through ConfigAttribute, in registration order: all at once (Load),
// step by step with progress (LoadAsync), or one at a time (LoadOneConfig).
class ConfigComponent : public Singleton<ConfigComponent> {
 public:
  ConfigComponent();
  ~ConfigComponent() override;

  // Loads the tables one after another; progress is the share loaded. A table that fails ends
  // the load: LoadProgress fails with an error naming the table and its path.
  void LoadAsync();
  // Loads every table now; an error names the table and its path.
  void Load();
  // (Re)loads one table; nullptr (logged) when the class carries no ConfigAttribute.
  std::shared_ptr<IConfigTable> LoadOneConfig(std::type_index configType);
  template <typename T>
  T* LoadOneConfig() {
    return static_cast<T*>(LoadOneConfig(typeid(T)).get());
  }

  // Runs after the last table of a LoadAsync has loaded: tables that each read may still not make
  // a game that can be played together. An exception fails LoadProgress with its message.
  void SetContentCheck(std::function<void()> check) { contentCheck_ = std::move(check); }

  // nullptr before the first LoadAsync.
  std::shared_ptr<IProgressResult<float>> LoadProgress() const { return loadProgress_; }
  // The facade the tables are read through.
  const std::shared_ptr<IRes>& Res() const { return res_; }
  std::size_t TableCount() const { return allConfig_.size(); }

  void Dispose() override;

 private:
  struct Entry {
    const ConfigAttribute* attribute;
    const TypeInfo* type;
  };
  static std::vector<Entry> Tables();
  void LoadOneInThread(const Entry& entry, const std::string& content);
  void Empty();
  static std::shared_ptr<IConfigTable> Make(const Entry& entry);

  std::recursive_mutex lock_;
  std::unordered_map<std::type_index, std::shared_ptr<IConfigTable>> allConfig_;
  // Tables dropped from allConfig_ by a new whole load stay registered (as they are not
  // destroyed), so they are kept alive here rather than leaving Instance() dangling.
  std::vector<std::shared_ptr<IConfigTable>> retired_;
  std::vector<std::type_index> order_;
  std::shared_ptr<IRes> res_;
  std::shared_ptr<ProgressResult<float>> loadProgress_;
  std::function<void()> contentCheck_;
};

}  // namespace fw
