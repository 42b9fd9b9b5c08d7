#pragma once

// Named stores of small persistent values by text key. Sections: Preferences · factories ·
// TextPreferences · HostStorePreferences · BinaryFilePreferences.
//
// Every value becomes text through the store's serializer and, with an encryptor, the Base64
// form of its encryption. The default store kind keeps each value as one entry of the host's
// key-value store ("<store>.<key>") plus the list of its keys ("<store>._KEYS_"); every set is
// written through at once. The binary kind keeps all values in memory and writes them to
// "<data>/<store>/prefs.dat" on Save (temporaries a killed Save left are removed at Load).
// A write the host store refuses (full disk, read-only folder) loses nothing: the store keeps it
// in memory, reads return it, and it is written again, in the order made, at the next write or
// RetryPendingWrites; the write-problem listener hears of the first failure of each outage.
// Lifetime: stores are cached by name for the process (DeleteAll drops the cache; stores handed
// out stay usable). Main thread only.

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/res/PreferencesEncoding.h"

namespace fw {

// -------------------------------------------------------------------------------- Preferences
class Preferences {
 public:
  static inline const std::string GLOBAL_NAME = "_GLOBAL_";
  static constexpr char ARRAY_SEPARATOR = '|';

  class IFactory {
   public:
    virtual ~IFactory() = default;
    virtual std::shared_ptr<Preferences> Create(const std::string& name) = 0;
  };

  virtual ~Preferences() = default;

  static std::shared_ptr<Preferences> GetGlobalPreferences();
  static std::shared_ptr<Preferences> GetPreferences(const std::string& name);
  static void SaveAll();
  static void DeleteAll();
  // The installed factory (absent by default: a host-store factory with the default serializer
  // and encryptor is used). Affects only names not yet cached.
  static std::shared_ptr<IFactory> Factory();
  static void SetFactory(std::shared_ptr<IFactory> factory);
  // Forgets the cache, the installed factory and the write-problem listener (tests, restart).
  static void ResetForTests();

  // Called on the main thread with the store's error when a write fails after writes last
  // succeeded; absent by default.
  using WriteProblemListener = std::function<void(const std::string& what)>;
  static void SetWriteProblemListener(WriteProblemListener listener);
  // Writes what every cached store holds back; true when all of it is written.
  static bool RetryPendingWrites();
  static bool AnyPendingWrites();
  // An error's message joined with those of the errors nested in it, so a wrapper with an empty
  // text still says why (the reader's "JSON line 1, column 6 ...").
  static std::string ErrorText(const std::exception& e);

  const std::string& Name() const { return name_; }

  // ---- overridable
  virtual void Load() = 0;
  // An absent value is an empty std::any.
  virtual std::any GetObject(const std::string& key, const ValueType& type, std::any defaultValue) = 0;
  virtual void SetObject(const std::string& key, const std::any& value, const ValueType& type) = 0;
  virtual std::vector<std::any> GetArray(const std::string& key, const ValueType& type,
                                         std::vector<std::any> defaultValue) = 0;
  virtual void SetArray(const std::string& key, const std::vector<std::any>& values, const ValueType& type) = 0;
  virtual bool ContainsKey(const std::string& key) = 0;
  virtual void Remove(const std::string& key) = 0;
  virtual void RemoveAll() = 0;
  virtual void Save() = 0;
  virtual void Delete() = 0;
  // Writes waiting after a failed write, and writing them again (true: none left).
  virtual bool HasPendingWrites() const { return false; }
  virtual bool RetryPending() { return true; }
  // Copies the stored form of `key`, as it is, to a key of its own that nothing writes
  // ("<key>.unreadable-<n>", never one already there), before a value that cannot be read is
  // replaced. The copy's key, or empty when the key holds nothing.
  virtual std::string KeepCopy(const std::string& key) = 0;

  // ---- typed forms
  std::any GetObject(const std::string& key, const ValueType& type) { return GetObject(key, type, std::any()); }

