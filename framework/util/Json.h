#pragma once

// Our JSON reader and writer: standard JSON plus the brace-number form of host vectors,
// quaternions and colours ({1.5, -2}), insertion-ordered objects, locale-independent numbers.
// Sections: JsonError · JsonValue · JsonReader · JsonWriter · JsonTypes (type marks) ·
// value kinds · Write · Read · Equal · Clone.
//
// Records describe their members with FW_RECORD (Reflect.h); reading, writing, the default
// comparison of the writer and the member-wise copy all walk that one list. A type the generic
// kinds do not cover gets a JsonAdapter<T> specialisation with static Write(JsonWriter&, const T&)
// and Read(JsonReader&, T&).
//
// Readers and writers are short-lived values that borrow their text; JsonTypes tables live for
// the process.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <typeinfo>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "framework/kernel/ReferencePool.h"
#include "framework/kernel/TypeName.h"
#include "framework/util/Reflect.h"
#include "platform/core/Math.h"

namespace fw {

// --------------------------------------------------------------------------------- JsonError

// A text that is not JSON, or JSON that does not fit the requested type. Reader errors carry the
// place (line and column from 1, byte offset from 0) and the member path ("$.12.pos[1]").
class JsonError : public std::runtime_error {
 public:
  explicit JsonError(std::string message);
  JsonError(std::string message, std::size_t line, std::size_t column, std::size_t offset);

  const char* what() const noexcept override { return full_.c_str(); }
  const std::string& Message() const { return message_; }
  bool HasPlace() const { return line_ != 0; }
  std::size_t Line() const { return line_; }
  std::size_t Column() const { return column_; }
  std::size_t Offset() const { return offset_; }
  const std::string& Path() const { return path_; }

  // Called while the error unwinds through a member or element, innermost first.
  void PrependMember(std::string_view name);
  void PrependIndex(std::size_t index);

 private:
  void Rebuild();

  std::string message_;
  std::string path_;
  std::string full_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
  std::size_t offset_ = 0;
};

// --------------------------------------------------------------------------------- JsonValue

// Any JSON value, objects kept in their text order. Integers that fit 64 bits stay exact.
class JsonValue {
 public:
  using Array = std::vector<JsonValue>;
  using Object = std::vector<std::pair<std::string, JsonValue>>;
  using Storage =
      std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object>;

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  JsonValue(bool v) : v_(v) {}  // NOLINT
  JsonValue(std::int64_t v) : v_(v) {}  // NOLINT
  JsonValue(int v) : v_(std::int64_t{v}) {}  // NOLINT
  JsonValue(std::uint64_t v) : v_(v) {}  // NOLINT
  JsonValue(double v) : v_(v) {}  // NOLINT
  JsonValue(std::string v) : v_(std::move(v)) {}  // NOLINT
  JsonValue(const char* v) : v_(std::string(v)) {}  // NOLINT
  JsonValue(Array v) : v_(std::move(v)) {}  // NOLINT
  JsonValue(Object v) : v_(std::move(v)) {}  // NOLINT

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(v_); }
  bool IsObject() const { return std::holds_alternative<Object>(v_); }
  bool IsArray() const { return std::holds_alternative<Array>(v_); }
  const Storage& Get() const { return v_; }
  Storage& Get() { return v_; }

  // Member of an object, null when absent or not an object.
  const JsonValue* Find(std::string_view key) const;

  friend bool operator==(const JsonValue&, const JsonValue&) = default;

 private:
  Storage v_;
};

// --------------------------------------------------------------------------------- JsonReader

// A cursor over one JSON text. The views it returns stay valid until the next read of the same
// kind (keys and values have separate buffers for unescaped text).
class JsonReader {
 public:
  static constexpr int kMaxDepth = 512;

  explicit JsonReader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // The next significant character, or '\0' at the end of the text.
  char Peek() {
    SkipSpace();
    return p_ < end_ ? *p_ : '\0';
  }
  void ExpectEnd();

  bool TryNull();
  bool ReadBool();
  std::string_view ReadString();
  std::int64_t ReadInt64();
  std::uint64_t ReadUInt64();
  double ReadDouble();
  float ReadFloat();

