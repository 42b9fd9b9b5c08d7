#pragma once

// Text helpers and the text conversion layer for designer-written values such as "(1,2,3)",
// "1,2,3" or "a:1,b:2". Sections: everyday helpers · conversion (reading) · conversion (writing)
// · type names read at run time.
//
// Numbers are locale-independent ("." as decimal point, no digit grouping, so "," and ":" stay
// free for the list and map forms). The written forms of colours, enumerations, vectors and
// 64-bit integers read back equal. Conversion messages go to the host console.
//
// Static helpers; they keep no state.

#include <any>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "framework/kernel/OrderedMap.h"
#include "framework/kernel/TextForm.h"
#include "framework/kernel/TypeName.h"
#include "framework/util/Json.h"
#include "framework/util/Reflect.h"
#include "platform/core/Math.h"

namespace fw {

// A type that parses itself: static T FromString(std::string_view).
template <class T>
concept FromStringType = requires(std::string_view s) {
  { T::FromString(s) } -> std::convertible_to<T>;
};

// A type that writes itself: static std::string ToString(const T&).
template <class T>
concept ToStringType = requires(const T& v) {
  { T::ToString(v) } -> std::convertible_to<std::string>;
};

// A type named at run time by GetTypeByString.
struct TypeDesc {
  enum class Kind {
    Int, Short, UShort, UInt, Byte, SByte, Float, Double, Bool, String,
    Vector2, Vector3, Vector4, Quaternion, Color, List, Dictionary, Array,
  };
  Kind kind = Kind::Int;
  std::vector<TypeDesc> args;  // element, or key and value

  std::string Name() const;
  friend bool operator==(const TypeDesc&, const TypeDesc&) = default;
};

struct StringExtension {
  static constexpr std::string_view kParseFailed = "字符转换 解析失败，返回默认值";
  static constexpr std::string_view kNoConversion = "字符转换 没有适合的转换类型，返回默认值";

  // ------------------------------------------------------------------------ everyday helpers
  static bool IsNullOrEmpty(std::string_view selfStr) { return selfStr.empty(); }
  static bool IsNullOrEmptyR(std::string_view str) { return str.empty(); }
  static bool IsNotNullAndEmpty(std::string_view selfStr) { return !selfStr.empty(); }
  static bool IsTrimNotNullAndEmpty(std::string_view selfStr) { return !Trim(selfStr).empty(); }

  static std::string_view Trim(std::string_view s);
  // Pieces between occurrences of the character, empty pieces kept.
  static std::vector<std::string> Split(std::string_view selfStr, char splitSymbol);
  // Pieces between occurrences of any of the characters, each trimmed, empty pieces kept.
  static std::vector<std::string> SplitAndTrim(std::string_view str, std::string_view separators);
  // The text must not be empty (std::invalid_argument).
  static std::string UppercaseFirst(std::string_view str);
  static std::string LowercaseFirst(std::string_view str);
  static std::string ToUnixLineEndings(std::string_view str);
  static std::string ToCSV(const std::vector<std::string>& values);
  static std::vector<std::string> ArrayFromCSV(std::string_view values);
  static std::string ToSpacedCamelCase(std::string_view text);

  // "{0}" placeholders replaced by the arguments' text.
  template <class... Args>
  static std::string FillFormat(std::string_view selfStr, const Args&... args) {
    return fmt::format(fmt::runtime(selfStr), args...);
  }
  static std::string Append(std::string_view selfStr, std::string_view toAppend) {
    return std::string(selfStr) + std::string(toAppend);
  }
  template <class... Args>
  static std::string AppendFormat(std::string_view selfStr, std::string_view toAppend, const Args&... args) {
    return std::string(selfStr) + FillFormat(toAppend, args...);
  }
  static std::string AddPrefix(std::string_view selfStr, std::string_view toPrefix) {
    return std::string(toPrefix) + std::string(selfStr);
  }
  static std::string LastWord(std::string_view selfUrl);

