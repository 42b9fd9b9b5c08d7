#pragma once

// How preference values become text and bytes. Sections: ValueType · Version · ISerializer and
// encoders · DefaultSerializer · IEncryptor and DefaultEncryptor · Base64.
//
// C++ has no run-time types to ask, so every value travels with its ValueType (made once per
// type by ValueType::Of<T>()), which says whether it is a plain value, a version number or
// something the JSON reader and writer handle.
// Plain values are written locale-independently: flags as "True"/"False", numbers in the
// shortest text that reads back to the same value (exponent as "E+20"), dates as
// "MM/dd/yyyy HH:mm:ss" (seconds, no fraction), whatever the process locale is.
// Lifetime: encoders and encryptors are shared (std::shared_ptr) by the factories and stores
// that use them; ValueTypes live for the process.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TypeName.h"
#include "framework/util/Json.h"

namespace fw {

// ---------------------------------------------------------------------------------- Version
// A version number of two to four parts; build and revision are -1 when not set.
struct Version {
  int Major = 0;
  int Minor = 0;
  int Build = -1;
  int Revision = -1;

  std::string ToString() const;
  // std::invalid_argument naming the text when it is not 2 to 4 dot-separated non-negative numbers.
  static Version Parse(std::string_view text);
  bool operator==(const Version&) const = default;
};

// ---------------------------------------------------------------------------------- ValueType
enum class PrimitiveKind {
  None, Bool, Char, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double, DateTime, String
};

struct ValueType {
  std::type_index type;
  std::string name;  // short name, for messages
  PrimitiveKind primitive = PrimitiveKind::None;
  bool isVersion = false;
  // Compact JSON of a value of this type and back; empty when the type has no JSON form.
  std::function<std::string(const std::any&)> toJson;
  std::function<std::any(std::string_view)> fromJson;
  // The default value of the type.
  std::function<std::any()> makeDefault;

  template <typename T>
  static const ValueType& Of();
};

namespace detail {
template <typename T>
constexpr PrimitiveKind PrimitiveOf() {
  if constexpr (std::is_same_v<T, bool>) return PrimitiveKind::Bool;
  else if constexpr (std::is_same_v<T, char>) return PrimitiveKind::Char;
  else if constexpr (std::is_same_v<T, std::int8_t>) return PrimitiveKind::Int8;
  else if constexpr (std::is_same_v<T, std::uint8_t>) return PrimitiveKind::UInt8;
  else if constexpr (std::is_same_v<T, std::int16_t>) return PrimitiveKind::Int16;
  else if constexpr (std::is_same_v<T, std::uint16_t>) return PrimitiveKind::UInt16;
  else if constexpr (std::is_same_v<T, std::int32_t>) return PrimitiveKind::Int32;
  else if constexpr (std::is_same_v<T, std::uint32_t>) return PrimitiveKind::UInt32;
  else if constexpr (std::is_same_v<T, std::int64_t>) return PrimitiveKind::Int64;
  else if constexpr (std::is_same_v<T, std::uint64_t>) return PrimitiveKind::UInt64;
  else if constexpr (std::is_same_v<T, float>) return PrimitiveKind::Float;
  else if constexpr (std::is_same_v<T, double>) return PrimitiveKind::Double;
  else if constexpr (std::is_same_v<T, DateTime>) return PrimitiveKind::DateTime;
  else if constexpr (std::is_same_v<T, std::string>) return PrimitiveKind::String;
  else return PrimitiveKind::None;
}
}  // namespace detail

template <typename T>
const ValueType& ValueType::Of() {
  static const ValueType type = [] {
    ValueType t{typeid(T), std::string(TypeName<T>()), PrimitiveKind::None, false, {}, {}, {}};
    t.primitive = detail::PrimitiveOf<T>();
    t.isVersion = std::is_same_v<T, Version>;
    if constexpr (std::is_default_constructible_v<T>) {
      t.makeDefault = [] { return std::any(T{}); };
    }
    // Plain values and versions never reach the JSON encoder; every other type must have a JSON
    // form (FW_RECORD or a JsonAdapter), which the compiler checks here.
    if constexpr (detail::PrimitiveOf<T>() == PrimitiveKind::None && !std::is_same_v<T, Version>) {
      t.toJson = [](const std::any& v) { return WriteJson(std::any_cast<const T&>(v), false); };
      t.fromJson = [](std::string_view text) {
        T value{};
        ReadJson(text, value);
        return std::any(std::move(value));
      };
    }
    return t;
  }();
  return type;
}

// ------------------------------------------------------------------- ISerializer and encoders
class ITypeEncoder {
 public:
  virtual ~ITypeEncoder() = default;
  virtual int Priority() const = 0;
  virtual void SetPriority(int priority) = 0;
  virtual bool IsSupport(const ValueType& type) const = 0;
  virtual std::string Encode(const std::any& value, const ValueType& type) const = 0;
  virtual std::any Decode(const ValueType& type, const std::string& value) const = 0;
};

class ISerializer {
 public:
  virtual ~ISerializer() = default;
  virtual void AddTypeEncoder(std::shared_ptr<ITypeEncoder> encoder) = 0;
  virtual void RemoveTypeEncoder(const std::shared_ptr<ITypeEncoder>& encoder) = 0;
  virtual std::any Deserialize(const std::string& input, const ValueType& type) = 0;
  virtual std::string Serialize(const std::any& value, const ValueType& type) = 0;
};

class PrimitiveTypeEncoder final : public ITypeEncoder {
 public:
  int Priority() const override { return priority_; }
  void SetPriority(int priority) override { priority_ = priority; }
  bool IsSupport(const ValueType& type) const override { return type.primitive != PrimitiveKind::None; }
  std::string Encode(const std::any& value, const ValueType& type) const override;
  // Malformed text: std::invalid_argument naming the text and the type.
  std::any Decode(const ValueType& type, const std::string& value) const override;

