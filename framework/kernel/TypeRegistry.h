#pragma once

// Registration instead of reflection. Sections:
//   BaseAttribute, AttributeOf  - attribute kinds; later layers add their own the same way
//   TypeInfo                    - one descriptor per registered class
//   TypeList                    - one module's classes in order, filled by its registration function
//   TypeRegistry                - every added class by full name and by attribute kind
//
// A module's registration function lists its classes one line each, e.g.
//   list.Add<ChangeSceneCleanEvent>(fw::EventAttribute(fw::SceneType::Root));
// Start-up adds the framework's list, then the game's; the order of the lines is the order in which
// handlers, tables and windows are later found. We rejected a static-initialiser self-registration
// because its order across files is unspecified, and the order is behaviour here.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/kernel/KObject.h"
#include "framework/kernel/TypeName.h"

namespace fw {

// Base of every attribute the registry indexes. Lifetime: shared by the descriptors carrying it.
class BaseAttribute {
 public:
  virtual ~BaseAttribute() = default;
  // The attribute's own class: the key under which the registry files it.
  virtual std::type_index AttributeType() const = 0;
  // Equal kind and equal arguments.
  virtual bool Equals(const BaseAttribute& other) const = 0;
};

// Derive an attribute kind D from AttributeOf<D> and declare
//   bool operator==(const D&) const = default;
// so that two attributes with equal arguments count as one.
template <typename D>
class AttributeOf : public BaseAttribute {
 public:
  std::type_index AttributeType() const final { return typeid(D); }
  bool Equals(const BaseAttribute& other) const final {
    return other.AttributeType() == std::type_index(typeid(D)) &&
           static_cast<const D&>(*this) == static_cast<const D&>(other);
  }
  friend bool operator==(const AttributeOf&, const AttributeOf&) { return true; }
};

// What the registry knows of one class. Lifetime: shared by every list and registry that holds it.
class TypeInfo {
 public:
  struct AttributeEntry {
    std::shared_ptr<const BaseAttribute> attribute;
    bool inherited = false;  // carried through a base class, not declared on the class itself
  };
  using Factory = std::shared_ptr<KObject> (*)();

  TypeInfo(const std::type_info& type, std::string fullName, std::string name, bool isAbstract,
           Factory factory, std::vector<AttributeEntry> attributes);

  std::type_index Type() const { return *type_; }
  const std::type_info& TypeId() const { return *type_; }
  const std::string& FullName() const { return fullName_; }
  const std::string& Name() const { return name_; }
  bool IsAbstract() const { return isAbstract_; }
  const std::vector<AttributeEntry>& Attributes() const { return attributes_; }

  // Only concrete, default-constructible KObject classes can be made; others are registered for
  // their attributes and names alone (an attribute kind that must make them carries its own factory).
  bool CanCreate() const { return factory_ != nullptr; }
  // A new object made with the parameterless constructor; throws if the class cannot be made.
  std::shared_ptr<KObject> CreateInstance() const;
  // A new object if it implements I, else empty.
  template <typename I>
  std::shared_ptr<I> CreateAs() const {
    return std::dynamic_pointer_cast<I>(CreateInstance());
  }

  // The attributes of kind A, in declaration order (own first, then inherited).
  template <typename A>
  std::vector<const A*> GetAttributes(bool includeInherited = true) const {
    std::vector<const A*> found;
    for (const auto& entry : attributes_) {
      if ((includeInherited || !entry.inherited) &&
          entry.attribute->AttributeType() == std::type_index(typeid(A))) {
        found.push_back(static_cast<const A*>(entry.attribute.get()));
      }
    }
    return found;
  }

  template <typename T>
  static std::shared_ptr<const TypeInfo> Describe(std::vector<AttributeEntry> attributes) {
    Factory factory = nullptr;
    if constexpr (std::is_base_of_v<KObject, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>) {
      factory = []() -> std::shared_ptr<KObject> { return std::make_shared<T>(); };
    }
    // Run-time names, so that they read the same as the names of dynamic types in messages.
    return std::make_shared<const TypeInfo>(typeid(T), RuntimeFullTypeName(typeid(T)),
                                            RuntimeTypeName(typeid(T)), std::is_abstract_v<T>, factory,
                                            std::move(attributes));
  }