  template <class I>
  I ReadInteger(std::string_view typeName) {
    Peek();
    const std::size_t at = Offset();
    if constexpr (std::is_signed_v<I>) {
      const std::int64_t v = ReadInt64();
      if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
          v > static_cast<std::int64_t>(std::numeric_limits<I>::max())) {
        FailAt(at, std::string("a number in the range of ") + std::string(typeName));
      }
      return static_cast<I>(v);
    } else {
      const std::uint64_t v = ReadUInt64();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
        FailAt(at, std::string("a number in the range of ") + std::string(typeName));
      }
      return static_cast<I>(v);
    }
  }

  // Objects: BeginObject, then NextMember until it gives false (it consumes the '}').
  void BeginObject();
  bool NextMember(std::string_view& key);
  // Arrays: BeginArray, then NextElement until it gives false (it consumes the ']').
  void BeginArray();
  bool NextElement();

  // {n1, n2, ...} with exactly count numbers.
  void ReadBraceNumbers(float* out, int count);

  // Skips any value, brace-number lists included.
  void SkipValue();
  // Reads any value into a tree; brace-number lists become arrays.
  JsonValue ReadValue();

  std::size_t Offset() const { return static_cast<std::size_t>(p_ - begin_); }
  void Seek(std::size_t offset) { p_ = begin_ + offset; }
  std::size_t KeyOffset() const { return keyOffset_; }
  void SetDepth(int depth) {
    depth_ = depth;
    first_.resize(static_cast<std::size_t>(depth));
  }
  int Depth() const { return depth_; }

  [[noreturn]] void Fail(std::string_view expected);
  [[noreturn]] void FailAt(std::size_t offset, std::string_view expected);
  // An error that names the problem itself rather than what was expected.
  [[noreturn]] void FailMessageAt(std::size_t offset, std::string message);

 private:
  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
      ++p_;
    }
  }
  void Expect(char c, std::string_view expected);
  std::string_view ParseString(std::string& scratch);
  std::string_view NumberToken();
  bool BraceNumbersAhead();
  void Enter();
  void CheckLevel(int depth);
  // One step through an open container: false when `close` ends it, else past the ',' that
  // separates items (`expected` names what was wanted when neither stands there).
  bool NextItem(char close, std::string_view expected);

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string valueScratch_;
  std::string keyScratch_;
  std::vector<bool> first_;  // per open container: no element read yet
  std::size_t keyOffset_ = 0;
  int depth_ = 0;
};

// --------------------------------------------------------------------------------- JsonWriter

// Builds one JSON text. Compact, or formatted with one member or element per line and a tab per
// nesting level.
class JsonWriter {
 public:
  explicit JsonWriter(bool formatted = false) : formatted_(formatted) {}

  void Null();
  void Bool(bool v);
  void Int(std::int64_t v);
  void UInt(std::uint64_t v);
  void Double(double v);
  void Float(float v);
  void String(std::string_view v);
  void BeginObject();
  void Key(std::string_view key);
  void EndObject();
  void BeginArray();
  void EndArray();
  void BraceNumbers(const float* values, int count);
  void Value(const JsonValue& v);

  const std::string& Text() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  void BeforeValue();
  void NewLine();
  void Open(char c);
  void CheckLevel() const;
  void Close(char c);
  void AppendQuoted(std::string_view v);

  std::string out_;
  std::vector<std::size_t> counts_;  // elements written per open container
  bool formatted_;
  bool afterKey_ = false;
};

// Number text shared by the text forms: shortest text that reads back to the same value.
std::string NumberText(double v);
std::string NumberText(float v);

// ------------------------------------------------------------------------- JsonTypes (type marks)

template <class T, class = void>
struct JsonAdapter;

namespace json {
template <class T>
void Write(JsonWriter& w, const T& v);
template <class T>
void Read(JsonReader& r, T& v);
template <class T>
bool Equal(const T& a, const T& b);
template <class T>
T Clone(const T& v);
}  // namespace json

// Pooled containers (RecyclableDic, RecyclableList, their Recycled owners) are written and read
// as the map or list they are.

