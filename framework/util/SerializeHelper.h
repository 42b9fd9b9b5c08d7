#pragma once

// The system's JSON facade: configuration tables are read and saved values written through it.
// Static and stateless: nothing it returns refers back to it. Member tables are compile-time
// lists, so there is no shared parser whose settings could leak between calls (the formatted
// output choice is an argument of each write).

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/kernel/KObject.h"
#include "framework/util/Json.h"

namespace fw {

struct SerializeHelper {
  // Compact JSON of value. A reference is written as the run-time type of its object; an empty
  // reference has nothing to write and raises std::invalid_argument.
  template <class T>
  static std::string ToJson(const T& value) {
    return ToNTJson(value, false);
  }

  template <class T>
  static std::string ToNTJson(const T& value, bool format) {
    if constexpr (json::kIsA<T, std::shared_ptr>) {
      if (!value) {
        throw std::invalid_argument("ToJson: no object to write");
      }
      if constexpr (std::is_base_of_v<KObject, typename T::element_type>) {
        return ToNTJson(static_cast<const KObject&>(*value), format);
      } else {
        return WriteJson(value, format);
      }
    } else if constexpr (std::is_base_of_v<KObject, T> && !Record<T>) {
      return ToNTJson(static_cast<const KObject&>(value), format);
    } else {
      return WriteJson(value, format);
    }
  }

  // An object of the framework's base, written as its run-time type: a type registered with
  // RegisterJsonType<D, KObject> by its member list, any other by the members it reports.
  static std::string ToJson(const KObject& obj) { return ToNTJson(obj, false); }
  static std::string ToNTJson(const KObject& obj, bool format);

  // Reads json as a T; JsonError says where and what did not fit. JSON null read into a value
  // that cannot be empty is an error too.
  template <class T>
  static T Deserialize(std::string_view json) {
    T out{};
    ReadJson(json, out);
    return out;
  }

  template <class T>
  static T DeserializeNT(std::string_view json) {
    return Deserialize<T>(json);
  }

  // Reads json as the type registered under typeName for Base (RegisterJsonType); a name that
  // is not registered for Base is an error. JSON null gives no object.
  template <class Base>
  static std::shared_ptr<Base> Deserialize(std::string_view typeName, std::string_view json) {
    const auto* entry = JsonTypes<Base>::ByName(typeName);
    if (entry == nullptr) {
      throw JsonError("type \"" + std::string(typeName) + "\" is not registered as derived from " +
                      std::string(FullTypeName<Base>()));
    }
    JsonReader r(json);
    if (r.TryNull()) {
      r.ExpectEnd();
      return nullptr;
    }
    std::shared_ptr<Base> obj = entry->create();
    entry->read(r, *obj);
    r.ExpectEnd();
    return obj;
  }
  template <class Base>
  static std::shared_ptr<Base> NTDeserialize(std::string_view typeName, std::string_view json) {
    return Deserialize<Base>(typeName, json);
  }

  // Binary and stream forms are placeholders of the interface: they read and write nothing.
  template <class T>
  static T Deserialize(const std::vector<std::uint8_t>& /*bytes*/, int /*index*/, int /*count*/) {
    return T{};
  }
  template <class T>
  static std::vector<std::uint8_t> ToBson(const T& /*obj*/) {
    return {};
  }
  template <class T>
  static std::vector<std::uint8_t> Serialize(const T& message) {
    return ToBson(message);
  }
  template <class T>
  static void Serialize(const T& /*message*/, std::ostream& /*stream*/) {}
  template <class T>
  static void NTSerialize(const T& /*message*/, std::ostream& /*stream*/) {}
};

// One-time set-up of the JSON layer, called first at start-up: installs KObject's text writer.
// Maps of every kind, RecyclableDic included, are JSON objects without further registration.
struct JsonHelper {
  static void Init();
};

}  // namespace fw
