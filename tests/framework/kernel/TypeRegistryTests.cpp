/*
 * Checks how classes listed with attributes can be found, inspected and created. Each test fills
 * one or more TypeLists, adds them to a TypeRegistry and queries that by attribute kind or by full
 * name. Results follow the order of registration, so the expected vectors depend on the order of
 * the Add calls and of the lists.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/AEvent.h"
#include "framework/kernel/Scene.h"
#include "framework/kernel/TypeRegistry.h"

namespace registry_tests {

// An attribute kind of a higher layer, added without touching the kernel.
class WindowAttribute : public fw::AttributeOf<WindowAttribute> {
 public:
  WindowAttribute(std::string path, bool single) : Path(std::move(path)), IsSingle(single) {}
  std::string Path;
  bool IsSingle;
  bool operator==(const WindowAttribute&) const = default;
};

class NotAnAttribute {};

class AbstractBase : public fw::KObject {
 public:
  virtual void Act() = 0;
};
class WithBaseAttribute : public fw::KObject {};
// Registered without a WindowAttribute of its own; the one found on it comes from
// WithBaseAttribute through AddDerived.
class Inheriting : public WithBaseAttribute {};
class Twice : public fw::KObject {};
class Same : public fw::KObject {};
class First : public fw::KObject {};
class Second : public fw::KObject {};
// Has no KObject base: it can be listed and found like the others, but CreateInstance on it
// throws.
class NotKObject {};

std::vector<std::string> Names(const std::vector<const fw::TypeInfo*>& types) {
  std::vector<std::string> names;
  for (const auto* type : types) {
    names.push_back(type->Name());
  }
  return names;
}

TEST(TypeRegistryTest, FindsClassesByAttributeKindInRegistrationOrder) {
  fw::TypeList framework;
  framework.Add<AbstractBase>(fw::EventAttribute(fw::SceneType::Main))
      .Add<First>(fw::EventAttribute(fw::SceneType::Root))
      .Add<WithBaseAttribute>(WindowAttribute("Assets/Res/UI/A.prefab", true))
      .AddDerived<Inheriting, WithBaseAttribute>(fw::EventAttribute(fw::SceneType::Main))
      .Add<Twice>(fw::EventAttribute(fw::SceneType::Main), fw::EventAttribute(fw::SceneType::Draw))
      .Add<Same>(fw::EventAttribute(fw::SceneType::Main), fw::EventAttribute(fw::SceneType::Main))
      .Add<NotKObject>(WindowAttribute("Assets/Res/UI/B.prefab", false));
  fw::TypeList game;
  game.Add<Second>(fw::EventAttribute(fw::SceneType::Main));

  fw::TypeRegistry registry;
  registry.Add(framework);
  registry.Add(game);

  // AbstractBase is registered first and yet absent, Twice and Same appear once despite their two
  // attributes, and Second comes last because its list was added last.
  EXPECT_EQ(Names(registry.GetTypes<fw::EventAttribute>()),
            (std::vector<std::string>{"First", "Inheriting", "Twice", "Same", "Second"}));
  EXPECT_EQ(Names(registry.GetTypes<WindowAttribute>()),
            (std::vector<std::string>{"WithBaseAttribute", "Inheriting", "NotKObject"}));
  // No class is registered with either of these kinds itself; the answer is then an empty list,
  // not an exception.
  EXPECT_TRUE(registry.GetTypes<fw::BaseAttribute>().empty());
  EXPECT_TRUE(registry.GetTypes<fw::CustomSceneAttribute>().empty());

  // Pairs: two different attributes of one kind give two, two equal ones a single pair.
  std::vector<std::string> pairs;
  for (const auto& [attribute, type] : registry.GetTypesAndAttribute<fw::EventAttribute>()) {
    pairs.push_back(type->Name() + " " + fw::SceneTypeName(attribute->SceneType()));
  }
  EXPECT_EQ(pairs, (std::vector<std::string>{"First Root", "Inheriting Main", "Twice Main", "Twice Draw",
                                             "Same Main", "Second Main"}));
  const auto windows = registry.GetTypesAndAttribute<WindowAttribute>();
  ASSERT_EQ(windows.size(), 3u);
  // Entry 1 is Inheriting, and its path is the one given to WithBaseAttribute.
  EXPECT_EQ(windows[1].first->Path, "Assets/Res/UI/A.prefab");

  // The inherited attribute is marked as such: the bus counts only attributes declared on the class.
  const auto& inheriting = *registry.GetTypes<WindowAttribute>()[1];
  EXPECT_EQ(inheriting.GetAttributes<WindowAttribute>().size(), 1u);
  // Passing false leaves out inherited attributes, and Inheriting declares no WindowAttribute
  // itself.
  EXPECT_TRUE(inheriting.GetAttributes<WindowAttribute>(false).empty());

  // Abstract classes are found by name only.
  const auto& abstractType = registry.GetType(std::string("registry_tests::AbstractBase"));
  EXPECT_TRUE(abstractType.IsAbstract());
  EXPECT_FALSE(abstractType.CanCreate());
  // Seven classes from the first list and one from the second; the abstract class counts here
  // although attribute queries skip it.
  EXPECT_EQ(registry.GetTypes().size(), 8u);
}

TEST(TypeRegistryTest, LookupsAndCreationReportWhatIsWrong) {
  fw::TypeList list;
  list.Add<First>().Add<NotKObject>();
  fw::TypeRegistry registry;
  registry.Add(list);

  try {
    registry.GetType("registry_tests::Missing");
    FAIL() << "unknown name found";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "type not registered: registry_tests::Missing");
  }
  const auto& first = registry.GetType("registry_tests::First");
  EXPECT_NE(std::dynamic_pointer_cast<First>(first.CreateInstance()), nullptr);
  // A class that is not of the requested type gives null, whereas a class that cannot be created
  // as a KObject throws, as the next check shows.
  EXPECT_EQ(first.CreateAs<fw::IEvent>(), nullptr);
  EXPECT_THROW(registry.GetType("registry_tests::NotKObject").CreateInstance(), std::logic_error);

  fw::TypeList orphan;
  // The base must already be in the list for its attributes to be inherited, and this list is
  // empty. The extra parentheses keep the comma between the template arguments from splitting the
  // macro's arguments.
  EXPECT_THROW((orphan.AddDerived<Inheriting, WithBaseAttribute>()), std::logic_error);

  // A second class under a name already present replaces it in the name map.
  fw::TypeList again;
  again.Add<First>(fw::EventAttribute(fw::SceneType::Main));
  registry.Add(again);
  // The count stays at two because the name was already known. First had no attributes in the
  // earlier list, so the single one found below can only come from the replacement.
  EXPECT_EQ(registry.GetTypes().size(), 2u);
  EXPECT_EQ(registry.GetType("registry_tests::First").Attributes().size(), 1u);
}

}  // namespace registry_tests