// Registered types that may stand in a std::shared_ptr<Base> member. A value whose run-time type
// differs from Base is written as {"<>RealType": name, "<>Object": value}; the reader constructs
// only names registered here for this Base, so a text cannot make an arbitrary type.
template <class Base>
class JsonTypes {
 public:
  struct Entry {
    std::string name;
    std::type_index type;
    std::shared_ptr<Base> (*create)();
    void (*read)(JsonReader&, Base&);
    void (*write)(JsonWriter&, const Base&);
    std::shared_ptr<Base> (*clone)(const Base&);
  };

  static const Entry* ByName(std::string_view name) {
    for (const auto& e : Table()) {
      if (e.name == name) {
        return &e;
      }
    }
    return nullptr;
  }
  static const Entry* ByType(std::type_index type) {
    for (const auto& e : Table()) {
      if (e.type == type) {
        return &e;
      }
    }
    return nullptr;
  }
  // A second registration of the same type replaces the first.
  static void Add(Entry entry) {
    for (auto& e : Table()) {
      if (e.type == entry.type) {
        e = std::move(entry);
        return;
      }
    }
    Table().push_back(std::move(entry));
  }

 private:
  static std::vector<Entry>& Table() {
    static std::vector<Entry> table;
    return table;
  }
};

// Registers D as a stand-in for itself and for each listed base. The name defaults to D's
// full name.
template <class D, class... Bases>
void RegisterJsonType(std::string name = std::string(FullTypeName<D>())) {
  static_assert((std::is_base_of_v<Bases, D> && ...), "a registered type must derive from its bases");
  auto add = [&]<class B>(B*) {
    JsonTypes<B>::Add({name, std::type_index(typeid(D)),
                       []() -> std::shared_ptr<B> { return std::make_shared<D>(); },
                       [](JsonReader& r, B& obj) { json::Read(r, static_cast<D&>(obj)); },
                       [](JsonWriter& w, const B& obj) { json::Write(w, static_cast<const D&>(obj)); },
                       [](const B& obj) -> std::shared_ptr<B> {
                         return std::make_shared<D>(json::Clone(static_cast<const D&>(obj)));
                       }});
  };
  add(static_cast<D*>(nullptr));
  (add(static_cast<Bases*>(nullptr)), ...);
}

// ------------------------------------------------------------------------------- value kinds

namespace json {

template <class T, template <class...> class Tmpl>
inline constexpr bool kIsA = detail::IsSpecialization<std::remove_cv_t<T>, Tmpl>::value;

template <class T>
struct IsStdArray : std::false_type {};
template <class E, std::size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

template <class T>
concept HasAdapter = requires { sizeof(JsonAdapter<T>); };

template <class T>
concept MapLike = requires(T& m) {
  typename T::key_type;
  typename T::mapped_type;
  m.begin();
  m.end();
  m.size();
  m.clear();
};

template <class T>
concept SequenceLike = !std::is_same_v<T, std::string> && !MapLike<T> &&
                       requires(T& s, typename T::value_type v) {
                         s.push_back(std::move(v));
                         s.begin();
                         s.end();
                         s.size();
                         s.clear();
                       };

template <class T>
inline constexpr bool kIsFloatVector =
    std::is_same_v<T, host::Vector2> || std::is_same_v<T, host::Vector3> ||
    std::is_same_v<T, host::Vector4> || std::is_same_v<T, host::Quaternion> || std::is_same_v<T, host::Color>;

// Components of the brace-number kinds in their written order.
template <class T>
constexpr int ComponentCount() {
  if constexpr (std::is_same_v<T, host::Vector2>) {
    return 2;
  } else if constexpr (std::is_same_v<T, host::Vector3>) {
    return 3;
  } else {
    return 4;
  }
}
template <class T>
void ToComponents(const T& v, float* c) {
  if constexpr (std::is_same_v<T, host::Color>) {
    c[0] = v.r, c[1] = v.g, c[2] = v.b, c[3] = v.a;
  } else {
    c[0] = v.x, c[1] = v.y;
    if constexpr (ComponentCount<T>() > 2) {
      c[2] = v.z;
    }
    if constexpr (ComponentCount<T>() > 3) {
      c[3] = v.w;
    }
  }
}
template <class T>
void FromComponents(T& v, const float* c) {
  if constexpr (std::is_same_v<T, host::Color>) {
    v.r = c[0], v.g = c[1], v.b = c[2], v.a = c[3];
  } else {
    v.x = c[0], v.y = c[1];
    if constexpr (ComponentCount<T>() > 2) {
      v.z = c[2];
    }
    if constexpr (ComponentCount<T>() > 3) {
      v.w = c[3];
    }
  }
}

// Map keys as member names: texts as they stand, numbers in decimal, enumerations by name.
template <class K>
std::string KeyToText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (std::is_same_v<K, bool>) {
    return key ? "true" : "false";
  } else if constexpr (std::is_integral_v<K>) {
    return std::to_string(key);
  } else if constexpr (std::is_floating_point_v<K>) {
    return NumberText(key);
  } else if constexpr (RegisteredEnum<K>) {
    if (auto name = EnumInfo<K>().NameOf(key)) {
      return std::string(*name);
    }
    return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  } else if constexpr (std::is_enum_v<K>) {
    return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  } else {
    static_assert(sizeof(K) == 0, "map key type has no member-name form");
  }
}

