/*
 * Builds class descriptors and indexes them by full name and by attribute kind. Add walks a
 * TypeList in order and fills both indexes, and the lookups then hand out references into them.
 * The attribute index holds raw pointers, so it relies on the registry keeping a shared owner of
 * every descriptor it has met.
 */
#include "framework/kernel/TypeRegistry.h"

#include <algorithm>

namespace fw {

TypeInfo::TypeInfo(const std::type_info& type, std::string fullName, std::string name, bool isAbstract,
                   Factory factory, std::vector<AttributeEntry> attributes)
    : type_(&type),
      fullName_(std::move(fullName)),
      name_(std::move(name)),
      isAbstract_(isAbstract),
      factory_(factory),
      attributes_(std::move(attributes)) {}

// A null factory marks a class that Describe found unsuitable for creation, so callers that cannot
// rule this out check CanCreate first.
std::shared_ptr<KObject> TypeInfo::CreateInstance() const {
  if (factory_ == nullptr) {
    throw std::logic_error("type cannot be created: " + name_ +
                           " (abstract, not default-constructible or not a KObject)");
  }
  return factory_();
}

// Linear scan in list order; the pointer stays owned by the list's entry. AddDerived uses it to
// find a base listed earlier.
const TypeInfo* TypeList::Find(std::type_index type) const {
  for (const auto& [name, info] : entries_) {
    if (info->Type() == type) {
      return info.get();
    }
  }
  return nullptr;
}

void TypeRegistry::Add(const TypeList& types) {
  for (const auto& [name, info] : types.Entries()) {
    allTypes_[name] = info;
    // Kept before the abstract check and never dropped, because kinds_ may still point at a
    // descriptor whose name was taken over by a later class.
    kept_.push_back(info);
    if (info->IsAbstract()) {
      continue;
    }
    for (const auto& entry : info->Attributes()) {
      Kind& kind = kinds_[entry.attribute->AttributeType()];
      // A class with two attributes of one kind enters types once, while pairs may receive both.
      if (kind.typeSet.insert(info.get()).second) {
        kind.types.push_back(info.get());
      }
      // Compares by value: two attributes with equal arguments on one class, say one declared and
      // one inherited, give one pair; different arguments give two.
      const bool duplicate =
          std::any_of(kind.pairs.begin(), kind.pairs.end(), [&](const TypeAndAttribute& pair) {
            return pair.type == info.get() && pair.attribute->Equals(*entry.attribute);
          });
      if (!duplicate) {
        kind.pairs.push_back({entry.attribute.get(), info.get()});
      }
    }
  }
}

const std::vector<const TypeInfo*>& TypeRegistry::GetTypes(std::type_index attributeType) const {
  // A shared empty vector lets an unknown kind return a valid reference without adding an entry to
  // kinds_.
  static const std::vector<const TypeInfo*> none;
  auto it = kinds_.find(attributeType);
  return it == kinds_.end() ? none : it->second.types;
}

const std::vector<TypeAndAttribute>& TypeRegistry::GetTypesAndAttribute(std::type_index attributeType) const {
  static const std::vector<TypeAndAttribute> none;
  auto it = kinds_.find(attributeType);
  return it == kinds_.end() ? none : it->second.pairs;
}

const TypeInfo& TypeRegistry::GetType(const std::string& fullName) const {
  auto it = allTypes_.find(fullName);
  if (it == allTypes_.end()) {
    throw std::out_of_range("type not registered: " + fullName);
  }
  return *it->second;
}

}  // namespace fw