 private:
  const std::type_info* type_;
  std::string fullName_;
  std::string name_;
  bool isAbstract_;
  Factory factory_;
  std::vector<AttributeEntry> attributes_;
};

// One module's classes in registration order. Lifetime: a value; the registry keeps the descriptors.
class TypeList {
 public:
  using Entry = std::pair<std::string, std::shared_ptr<const TypeInfo>>;

  // T with the attributes declared on it.
  template <typename T, typename... Attributes>
  TypeList& Add(Attributes... attributes) {
    return Push<T>(Own(std::move(attributes)...));
  }

  // T that also carries the attributes of Base, which must be listed before it in this list.
  template <typename T, typename Base, typename... Attributes>
  TypeList& AddDerived(Attributes... attributes) {
    static_assert(std::is_base_of_v<Base, T>, "AddDerived: Base is not a base class of T");
    auto entries = Own(std::move(attributes)...);
    const TypeInfo* base = Find(typeid(Base));
    if (base == nullptr) {
      throw std::logic_error("base class not listed before: " + std::string(TypeName<Base>()) + " (of " +
                             std::string(TypeName<T>()) + ")");
    }
    for (const auto& entry : base->Attributes()) {
      entries.push_back({entry.attribute, true});
    }
    return Push<T>(std::move(entries));
  }

  const std::vector<Entry>& Entries() const { return entries_; }
  const TypeInfo* Find(std::type_index type) const;

 private:
  template <typename... Attributes>
  static std::vector<TypeInfo::AttributeEntry> Own(Attributes... attributes) {
    static_assert((std::is_base_of_v<BaseAttribute, Attributes> && ...),
                  "TypeList: every attribute derives from BaseAttribute");
    std::vector<TypeInfo::AttributeEntry> entries;
    (entries.push_back({std::make_shared<const Attributes>(std::move(attributes)), false}), ...);
    return entries;
  }

  template <typename T>
  TypeList& Push(std::vector<TypeInfo::AttributeEntry> attributes) {
    auto info = TypeInfo::Describe<T>(std::move(attributes));
    entries_.emplace_back(info->FullName(), std::move(info));
    return *this;
  }

  std::vector<Entry> entries_;
};

// A class with one of its attribute objects.
struct TypeAndAttribute {
  const BaseAttribute* attribute;
  const TypeInfo* type;
};

// Every added class by full name and by attribute kind. Written during start-up, then only read.
// Lifetime: owned by the EventSystem; the references its lookups return live as long as it does.
class TypeRegistry {
 public:
  // Records the list's classes in its order (a later class under the same full name replaces the
  // earlier one in the name map; both stay in the attribute sets). Abstract classes are found by
  // name only.
  void Add(const TypeList& types);

  // Classes carrying at least one attribute of exactly that kind, in the order Add met them.
  const std::vector<const TypeInfo*>& GetTypes(std::type_index attributeType) const;
  // One pair per distinct attribute object of that kind on a class, in the order Add met them.
  const std::vector<TypeAndAttribute>& GetTypesAndAttribute(std::type_index attributeType) const;
  const std::unordered_map<std::string, std::shared_ptr<const TypeInfo>>& GetTypes() const {
    return allTypes_;
  }
  // Throws std::out_of_range naming the class when it was never added.
  const TypeInfo& GetType(const std::string& fullName) const;

  template <typename A>
  const std::vector<const TypeInfo*>& GetTypes() const {
    return GetTypes(typeid(A));
  }
  // The pairs of kind A with the attribute already typed.
  template <typename A>
  std::vector<std::pair<const A*, const TypeInfo*>> GetTypesAndAttribute() const {
    std::vector<std::pair<const A*, const TypeInfo*>> out;
    for (const auto& pair : GetTypesAndAttribute(typeid(A))) {
      out.emplace_back(static_cast<const A*>(pair.attribute), pair.type);
    }
    return out;
  }

 private:
  struct Kind {
    std::vector<const TypeInfo*> types;
    std::unordered_set<const TypeInfo*> typeSet;
    std::vector<TypeAndAttribute> pairs;
  };

  std::unordered_map<std::string, std::shared_ptr<const TypeInfo>> allTypes_;
  std::vector<std::shared_ptr<const TypeInfo>> kept_;  // keeps replaced descriptors alive
  std::unordered_map<std::type_index, Kind> kinds_;
};

}  // namespace fw