// Parses a member name as a key; false when it is not one.
bool ParseInt64Key(std::string_view text, std::int64_t& out);
bool ParseUInt64Key(std::string_view text, std::uint64_t& out);
bool ParseDoubleKey(std::string_view text, double& out);

template <class K>
K KeyFromText(JsonReader& r, std::string_view text) {
  const std::size_t at = r.KeyOffset();
  auto fail = [&] {
    r.FailMessageAt(at, "member name \"" + std::string(text) + "\" is not a key of type " +
                            std::string(TypeName<K>()));
  };
  if constexpr (std::is_same_v<K, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<K, bool>) {
    if (text == "true" || text == "false") {
      return text == "true";
    }
    fail();
  } else if constexpr (std::is_integral_v<K> && std::is_signed_v<K>) {
    std::int64_t v = 0;
    if (!ParseInt64Key(text, v) || v < std::numeric_limits<K>::min() || v > std::numeric_limits<K>::max()) {
      fail();
    }
    return static_cast<K>(v);
  } else if constexpr (std::is_integral_v<K>) {
    std::uint64_t v = 0;
    if (!ParseUInt64Key(text, v) || v > std::numeric_limits<K>::max()) {
      fail();
    }
    return static_cast<K>(v);
  } else if constexpr (std::is_floating_point_v<K>) {
    double v = 0;
    if (!ParseDoubleKey(text, v) || std::fabs(v) > static_cast<double>(std::numeric_limits<K>::max())) {
      fail();
    }
    return static_cast<K>(v);
  } else if constexpr (std::is_enum_v<K>) {
    using U = std::underlying_type_t<K>;
    if constexpr (RegisteredEnum<K>) {
      if (auto e = EnumInfo<K>().FromName(text)) {
        return *e;
      }
    }
    if constexpr (std::is_signed_v<U>) {
      std::int64_t v = 0;
      if (ParseInt64Key(text, v) && v >= std::numeric_limits<U>::min() && v <= std::numeric_limits<U>::max()) {
        return static_cast<K>(v);
      }
    } else {
      std::uint64_t v = 0;
      if (ParseUInt64Key(text, v) && v <= std::numeric_limits<U>::max()) {
        return static_cast<K>(v);
      }
    }
    fail();
  } else {
    static_assert(sizeof(K) == 0, "map key type has no member-name form");
  }
  return K{};
}

// Adds an entry to any map kind; false when the key was already there.
template <class M, class K>
typename M::mapped_type* InsertKey(M& m, K&& key) {
  if constexpr (requires { m.try_emplace(std::move(key)); }) {
    auto [it, inserted] = m.try_emplace(std::forward<K>(key));
    return inserted ? &it->second : nullptr;
  } else {
    auto [it, inserted] = m.emplace(std::forward<K>(key), typename M::mapped_type{});
    return inserted ? &it->second : nullptr;
  }
}