  static int ToInt(std::string_view selfStr, int defaulValue);
  static float ToFloat(std::string_view selfStr, float defaulValue);
  // "yyyy-MM-dd", optionally followed by " HH:mm" or " HH:mm:ss" (or 'T' as separator), UTC.
  static std::chrono::system_clock::time_point ToDateTime(std::string_view selfStr,
                                                          std::chrono::system_clock::time_point defaultValue);

  static std::string ReplaceFirst(std::string_view input, std::string_view oldValue, std::string_view newValue,
                                  std::size_t startAt = 0);
  static std::string RemoveString(std::string_view str, const std::vector<std::string>& targets);
  static std::string FindBetween(std::string_view str, std::string_view front, std::string_view behined);
  static std::string FindAfter(std::string_view str, std::string_view front);
  static bool HasChinese(std::string_view input);
  static bool HasSpace(std::string_view input) { return input.find(' ') != std::string_view::npos; }
  // "a" gives a; "a~b" a random float between the two, both ends included.
  static float GetRandom(std::string_view str);

  template <class Seq>
  static std::string Join(const Seq& source, std::string_view sp) {
    std::string out;
    bool first = true;
    for (const auto& e : source) {
      if (!first) {
        out += sp;
      }
      first = false;
      out += ConverToString(e);
    }
    return out;
  }

  static void Example();

  // ------------------------------------------------------------------- conversion (reading)

  // The value of T read from the text. Empty text gives T's default; text that does not parse
  // gives T's default with the parse-failed warning; a type with no text form gives defultValue
  // with the no-conversion warning.
  template <class T>
  static T TryGetValue(std::string_view value, const T& defultValue) {
    if (value.empty()) {
      return T{};
    }
    if constexpr (!Readable<T>()) {
      Warn(kNoConversion);
      return defultValue;
    } else {
      try {
        return Convert<T>(value);
      } catch (const std::exception&) {
        Warn(kParseFailed);
        return T{};
      }
    }
  }

  template <class T>
  static T GetValue(std::string_view value) {
    return TryGetValue<T>(value, T{});
  }

  // The array rule: split at every ',', pieces kept as they are, each read as E.
  template <class E>
  static std::vector<E> GetArray(std::string_view value) {
    std::vector<E> out;
    if (value.empty()) {
      return out;
    }
    for (const auto& piece : Split(value, ',')) {
      out.push_back(GetValue<E>(piece));
    }
    return out;
  }

  static bool ParseVector2(std::string_view _inputString, host::Vector2& result, char spriter = ',');
  static bool ParseVector3(std::string_view _inputString, host::Vector3& result, char spriter = ',');
  static bool ParseVector4(std::string_view _inputString, host::Vector4& result, char vectorSpriter = ',');
  static bool ParseQuaternion(std::string_view _inputString, host::Quaternion& result, char spriter = ',');
  // Four channels on the 0 to 255 scale, fractions allowed: "(255,128,0,255)".
  static bool ParseColor(std::string_view _inputString, host::Color& result, char colorSpriter = ',');
  static std::vector<std::string> ParseList(std::string_view strList, char listSpriter = ',');
  // First occurrence of a key wins; entries keep their text order.
  static OrderedMap<std::string, std::string> ParseMap(std::string_view strMap, char keyValueSpriter = ':',
                                                      char mapSpriter = ',');

  template <class T>
  static constexpr bool CanConvertFromString() {
    return FromStringType<T>;
  }
  template <class T>
  static T ParseFromStringableObject(std::string_view str) {
    return T::FromString(str);
  }

  // ------------------------------------------------------------------- conversion (writing)