 private:
  int priority_ = 1000;
};

class VersionTypeEncoder final : public ITypeEncoder {
 public:
  int Priority() const override { return priority_; }
  void SetPriority(int priority) override { priority_ = priority; }
  bool IsSupport(const ValueType& type) const override { return type.isVersion; }
  std::string Encode(const std::any& value, const ValueType& type) const override;
  // The empty text gives an absent value.
  std::any Decode(const ValueType& type, const std::string& value) const override;

 private:
  int priority_ = 999;
};

// Any failure becomes NotSupportedError with an empty message; the first error is nested
// (std::rethrow_if_nested reaches it).
class JsonTypeEncoder final : public ITypeEncoder {
 public:
  int Priority() const override { return priority_; }
  void SetPriority(int priority) override { priority_ = priority; }
  bool IsSupport(const ValueType&) const override { return true; }
  std::string Encode(const std::any& value, const ValueType& type) const override;
  std::any Decode(const ValueType& type, const std::string& value) const override;

 private:
  int priority_ = -1000;
};

// ---------------------------------------------------------------------------- DefaultSerializer
// Encoders sorted by priority, highest first; the first that supports a type serves it.
class DefaultSerializer final : public ISerializer {
 public:
  DefaultSerializer();
  void AddTypeEncoder(std::shared_ptr<ITypeEncoder> encoder) override;
  void RemoveTypeEncoder(const std::shared_ptr<ITypeEncoder>& encoder) override;
  // An absent value (empty any) is refused with std::invalid_argument.
  std::any Deserialize(const std::string& input, const ValueType& type) override;
  std::string Serialize(const std::any& value, const ValueType& type) override;
  std::vector<std::shared_ptr<ITypeEncoder>> Encoders() const;

 private:
  mutable std::recursive_mutex lock_;
  std::vector<std::shared_ptr<ITypeEncoder>> encoders_;
};

// ---------------------------------------------------------------- IEncryptor and DefaultEncryptor
class IEncryptor {
 public:
  virtual ~IEncryptor() = default;
  virtual std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& plainData) = 0;
  virtual std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& cipherData) = 0;
};

class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// AES-CBC with PKCS#7 padding; the key's length picks AES-128, -192 or -256. Every call starts
// from the same IV. The key and IV are never written to the log or into messages.
class DefaultEncryptor final : public IEncryptor {
 public:
  static constexpr int IV_SIZE = 16;

  // Absent (empty) arguments take the defaults: a FrameworkRuntimeConfig settings asset's
  // PrefsKey / PrefsIV when it sets them, else the values fixed by the build configuration.
  DefaultEncryptor();
  DefaultEncryptor(std::vector<std::uint8_t> key, std::vector<std::uint8_t> iv);
  ~DefaultEncryptor() override;
  DefaultEncryptor(const DefaultEncryptor&) = delete;
  DefaultEncryptor& operator=(const DefaultEncryptor&) = delete;

  std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& plainData) override;
  // CryptoError for data that is not whole blocks or whose padding is wrong.
  std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& cipherData) override;

  // std::invalid_argument "The 'Key' must be 16byte 24byte or 32byte!" / "The 'IV' must be 16byte!".
  static bool CheckKey(const std::vector<std::uint8_t>& bytes);
  static bool CheckIV(const std::vector<std::uint8_t>& bytes);
  static std::vector<std::uint8_t> DefaultKey();
  static std::vector<std::uint8_t> DefaultIV();

  // The most bytes handed to the cipher at once (rounded down to whole blocks, at most 1 GiB):
  // its lengths are int, so longer data goes through in pieces.
  void SetUpdateChunk(std::size_t bytes) { updateChunk_ = bytes; }

 private:
  struct Cipher;
  std::vector<std::uint8_t> Run(const std::vector<std::uint8_t>& input, bool encrypt);

  std::vector<std::uint8_t> key_;
  std::vector<std::uint8_t> iv_;
  std::size_t updateChunk_ = std::size_t{1} << 30;
  // Keyed once; each call only restarts from the IV (the key schedule is the costly part).
  std::mutex lock_;
  std::unique_ptr<Cipher> encrypt_;
  std::unique_ptr<Cipher> decrypt_;
};

// ---------------------------------------------------------------------------------------- Base64
// Standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(const std::vector<std::uint8_t>& bytes);
// std::invalid_argument for text that is not Base64.
std::vector<std::uint8_t> Base64Decode(std::string_view text);

}  // namespace fw