[[noreturn]] void ThrowWriteError(std::string message);

// --------------------------------------------------------------------------------------- Write

template <class T>
void WriteRecord(JsonWriter& w, const T& obj) {
  w.BeginObject();
  if constexpr (std::is_default_constructible_v<T>) {
    // Leaving out what the parameterless constructor gives keeps records of defaults empty;
    // a member is left out only when it would read back equal.
    static const T defaults{};
    ForEachMember<T>([&](const auto& f) {
      if (!Equal(obj.*(f.ptr), defaults.*(f.ptr))) {
        w.Key(f.name);
        Write(w, obj.*(f.ptr));
      }
    });
  } else {
    ForEachMember<T>([&](const auto& f) {
      w.Key(f.name);
      Write(w, obj.*(f.ptr));
    });
  }
  w.EndObject();
}

template <class T>
void Write(JsonWriter& w, const T& v) {
  using U = std::remove_cv_t<T>;
  if constexpr (HasAdapter<U>) {
    JsonAdapter<U>::Write(w, v);
  } else if constexpr (std::is_same_v<U, bool>) {
    w.Bool(v);
  } else if constexpr (std::is_same_v<U, char>) {
    w.String(std::string_view(&v, 1));
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    w.Int(v);
  } else if constexpr (std::is_integral_v<U>) {
    w.UInt(v);
  } else if constexpr (std::is_same_v<U, float>) {
    w.Float(v);
  } else if constexpr (std::is_floating_point_v<U>) {
    w.Double(static_cast<double>(v));
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    w.String(v);
  } else if constexpr (std::is_enum_v<U>) {
    if constexpr (RegisteredEnum<U>) {
      if (auto name = EnumInfo<U>().NameOf(v)) {
        w.String(*name);
        return;
      }
    }
    // A value no member has (combined flags) keeps its number so that it reads back.
    using B = std::underlying_type_t<U>;
    if constexpr (std::is_signed_v<B>) {
      w.Int(static_cast<B>(v));
    } else {
      w.UInt(static_cast<B>(v));
    }
  } else if constexpr (kIsFloatVector<U>) {
    float c[4];
    ToComponents(v, c);
    w.BraceNumbers(c, ComponentCount<U>());
  } else if constexpr (std::is_same_v<U, host::Color32>) {
    w.BeginObject();
    w.Key("r"), w.UInt(v.r), w.Key("g"), w.UInt(v.g), w.Key("b"), w.UInt(v.b), w.Key("a"), w.UInt(v.a);
    w.EndObject();
  } else if constexpr (std::is_same_v<U, JsonValue>) {
    w.Value(v);
  } else if constexpr (kIsA<U, std::optional>) {
    if (v) {
      Write(w, *v);
    } else {
      w.Null();
    }
  } else if constexpr (kIsA<U, Recycled>) {
    if (v) {
      Write(w, *v);
    } else {
      w.Null();
    }
  } else if constexpr (kIsA<U, std::shared_ptr>) {
    using B = typename U::element_type;
    if (!v) {
      w.Null();
      return;
    }
    if constexpr (std::is_polymorphic_v<B>) {
      if (std::type_index(typeid(*v)) != std::type_index(typeid(B))) {
        const auto* entry = JsonTypes<B>::ByType(typeid(*v));
        if (entry == nullptr) {
          ThrowWriteError("type " + RuntimeFullTypeName(typeid(*v)) + " is not registered as derived from " +
                          std::string(FullTypeName<B>()));
        }
        w.BeginObject();
        w.Key("<>RealType");
        w.String(entry->name);
        w.Key("<>Object");
        entry->write(w, *v);
        w.EndObject();
        return;
      }
    }
    if constexpr (!std::is_abstract_v<B>) {
      Write(w, *v);
    }
  } else if constexpr (IsStdArray<U>::value || SequenceLike<U>) {
    w.BeginArray();
    for (const auto& e : v) {
      Write(w, e);
    }
    w.EndArray();
  } else if constexpr (MapLike<U>) {
    w.BeginObject();
    for (const auto& [key, value] : v) {
      w.Key(KeyToText(key));
      Write(w, value);
    }
    w.EndObject();
  } else if constexpr (Record<U>) {
    WriteRecord(w, v);
  } else {
    static_assert(sizeof(U) == 0, "type has no JSON form: list its members with FW_RECORD or give a JsonAdapter");
  }
}