  template <class T>
  static std::string ConverToString(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (json::kIsA<U, std::shared_ptr> || std::is_pointer_v<U>) {
      return value ? ConverToString(*value) : std::string();
    } else if constexpr (json::kIsA<U, std::optional>) {
      return value ? ConverToString(*value) : std::string();
    } else if constexpr (std::is_same_v<U, host::Vector2>) {
      return Vector2ToString(value);
    } else if constexpr (std::is_same_v<U, host::Vector3>) {
      return Vector3ToString(value);
    } else if constexpr (std::is_same_v<U, host::Vector4>) {
      return Vector4ToString(value);
    } else if constexpr (std::is_same_v<U, host::Quaternion>) {
      return QuaternionToString(value);
    } else if constexpr (std::is_same_v<U, host::Color>) {
      return ColorToString(value);
    } else if constexpr (std::is_enum_v<U>) {
      if constexpr (RegisteredEnum<U>) {
        if (auto name = EnumInfo<U>().NameOf(value)) {
          return std::string(*name);
        }
      }
      // combined flags keep their number, so the text reads back
      return std::to_string(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (json::kIsA<U, std::pair>) {
      return KVPConvertToString(value, ':');
    } else if constexpr (json::MapLike<U>) {
      return DictConvertToString(value, ',', ':');
    } else if constexpr (json::SequenceLike<U> || json::IsStdArray<U>::value) {
      return ListConvertToString(value, ',');
    } else if constexpr (ToStringType<U>) {
      return U::ToString(value);
    } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
      return NumberText(value);
    } else if constexpr (std::is_same_v<U, std::any>) {
      return AnyToString(value);
    } else {
      return ToText(value);
    }
  }

  static std::string Vector2ToString(const host::Vector2& v);
  static std::string Vector3ToString(const host::Vector3& v);
  static std::string Vector4ToString(const host::Vector4& v);
  static std::string QuaternionToString(const host::Quaternion& q);
  // "(r,g,b,a)" on the 0 to 255 scale, the form ParseColor reads.
  static std::string ColorToString(const host::Color& c);

  template <class Seq>
  static std::string ListConvertToString(const Seq& value, char split1) {
    return Join(value, std::string_view(&split1, 1));
  }
  template <class Seq>
  static std::string ArrConvertToString(const Seq& value, char split1) {
    return Join(value, std::string_view(&split1, 1));
  }
  template <class K, class V>
  static std::string KVPConvertToString(const std::pair<K, V>& value, char split1) {
    return ConverToString(value.first) + split1 + ConverToString(value.second);
  }
  template <class Map>
  static std::string DictConvertToString(const Map& value, char split1, char split2) {
    std::string out;
    bool first = true;
    for (const auto& [k, v] : value) {
      if (!first) {
        out += split1;
      }
      first = false;
      out += ConverToString(k) + split2 + ConverToString(v);
    }
    return out;
  }

  template <class T>
  static constexpr bool CanConvertToString() {
    return ToStringType<T>;
  }
  template <class T>
  static std::string ToStringableObjectConvertToString(const T& obj) {
    return T::ToString(obj);
  }

  // The fixed set of convertible kinds, or a type that both parses and writes itself.
  template <class T>
  static constexpr bool IsConvertableType() {
    using U = std::remove_cv_t<T>;
    return (FromStringType<U> && ToStringType<U>) || std::is_arithmetic_v<U> || std::is_enum_v<U> ||
           std::is_same_v<U, std::string> || json::kIsFloatVector<U> || json::kIsA<U, std::vector> ||
           json::kIsA<U, std::unordered_map> || json::kIsA<U, std::pair>;
  }

  // A value type that is neither a number, a boolean, a character nor an enumeration.
  template <class T>
  static constexpr bool IsStruct() {
    return std::is_class_v<T> && std::is_trivially_copyable_v<T>;
  }

  // ------------------------------------------------------------- type names read at run time

  // "int", "float", "Vector3", "List<int>", "Dictionary<string, int>", "int[]"... none for an
  // unknown name ("long" has no short name).
  static std::optional<TypeDesc> GetTypeByString(std::string_view str);
  // A value of a type named at run time: scalars as themselves, List<E> and E[] as
  // std::vector<E>, Dictionary<K, V> as OrderedMap<K, V>. Containers of containers are not read.
  static std::any TryGetValue(std::string_view value, const TypeDesc& type, std::any defultValue);
  static std::any GetValue(std::string_view value, const TypeDesc& type);
  static std::string AnyToString(const std::any& value);

 private:
  static void Warn(std::string_view text);
  static void Message(std::string_view text);
  static void ErrorLine(std::string_view text);

  static std::int64_t ParseSigned(std::string_view text, std::int64_t min, std::int64_t max);
  static std::uint64_t ParseUnsigned(std::string_view text, std::uint64_t max);
  static double ParseDouble(std::string_view text);
  static float ParseFloat(std::string_view text);
  static bool ParseBool(std::string_view text);

  template <class T>
  static constexpr bool Readable() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, std::string> || std::is_arithmetic_v<U> || std::is_enum_v<U> ||
                  json::kIsFloatVector<U> || FromStringType<U>) {
      return true;
    } else if constexpr (json::MapLike<U>) {
      return Readable<typename U::key_type>() && Readable<typename U::mapped_type>();
    } else if constexpr (json::SequenceLike<U>) {
      return Readable<typename U::value_type>();
    } else {
      return false;
    }
  }

