#pragma once

// Registration in place of run-time reflection: a record lists its members once, an enumeration
// lists its names once, and every reader, writer, text form and copy walks those lists.
// Sections: preprocessor loop · enumerations (FW_ENUM) · records (FW_RECORD) · TypeEx.
//
//   struct Level { int id = 0; std::string name; FW_RECORD(Level, id, name) };
//   enum class Kind { Line, Fill };  FW_ENUM(Kind, Line, Fill)   // at namespace scope
//
// Tables are built once and live for the process; nothing here owns user objects.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Strings.h"

// ------------------------------------------------------------------------- preprocessor loop
#define FW_PP_PARENS ()
#define FW_PP_EXPAND(...) FW_PP_EXPAND4(FW_PP_EXPAND4(FW_PP_EXPAND4(FW_PP_EXPAND4(__VA_ARGS__))))
#define FW_PP_EXPAND4(...) FW_PP_EXPAND3(FW_PP_EXPAND3(FW_PP_EXPAND3(FW_PP_EXPAND3(__VA_ARGS__))))
#define FW_PP_EXPAND3(...) FW_PP_EXPAND2(FW_PP_EXPAND2(FW_PP_EXPAND2(FW_PP_EXPAND2(__VA_ARGS__))))
#define FW_PP_EXPAND2(...) FW_PP_EXPAND1(FW_PP_EXPAND1(FW_PP_EXPAND1(FW_PP_EXPAND1(__VA_ARGS__))))
#define FW_PP_EXPAND1(...) __VA_ARGS__
// FW_PP_FOR_EACH(m, ctx, a, b, c) -> m(ctx, a) m(ctx, b) m(ctx, c)
#define FW_PP_FOR_EACH(macro, ctx, ...) \
  __VA_OPT__(FW_PP_EXPAND(FW_PP_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
#define FW_PP_FOR_EACH_HELPER(macro, ctx, a1, ...) \
  macro(ctx, a1) __VA_OPT__(FW_PP_FOR_EACH_AGAIN FW_PP_PARENS(macro, ctx, __VA_ARGS__))
#define FW_PP_FOR_EACH_AGAIN() FW_PP_FOR_EACH_HELPER

namespace fw {

// ------------------------------------------------------------------------------ enumerations

template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

// Names and values of one enumeration in declaration order.
template <class E>
class EnumTable {
 public:
  using Underlying = std::underlying_type_t<E>;

  EnumTable(std::string_view names, std::initializer_list<E> values) {
    std::size_t i = 0;
    for (E v : values) {
      std::size_t comma = names.find(',', i);
      std::string_view piece = names.substr(i, comma == std::string_view::npos ? names.npos : comma - i);
      entries_.push_back({v, host::TrimSpace(piece)});
      i = comma == std::string_view::npos ? names.size() : comma + 1;
    }
  }

  const std::vector<EnumEntry<E>>& Entries() const { return entries_; }

  // The first member with this value; none for a value no member has (combined flags).
  std::optional<std::string_view> NameOf(E v) const {
    for (const auto& e : entries_) {
      if (e.value == v) {
        return e.name;
      }
    }
    return std::nullopt;
  }

  // Exact, case-sensitive match.
  std::optional<E> FromName(std::string_view name) const {
    for (const auto& e : entries_) {
      if (e.name == name) {
        return e.value;
      }
    }
    return std::nullopt;
  }

 private:
  std::vector<EnumEntry<E>> entries_;
};

template <class E>
concept RegisteredEnum = std::is_enum_v<E> && requires(E* p) {
  { FwEnumTable(p) } -> std::same_as<const EnumTable<E>&>;
};

template <RegisteredEnum E>
const EnumTable<E>& EnumInfo() {
  return FwEnumTable(static_cast<E*>(nullptr));
}

// ----------------------------------------------------------------------------------- records

// One public data member of a record: its name and its member pointer.
template <class C, class M>
struct Field {
  using Class = C;
  using Type = M;
  std::string_view name;
  M C::*ptr;
};

template <class T>
concept Record = std::is_class_v<T> && requires(const T* p) { FwRecordMembers(p); };

// The member list of T (base members first for FW_RECORD_DERIVED).
template <Record T>
constexpr auto RecordMembers() {
  return FwRecordMembers(static_cast<const T*>(nullptr));
}

// Calls f(field) for each member of T in declaration order.
template <Record T, class F>
constexpr void ForEachMember(F&& f) {
  std::apply([&](const auto&... field) { (f(field), ...); }, RecordMembers<T>());
}

}  // namespace fw

#define FW_RECORD_FIELD_(T, m) ::fw::Field<T, decltype(T::m)>{#m, &T::m},

// Inside the record's body: lists its public data members.
#define FW_RECORD(T, ...)                                                     \
  friend constexpr auto FwRecordMembers(const T*) {                           \
    return std::tuple{FW_PP_FOR_EACH(FW_RECORD_FIELD_, T, __VA_ARGS__)};      \
  }

// Inside a derived record's body: the base's members, then its own.
#define FW_RECORD_DERIVED(T, Base, ...)                                                        \
  friend constexpr auto FwRecordMembers(const T*) {                                            \
    return std::tuple_cat(FwRecordMembers(static_cast<const Base*>(nullptr)),                  \
                          std::tuple{FW_PP_FOR_EACH(FW_RECORD_FIELD_, T, __VA_ARGS__)});       \
  }

// At namespace scope of a type that cannot be edited.
#define FW_RECORD_EXTERNAL(T, ...)                                            \
  [[maybe_unused]] inline constexpr auto FwRecordMembers(const T*) {          \
    return std::tuple{FW_PP_FOR_EACH(FW_RECORD_FIELD_, T, __VA_ARGS__)};      \
  }

// At namespace scope of the enumeration: its member names in declaration order.
#define FW_ENUM(E, ...)                                                            \
  [[maybe_unused]] inline const ::fw::EnumTable<E>& FwEnumTable(E*) {              \
    using enum E;                                                                  \
    static const ::fw::EnumTable<E> table(#__VA_ARGS__, {__VA_ARGS__});            \
    return table;                                                                  \
  }

namespace fw {

// ------------------------------------------------------------------------------------ TypeEx

namespace detail {
template <class T, template <class...> class Tmpl>
struct IsSpecialization : std::false_type {};
template <template <class...> class Tmpl, class... A>
struct IsSpecialization<Tmpl<A...>, Tmpl> : std::true_type {};

template <template <class...> class Tmpl, class... A>
std::true_type DerivesFromSpecialization(const Tmpl<A...>*);
template <template <class...> class Tmpl>
std::false_type DerivesFromSpecialization(...);
}  // namespace detail

struct TypeEx {
  // The value a default-constructed T holds (zero for numbers, an empty pointer for handles).
  template <class T>
  static T DefaultForType() {
    return T{};
  }

  // True when T is made from the template Tmpl or derives (publicly) from a type made from it.
  // A closed type is not a template, so it cannot be passed here: the compiler refuses it.
  template <class T, template <class...> class Tmpl>
  static constexpr bool IsSubclassOfGenericTypeDefinition() {
    if constexpr (detail::IsSpecialization<std::remove_cv_t<T>, Tmpl>::value) {
      return true;
    } else {
      return decltype(detail::DerivesFromSpecialization<Tmpl>(static_cast<const T*>(nullptr)))::value;
    }
  }
};

}  // namespace fw