// ---------------------------------------------------------------------------------------- Read

template <class T>
void ReadRecord(JsonReader& r, T& obj) {
  r.BeginObject();
  std::string_view key;
  while (r.NextMember(key)) {
    bool found = false;
    ForEachMember<T>([&](const auto& f) {
      if (!found && f.name == key) {
        found = true;
        try {
          Read(r, obj.*(f.ptr));
        } catch (JsonError& e) {
          e.PrependMember(f.name);
          throw;
        }
      }
    });
    if (!found) {
      r.SkipValue();
    }
  }
}

template <class T>
void Read(JsonReader& r, T& v) {
  using U = std::remove_cv_t<T>;
  if constexpr (HasAdapter<U>) {
    JsonAdapter<U>::Read(r, v);
  } else if constexpr (std::is_same_v<U, bool>) {
    v = r.ReadBool();
  } else if constexpr (std::is_same_v<U, char>) {
    const std::size_t at = r.Offset();
    std::string_view s = r.ReadString();
    if (s.size() != 1) {
      r.FailAt(at, "a text of one character");
    }
    v = s[0];
  } else if constexpr (std::is_integral_v<U>) {
    v = r.ReadInteger<U>(TypeName<U>());
  } else if constexpr (std::is_same_v<U, float>) {
    v = r.ReadFloat();
  } else if constexpr (std::is_floating_point_v<U>) {
    v = static_cast<U>(r.ReadDouble());
  } else if constexpr (std::is_same_v<U, std::string>) {
    v.assign(r.ReadString());
  } else if constexpr (std::is_enum_v<U>) {
    using B = std::underlying_type_t<U>;
    const std::size_t at = r.Offset();
    if (r.Peek() == '"') {
      std::string_view name = r.ReadString();
      if constexpr (RegisteredEnum<U>) {
        if (auto e = EnumInfo<U>().FromName(name)) {
          v = *e;
          return;
        }
      }
      r.FailMessageAt(at, "\"" + std::string(name) + "\" is not a member of " + std::string(TypeName<U>()));
    }
    v = static_cast<U>(r.ReadInteger<B>(TypeName<U>()));
  } else if constexpr (kIsFloatVector<U>) {
    float c[4] = {};
    r.ReadBraceNumbers(c, ComponentCount<U>());
    FromComponents(v, c);
  } else if constexpr (std::is_same_v<U, host::Color32>) {
    r.BeginObject();
    std::string_view key;
    while (r.NextMember(key)) {
      std::uint8_t* channel = key == "r" ? &v.r : key == "g" ? &v.g : key == "b" ? &v.b : key == "a" ? &v.a : nullptr;
      if (channel != nullptr) {
        *channel = r.ReadInteger<std::uint8_t>("a colour channel (0 to 255)");
      } else {
        r.SkipValue();
      }
    }
  } else if constexpr (std::is_same_v<U, JsonValue>) {
    v = r.ReadValue();
  } else if constexpr (kIsA<U, std::optional>) {
    if (r.TryNull()) {
      v.reset();
    } else {
      v.emplace();
      Read(r, *v);
    }
  } else if constexpr (kIsA<U, Recycled>) {
    if (r.TryNull()) {
      v.Dispose();
      return;
    }
    if (!v) {
      v = U::Take();
    }
    Read(r, *v);
  } else if constexpr (kIsA<U, std::shared_ptr>) {
    using B = typename U::element_type;
    if (r.TryNull()) {
      v.reset();
      return;
    }
    const std::size_t start = r.Offset();
    if (r.Peek() == '{') {
      const int depth = r.Depth();
      r.BeginObject();
      std::string_view key;
      if (r.NextMember(key) && key == "<>RealType") {
        const std::size_t nameAt = r.Offset();
        std::string name(r.ReadString());
        const auto* entry = JsonTypes<B>::ByName(name);
        if (entry == nullptr) {
          r.FailMessageAt(nameAt, "type mark \"" + name + "\" names no registered type derived from " +
                                      std::string(FullTypeName<B>()));
        }
        std::shared_ptr<B> obj = entry->create();
        bool seen = false;
        while (r.NextMember(key)) {
          if (key == "<>Object" && !seen) {
            seen = true;
            entry->read(r, *obj);
          } else {
            r.SkipValue();
          }
        }
        v = std::move(obj);
        return;
      }
      r.Seek(start);
      r.SetDepth(depth);
    }
    if constexpr (std::is_abstract_v<B> || !std::is_default_constructible_v<B>) {
      r.Fail("a type mark naming a registered type derived from " + std::string(FullTypeName<B>()));
    } else {
      auto obj = std::make_shared<B>();
      Read(r, *obj);
      v = std::move(obj);
    }
  } else if constexpr (IsStdArray<U>::value) {
    const std::size_t at = r.Offset();
    r.BeginArray();
    std::size_t i = 0;
    while (r.NextElement()) {
      if (i >= v.size()) {
        r.FailAt(at, "an array of " + std::to_string(v.size()) + " elements");
      }
      try {
        Read(r, v[i]);
      } catch (JsonError& e) {
        e.PrependIndex(i);
        throw;
      }
      ++i;
    }
    if (i != v.size()) {
      r.FailAt(at, "an array of " + std::to_string(v.size()) + " elements");
    }
  } else if constexpr (SequenceLike<U>) {
    v.clear();
    r.BeginArray();
    std::size_t i = 0;
    while (r.NextElement()) {
      typename U::value_type e{};
      try {
        Read(r, e);
      } catch (JsonError& err) {
        err.PrependIndex(i);
        throw;
      }
      v.push_back(std::move(e));
      ++i;
    }
  } else if constexpr (MapLike<U>) {
    v.clear();
    r.BeginObject();
    std::string_view keyText;
    while (r.NextMember(keyText)) {
      std::string keyCopy(keyText);
      auto* slot = InsertKey(v, KeyFromText<typename U::key_type>(r, keyText));
      if (slot == nullptr) {
        r.FailMessageAt(r.KeyOffset(), "duplicate key \"" + keyCopy + "\"");
      }
      try {
        Read(r, *slot);
      } catch (JsonError& e) {
        e.PrependMember(keyCopy);
        throw;
      }
    }
  } else if constexpr (Record<U>) {
    ReadRecord(r, v);
  } else {
    static_assert(sizeof(U) == 0, "type has no JSON form: list its members with FW_RECORD or give a JsonAdapter");
  }
}

