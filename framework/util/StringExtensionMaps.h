#pragma once

// Internal to the text conversion layer: reading "Dictionary<K, V>" named at run time.
// Every key and value kind pair is its own OrderedMap type, and building all of them in one file
// made it the slowest file of the build; each key kind's maps are compiled in a file of their own.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/util/StringExtension.h"

namespace fw::string_maps {

using Kind = TypeDesc::Kind;

// Calls f(T*) with the C++ type of a scalar kind.
template <class F>
decltype(auto) WithScalar(Kind k, F&& f) {
  switch (k) {
    case Kind::Int: return f(static_cast<int*>(nullptr));
    case Kind::Short: return f(static_cast<std::int16_t*>(nullptr));
    case Kind::UShort: return f(static_cast<std::uint16_t*>(nullptr));
    case Kind::UInt: return f(static_cast<std::uint32_t*>(nullptr));
    case Kind::Byte: return f(static_cast<std::uint8_t*>(nullptr));
    case Kind::SByte: return f(static_cast<std::int8_t*>(nullptr));
    case Kind::Float: return f(static_cast<float*>(nullptr));
    case Kind::Double: return f(static_cast<double*>(nullptr));
    case Kind::Bool: return f(static_cast<bool*>(nullptr));
    case Kind::String: return f(static_cast<std::string*>(nullptr));
    case Kind::Vector2: return f(static_cast<host::Vector2*>(nullptr));
    case Kind::Vector3: return f(static_cast<host::Vector3*>(nullptr));
    case Kind::Vector4: return f(static_cast<host::Vector4*>(nullptr));
    case Kind::Quaternion: return f(static_cast<host::Quaternion*>(nullptr));
    default: return f(static_cast<host::Color*>(nullptr));
  }
}

// An OrderedMap<K, V> read from the text, V being the C++ type of `valueKind`.
template <class K>
std::any MapOf(std::string_view value, Kind valueKind) {
  return WithScalar(valueKind, [&]<class V>(V*) {
    return std::any(StringExtension::GetValue<OrderedMap<K, V>>(value));
  });
}

// The key kinds a map may have; each is instantiated once, in its own file.
extern template std::any MapOf<int>(std::string_view, Kind);
extern template std::any MapOf<std::int16_t>(std::string_view, Kind);
extern template std::any MapOf<std::uint16_t>(std::string_view, Kind);
extern template std::any MapOf<std::uint32_t>(std::string_view, Kind);
extern template std::any MapOf<std::uint8_t>(std::string_view, Kind);
extern template std::any MapOf<std::int8_t>(std::string_view, Kind);
extern template std::any MapOf<bool>(std::string_view, Kind);
extern template std::any MapOf<std::string>(std::string_view, Kind);

}  // namespace fw::string_maps