  template <typename T>
  T GetObject(const std::string& key, T defaultValue = T{}) {
    std::any v = GetObject(key, ValueType::Of<T>(), std::any(defaultValue));
    return v.has_value() ? std::any_cast<T>(v) : T{};
  }
  template <typename T>
  void SetObject(const std::string& key, const T& value) {
    SetObject(key, std::any(value), ValueType::Of<T>());
  }
  // An empty element gives T's default.
  template <typename T>
  std::vector<T> GetArray(const std::string& key, std::vector<T> defaultValue = {}) {
    std::vector<std::any> boxedDefault(defaultValue.begin(), defaultValue.end());
    std::vector<std::any> boxed = GetArray(key, ValueType::Of<T>(), std::move(boxedDefault));
    std::vector<T> out;
    out.reserve(boxed.size());
    for (auto& v : boxed) {
      out.push_back(v.has_value() ? std::any_cast<T>(v) : T{});
    }
    return out;
  }
  template <typename T>
  void SetArray(const std::string& key, const std::vector<T>& values) {
    SetArray(key, std::vector<std::any>(values.begin(), values.end()), ValueType::Of<T>());
  }

  std::string GetString(const std::string& key, std::string defaultValue = {}) {
    return GetObject<std::string>(key, std::move(defaultValue));
  }
  float GetFloat(const std::string& key, float defaultValue = 0) { return GetObject<float>(key, defaultValue); }
  double GetDouble(const std::string& key, double defaultValue = 0) { return GetObject<double>(key, defaultValue); }
  bool GetBool(const std::string& key, bool defaultValue = false) { return GetObject<bool>(key, defaultValue); }
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) {
    return GetObject<std::int32_t>(key, defaultValue);
  }
  std::int64_t GetLong(const std::string& key, std::int64_t defaultValue = 0) {
    return GetObject<std::int64_t>(key, defaultValue);
  }
  void SetString(const std::string& key, const std::string& value) { SetObject<std::string>(key, value); }
  void SetFloat(const std::string& key, float value) { SetObject<float>(key, value); }
  void SetDouble(const std::string& key, double value) { SetObject<double>(key, value); }
  void SetBool(const std::string& key, bool value) { SetObject<bool>(key, value); }
  void SetInt(const std::string& key, std::int32_t value) { SetObject<std::int32_t>(key, value); }
  void SetLong(const std::string& key, std::int64_t value) { SetObject<std::int64_t>(key, value); }

 protected:
  explicit Preferences(const std::string& name) : name_(name.empty() ? GLOBAL_NAME : name) {}

  // Element texts joined by '|' (absent elements as the empty text).
  static std::string JoinArray(ISerializer& serializer, const std::vector<std::any>& values, const ValueType& type);
  static std::vector<std::any> SplitArray(ISerializer& serializer, const std::string& text, const ValueType& type);

 private:
  std::string name_;
};

// ---------------------------------------------------------------------------------- factories
class AbstractFactory : public Preferences::IFactory {
 public:
  // Absent arguments take a new DefaultSerializer, a new DefaultEncryptor with the default key and IV.
  explicit AbstractFactory(std::shared_ptr<ISerializer> serializer = nullptr,
                           std::shared_ptr<IEncryptor> encryptor = nullptr);

  const std::shared_ptr<ISerializer>& Serializer() const { return serializer_; }
  void SetSerializer(std::shared_ptr<ISerializer> s) { serializer_ = std::move(s); }
  // May be set absent: stores then keep plain text.
  const std::shared_ptr<IEncryptor>& Encryptor() const { return encryptor_; }
  void SetEncryptor(std::shared_ptr<IEncryptor> e) { encryptor_ = std::move(e); }

 private:
  std::shared_ptr<ISerializer> serializer_;
  std::shared_ptr<IEncryptor> encryptor_;
};

class HostStorePreferencesFactory final : public AbstractFactory {
 public:
  using AbstractFactory::AbstractFactory;
  std::shared_ptr<Preferences> Create(const std::string& name) override;
};

class BinaryFilePreferencesFactory final : public AbstractFactory {
 public:
  using AbstractFactory::AbstractFactory;
  std::shared_ptr<Preferences> Create(const std::string& name) override;
};