// --------------------------------------------------------------------------------------- Equal

// Exact equality as the writer needs it: floats bit for bit, containers in order. A false
// answer for equal values only costs a written member; a true one for different values would
// lose data, so every doubtful case answers false.
template <class T>
bool Equal(const T& a, const T& b) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, float>) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  } else if constexpr (std::is_same_v<U, double>) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  } else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U> || std::is_same_v<U, std::string> ||
                       std::is_same_v<U, host::Color32> || std::is_same_v<U, JsonValue>) {
    return a == b;
  } else if constexpr (kIsFloatVector<U>) {
    float ca[4] = {}, cb[4] = {};
    ToComponents(a, ca);
    ToComponents(b, cb);
    return std::memcmp(ca, cb, sizeof(ca)) == 0;
  } else if constexpr (HasAdapter<U>) {
    if constexpr (requires { a == b; }) {
      return a == b;
    } else {
      return false;
    }
  } else if constexpr (kIsA<U, std::optional>) {
    return a.has_value() == b.has_value() && (!a || Equal(*a, *b));
  } else if constexpr (kIsA<U, std::shared_ptr>) {
    return !a && !b;
  } else if constexpr (kIsA<U, Recycled>) {
    return static_cast<bool>(a) == static_cast<bool>(b) && (!a || Equal(*a, *b));
  } else if constexpr (IsStdArray<U>::value || SequenceLike<U>) {
    if (a.size() != b.size()) {
      return false;
    }
    auto ib = b.begin();
    for (const auto& e : a) {
      if (!Equal(e, *ib)) {
        return false;
      }
      ++ib;
    }
    return true;
  } else if constexpr (kIsA<U, std::unordered_map>) {
    // no order to keep: equal content writes and reads back the same
    if (a.size() != b.size()) {
      return false;
    }
    for (const auto& [key, value] : a) {
      auto it = b.find(key);
      if (it == b.end() || !Equal(value, it->second)) {
        return false;
      }
    }
    return true;
  } else if constexpr (MapLike<U>) {
    if (a.size() != b.size()) {
      return false;
    }
    auto ib = b.begin();
    for (const auto& [key, value] : a) {
      if (!(key == ib->first) || !Equal(value, ib->second)) {
        return false;
      }
      ++ib;
    }
    return true;
  } else if constexpr (Record<U>) {
    bool same = true;
    ForEachMember<U>([&](const auto& f) { same = same && Equal(a.*(f.ptr), b.*(f.ptr)); });
    return same;
  } else {
    return false;
  }
}