  // Reads one value; throws when the text does not parse.
  template <class T>
  static T Convert(std::string_view value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, std::string>) {
      return std::string(value);
    } else if constexpr (std::is_same_v<U, bool>) {
      return ParseBool(value);
    } else if constexpr (std::is_same_v<U, char>) {
      if (value.size() != 1) {
        throw std::invalid_argument("not one character");
      }
      return value[0];
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
      return static_cast<U>(ParseSigned(value, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
    } else if constexpr (std::is_integral_v<U>) {
      return static_cast<U>(ParseUnsigned(value, std::numeric_limits<U>::max()));
    } else if constexpr (std::is_same_v<U, float>) {
      return ParseFloat(value);
    } else if constexpr (std::is_floating_point_v<U>) {
      return static_cast<U>(ParseDouble(value));
    } else if constexpr (std::is_enum_v<U>) {
      if constexpr (RegisteredEnum<U>) {
        if (auto e = EnumInfo<U>().FromName(Trim(value))) {
          return *e;
        }
      }
      using B = std::underlying_type_t<U>;
      // the inner read has its own failure rule: a bad number gives member 0
      return static_cast<U>(TryGetValue<B>(value, B{}));
    } else if constexpr (std::is_same_v<U, host::Vector2>) {
      U v;
      ParseVector2(value, v, ',');
      return v;
    } else if constexpr (std::is_same_v<U, host::Vector3>) {
      U v;
      ParseVector3(value, v, ',');
      return v;
    } else if constexpr (std::is_same_v<U, host::Vector4>) {
      U v;
      ParseVector4(value, v, ',');
      return v;
    } else if constexpr (std::is_same_v<U, host::Quaternion>) {
      U v;
      ParseQuaternion(value, v, ',');
      return v;
    } else if constexpr (std::is_same_v<U, host::Color>) {
      U v;
      ParseColor(value, v, ',');
      return v;
    } else if constexpr (json::MapLike<U>) {
      U out;
      for (const auto& [k, v] : ParseMap(value, ':', ',')) {
        auto* slot = json::InsertKey(out, GetValue<typename U::key_type>(k));
        if (slot == nullptr) {
          throw std::invalid_argument("duplicate key");
        }
        *slot = GetValue<typename U::mapped_type>(v);
      }
      return out;
    } else if constexpr (json::SequenceLike<U>) {
      using E = typename U::value_type;
      U out;
      for (const auto& piece : ParseList(value, ',')) {
        E e = GetValue<E>(piece);
        Message(piece + "  " + std::string(TypeName<E>()));
        out.push_back(std::move(e));
      }
      return out;
    } else {
      return ParseFromStringableObject<U>(value);
    }
  }
};

}  // namespace fw