// ------------------------------------------------------------------------------ TextPreferences
// A store that keeps every value as the text of its serializer: the typed reads and writes are
// this one translation, and a store kind only reads and writes texts.
class TextPreferences : public Preferences {
 public:
  using Preferences::GetArray;
  using Preferences::GetObject;
  using Preferences::SetArray;
  using Preferences::SetObject;
  std::any GetObject(const std::string& key, const ValueType& type, std::any defaultValue) final;
  void SetObject(const std::string& key, const std::any& value, const ValueType& type) final;
  std::vector<std::any> GetArray(const std::string& key, const ValueType& type,
                                 std::vector<std::any> defaultValue) final;
  void SetArray(const std::string& key, const std::vector<std::any>& values, const ValueType& type) final;

 protected:
  TextPreferences(const std::string& name, std::shared_ptr<ISerializer> serializer,
                  std::shared_ptr<IEncryptor> encryptor)
      : Preferences(name), serializer_(std::move(serializer)), encryptor_(std::move(encryptor)) {}

  // The value text stored under `key`; false when there is none or it is empty.
  virtual bool ReadText(const std::string& key, std::string& out) = 0;
  // Stores `text` under `key`; nullopt for an absent value (an absent value or an empty list).
  virtual void WriteText(const std::string& key, const std::optional<std::string>& text) = 0;

  std::shared_ptr<ISerializer> serializer_;
  std::shared_ptr<IEncryptor> encryptor_;
};

// ----------------------------------------------------------------------- HostStorePreferences
class HostStorePreferences final : public TextPreferences {
 public:
  static inline const std::string KEYS = "_KEYS_";

  HostStorePreferences(const std::string& name, std::shared_ptr<ISerializer> serializer,
                       std::shared_ptr<IEncryptor> encryptor);

  void Load() override { LoadKeys(); }
  bool ContainsKey(const std::string& key) override;
  void Remove(const std::string& key) override;
  void RemoveAll() override;
  void Save() override;
  void Delete() override;
  bool HasPendingWrites() const override { return !pending_.empty(); }
  bool RetryPending() override;
  std::string KeepCopy(const std::string& key) override;

  void LoadKeys();
  void SaveKeys();
  // "<store>.<key>".
  std::string Key(const std::string& key) const { return Name() + "." + key; }
  const std::vector<std::string>& Keys() const { return keys_; }

 private:
  // The stored text of `text`: itself, or with an encryptor the Base64 of its encryption.
  std::string Protect(const std::string& text);
  bool ReadText(const std::string& key, std::string& out) override;
  void WriteText(const std::string& key, const std::optional<std::string>& text) override;
  // Sets (a value) or deletes (nullopt) a host entry, after the writes still waiting; kept to
  // write again when the host store refuses it.
  void Put(const std::string& entry, std::optional<std::string> stored);
  // The waiting write of a host entry, if there is one.
  const std::optional<std::string>* Pending(const std::string& entry) const;
  bool HostHas(const std::string& entry) const;
  // The entry's stored text, waiting or written.
  std::string HostText(const std::string& entry) const;
  static void Apply(const std::string& entry, const std::optional<std::string>& stored);

  std::vector<std::string> keys_;
  std::vector<std::pair<std::string, std::optional<std::string>>> pending_;
  bool outage_ = false;
};

// ---------------------------------------------------------------------- BinaryFilePreferences
class BinaryFilePreferences final : public TextPreferences {
 public:
  BinaryFilePreferences(const std::string& name, std::shared_ptr<ISerializer> serializer,
                        std::shared_ptr<IEncryptor> encryptor);

  void Load() override;
  bool ContainsKey(const std::string& key) override { return dict_.count(key) != 0; }
  void Remove(const std::string& key) override { dict_.erase(key); }
  void RemoveAll() override { dict_.clear(); }
  void Save() override;
  void Delete() override;
  std::string KeepCopy(const std::string& key) override;

  std::string GetDirectory() const { return root_ + "/" + Name() + "/"; }
  std::string GetFullFileName() const { return GetDirectory() + "prefs.dat"; }
  const std::map<std::string, std::string>& Dict() const { return dict_; }

 private:
  bool ReadText(const std::string& key, std::string& out) override;
  void WriteText(const std::string& key, const std::optional<std::string>& text) override;

  std::string root_;
  std::map<std::string, std::string> dict_;
};

}  // namespace fw