// --------------------------------------------------------------------------------------- Clone

[[noreturn]] void ThrowCloneError(std::string message);

// Member-wise deep copy: values are copied, shared objects are copied as their run-time type.
// A member whose copy fails keeps what the record's constructor gave it.
template <class T>
T Clone(const T& v) {
  using U = std::remove_cv_t<T>;
  if constexpr (kIsA<U, std::shared_ptr>) {
    using B = typename U::element_type;
    if (!v) {
      ThrowCloneError("cannot copy an empty reference to " + std::string(FullTypeName<B>()));
    }
    if constexpr (std::is_polymorphic_v<B>) {
      if (std::type_index(typeid(*v)) != std::type_index(typeid(B))) {
        const auto* entry = JsonTypes<B>::ByType(typeid(*v));
        if (entry == nullptr) {
          ThrowCloneError("type " + RuntimeFullTypeName(typeid(*v)) + " is not registered as derived from " +
                          std::string(FullTypeName<B>()));
        }
        return entry->clone(*v);
      }
    }
    if constexpr (std::is_abstract_v<B>) {
      ThrowCloneError("cannot copy an abstract " + std::string(FullTypeName<B>()));
    } else {
      return std::make_shared<B>(Clone(*v));
    }
  } else if constexpr (kIsA<U, std::optional>) {
    return v ? U(Clone(*v)) : U();
  } else if constexpr (kIsA<U, Recycled>) {
    U out;
    if (v) {
      out = U::Take();
      *out = Clone(*v);
    }
    return out;
  } else if constexpr (IsStdArray<U>::value) {
    U out{};
    for (std::size_t i = 0; i < v.size(); ++i) {
      out[i] = Clone(v[i]);
    }
    return out;
  } else if constexpr (SequenceLike<U>) {
    U out;
    for (const auto& e : v) {
      out.push_back(Clone(e));
    }
    return out;
  } else if constexpr (MapLike<U>) {
    U out;
    for (const auto& [key, value] : v) {
      if (auto* slot = InsertKey(out, typename U::key_type(key))) {
        *slot = Clone(value);
      }
    }
    return out;
  } else if constexpr (Record<U> && !HasAdapter<U>) {
    U out{};
    ForEachMember<U>([&](const auto& f) {
      try {
        out.*(f.ptr) = Clone(v.*(f.ptr));
      } catch (...) {
        // the member keeps its constructor value
      }
    });
    return out;
  } else {
    return v;
  }
}

}  // namespace json

// Whole-text helpers used by SerializeHelper.
template <class T>
std::string WriteJson(const T& value, bool formatted = false) {
  JsonWriter w(formatted);
  json::Write(w, value);
  return w.Take();
}

template <class T>
void ReadJson(std::string_view text, T& out) {
  JsonReader r(text);
  json::Read(r, out);
  r.ExpectEnd();
}

JsonValue ParseJson(std::string_view text);

}  // namespace fw
