/*
 * Covers the entity tree itself: attaching, moving and removing children and components, disposal,
 * references that go empty, the root's index by id, and the text form. Creation enters an entity
 * in the root index before its awake runs, and a component's owner is told last; disposal works
 * from the components and children up to the entity itself. Probe's hooks write to the shared
 * Trace, which many tests clear after their set-up so that just the calls under test remain. A
 * child is keyed by the id it was attached under, which can differ from the id it carries
 * afterwards.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/Scene.h"
#include "tests/framework/kernel/EntityFixture.h"

namespace {

using testing_support::Trace;

// Records its hooks under a name given at awake.
class Probe : public fw::Entity,
              public fw::IAwakeSystem<std::string>,
              public fw::IDestroySystem,
              public fw::IAddComponentSystem {
 public:
  // Looks itself up in the root index by its current id, so the trace tells whether registration
  // came before awake.
  void Awake(std::string name) override {
    name_ = name;
    const bool indexed = fw::Root::Instance()->Get(Id()) == this;
    Trace().push_back("awake " + name_ + (indexed ? " indexed" : " not indexed"));
  }
  // Records the state that the hook sees. The expected "disposed bare" means that the entity
  // already counts as disposed and has lost its children and components by the time its own hook
  // runs.
  void OnDestroy() override {
    Trace().push_back("destroy " + name_ + (IsDisposed() ? " disposed" : " alive") +
                      (ChildCount() + ComponentCount() == 0 ? " bare" : " with maps"));
  }
  void OnAddComponent(fw::Entity& component) override {
    Trace().push_back("added to " + name_ + ": " + component.ViewName());
  }
  std::string name_;
};

// Components are found by their exact class, so these empty classes serve as separate keys while
// they share Probe's hooks.
class ProbeComponent : public Probe {};
class OtherComponent : public Probe {};
class DerivedComponent : public ProbeComponent {};
class Plain : public fw::Entity {};

class EntityTest : public testing_support::EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    Trace().clear();
  }
  // Gives a std::string, the exact type that Probe's awake takes; a bare literal would match no
  // awake form.
  std::string Name(const char* s) { return std::string(s); }
};

TEST_F(EntityTest, AddChildRegistersBeforeAwakeAndKeepsItsAttachKey) {
  auto child = RootScene().AddChild<Probe>(Name("a"));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"awake a indexed"}));
  EXPECT_EQ(child->Parent(), &RootScene());
  EXPECT_EQ(child->Domain(), &RootScene());
  EXPECT_TRUE(child->IsRegister());
  EXPECT_TRUE(child->IsCreated());
  EXPECT_TRUE(child->IsNew());
  EXPECT_FALSE(child->IsComponent());

  // Entered under the generated id, then given an instance id with its domain.
  ASSERT_EQ(RootScene().ChildCount(), 2u - 1u);
  const auto key = RootScene().Children().begin()->first;
  EXPECT_NE(key, child->Id());
  EXPECT_EQ(RootScene().GetChild<Probe>(key), child.get());
  // The child map answers to the attach key alone, while the root index knows the child by its
  // current id.
  EXPECT_EQ(RootScene().GetChild<Probe>(child->Id()), nullptr);
  EXPECT_EQ(root->Get(child->Id()), child.get());
  // The key exists, but the child is no Plain, so the typed lookup gives null instead of a wrongly
  // typed pointer.
  EXPECT_EQ(RootScene().GetChild<Plain>(key), nullptr);
}

TEST_F(EntityTest, AddComponentRunsAwakeThenOwnersHookAndRefusesASecond) {
  auto owner = RootScene().AddChild<Probe>(Name("owner"));
  auto component = owner->AddComponent<ProbeComponent>(Name("c"));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"awake owner indexed", "awake c indexed",
                                               "added to owner: ProbeComponent"}));
  EXPECT_TRUE(component->IsComponent());
  EXPECT_NE(component->Id(), owner->Id());  // its own instance id once its domain was set
  EXPECT_EQ(owner->GetComponent<ProbeComponent>(), component.get());
  EXPECT_EQ(owner->GetParent<Probe>(), nullptr);
  EXPECT_EQ(component->GetParent<Probe>(), owner.get());

  try {
    owner->AddComponent<ProbeComponent>(Name("again"));
    FAIL() << "second component accepted";
  } catch (const std::runtime_error& e) {
    // This message spells the class with its namespace, unlike the short names in the trace.
    EXPECT_STREQ(e.what(), "entity already has component: (anonymous namespace)::ProbeComponent");
  }
  EXPECT_EQ(owner->GetComponent<ProbeComponent>(), component.get());
  EXPECT_FALSE(component->IsDisposed());

  // Exactly that class: neither a derived nor a base class is found.
  owner->AddComponent<DerivedComponent>(Name("d"));
  EXPECT_EQ(owner->GetComponent<ProbeComponent>(), component.get());
  EXPECT_EQ(owner->GetComponent<OtherComponent>(), nullptr);
}

// Its awake takes no arguments, because creation from a TypeInfo passes none on.
class ByClass : public fw::Entity, public fw::IAwakeSystem<> {
 public:
  void Awake() override { Trace().push_back("awake by class"); }
};

TEST_F(EntityTest, EntitiesCanBeMadeFromTheirRegisteredClass) {
  fw::TypeList list;
  // KObject is registered as a second entry to have a class that is no entity; the last check
  // expects it to be refused.
  list.Add<ByClass>().Add<fw::KObject>();
  const fw::TypeInfo& byClass = *list.Entries()[0].second;
  auto child = RootScene().AddChild(byClass);
  // The flag asks for a pooled object, which IsFromPool confirms below.
  auto component = child->AddComponent(byClass, true);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"awake by class", "awake by class"}));
  EXPECT_NE(dynamic_cast<ByClass*>(child.get()), nullptr);
  EXPECT_TRUE(component->IsFromPool());
  EXPECT_EQ(child->GetComponent<ByClass>(), component.get());
  try {
    child->AddComponent(byClass);
    FAIL() << "second component accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "entity already has component: (anonymous namespace)::ByClass");
  }
  EXPECT_THROW(RootScene().AddChild(*list.Entries()[1].second), std::invalid_argument);
}

TEST_F(EntityTest, AttachingToABadParentIsRefusedWithItsMessage) {
  auto entity = RootScene().AddChild<Plain>();
  auto dead = RootScene().AddChild<Plain>();
  // The shared pointer keeps the disposed object usable as a parent, but one without a domain.
  dead->Dispose();
  auto child = entity->AddChild<Plain>();

  struct Case {
    const char* what;
    std::function<void()> act;
    std::string message;
  };
  // Where a message names two classes, the entity being attached comes first and the intended
  // parent second. The case of the taken key ends with the id instead.
  const std::vector<Case> cases = {
      {"null", [&] { entity->AddComponent(std::shared_ptr<fw::Entity>()); }, "cant set parent null: Plain"},
      {"self", [&] { entity->AddComponent(entity); }, "cant set parent self: Plain"},
      {"disposed parent child", [&] { dead->AddChild<Probe>(Name("x")); },
       "cant set parent because parent domain is null: Probe Plain"},
      {"disposed parent component", [&] { dead->AddComponent<ProbeComponent>(Name("x")); },
       "cant set parent because parent domain is null: ProbeComponent Plain"},
      {"own descendant", [&] { child->AddComponent(entity); },
       "cant set parent to own descendant: Plain Plain"},
      {"key taken", [&] { entity->AddChildWithId<Probe>(entity->Children().begin()->first, Name("x")); },
       "child id already present: Probe " + std::to_string(entity->Children().begin()->first)},
  };
  for (const auto& c : cases) {
    // Compares just the text, since the cases need not throw the same exception type.
    try {
      c.act();
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
  // The refused calls must not have moved anything. Accepting the descendant case would have
  // closed a loop, with entity below its own child.
  EXPECT_EQ(entity->Parent(), &RootScene());
  EXPECT_EQ(child->Parent(), entity.get());
}

TEST_F(EntityTest, AttachingToTheSameParentAgainLogsAndChangesNothing) {
  auto owner = RootScene().AddChild<Plain>();
  auto child = owner->AddChild<Probe>(Name("c"));
  const auto id = child->Id();
  // Asks for a component role under the parent that already has it as a child. The role, the id
  // and both counts stay as they were, and one error is logged.
  owner->AddComponent(child);
  EXPECT_FALSE(child->IsComponent());
  EXPECT_EQ(child->Id(), id);
  EXPECT_EQ(owner->ChildCount(), 1u);
  EXPECT_EQ(owner->ComponentCount(), 0u);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("重复设置了Parent: Probe parent: Plain"), std::string::npos)
      << log.Errors()[0];
}

TEST_F(EntityTest, MovingAnEntityTakesItOutOfItsOldParentOnly) {
  auto first = RootScene().AddChild<Plain>();
  auto child = first->AddChild<ProbeComponent>(Name("moved"));
  auto second = RootScene().AddChild<Plain>();
  auto sameClass = second->AddComponent<OtherComponent>(Name("o"));
  // One call does the whole move: it takes the entity out of the first parent's children and
  // enters it among the second's components, next to the other class.
  second->AddComponent(child);
  EXPECT_EQ(child->Parent(), second.get());
  EXPECT_TRUE(child->IsComponent());
  EXPECT_EQ(first->ChildCount(), 0u);
  EXPECT_EQ(second->GetComponent<ProbeComponent>(), child.get());
  EXPECT_EQ(second->GetComponent<OtherComponent>(), sameClass.get());

  // Out of a component map it removes only its own entry.
  auto third = RootScene().AddChild<Plain>();
  third->AddComponent(child);
  EXPECT_EQ(second->GetComponent<ProbeComponent>(), nullptr);
  EXPECT_EQ(second->GetComponent<OtherComponent>(), sameClass.get());
  EXPECT_EQ(third->GetComponent<ProbeComponent>(), child.get());
}

TEST_F(EntityTest, DisposeRunsDestroyHooksBottomUpAndDetaches) {
  // Builds a component, a child and a grandchild under one parent, so the trace can show the order
  // between kinds as well as between levels.
  auto parent = RootScene().AddChild<Probe>(Name("parent"));
  parent->AddComponent<ProbeComponent>(Name("component"));
  auto child = parent->AddChild<Probe>(Name("child"));
  child->AddChild<Probe>(Name("grandchild"));
  const auto parentId = parent->Id();
  Trace().clear();

  // Components go first, then the children, each with its own subtree before itself, and the
  // parent comes last.
  parent->Dispose();
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"destroy component disposed bare", "destroy grandchild disposed bare",
                                      "destroy child disposed bare", "destroy parent disposed bare"}));
  EXPECT_TRUE(parent->IsDisposed());
  EXPECT_EQ(parent->Parent(), nullptr);
  EXPECT_EQ(parent->Domain(), nullptr);
  EXPECT_EQ(parent->Status(), fw::EntityStatus::None);
  EXPECT_EQ(root->Get(parentId), nullptr);
  EXPECT_EQ(RootScene().ChildCount(), 0u);  // its key differed from its Id, still removed

  Trace().clear();
  // A repeated disposal runs no hook, and neither does disposing the child that already went with
  // its parent.
  parent->Dispose();
  child->Dispose();
  EXPECT_TRUE(Trace().empty());
}

TEST_F(EntityTest, RemovingComponentsAndChildrenDisposesThem) {
  auto owner = RootScene().AddChild<Plain>();
  auto component = owner->AddComponent<ProbeComponent>(Name("c"));
  auto other = owner->AddComponent<OtherComponent>(Name("o"));
  // 42 is the attach key, and RemoveChild below goes by that key whatever id the child carries by
  // then.
  auto child = owner->AddChildWithId<Probe>(42, Name("k"));
  Trace().clear();

  // The removals go by object, by class, by type and by key. Each of the three entities leaves a
  // single destroy line, although two of the calls are repeated for something already gone.
  owner->RemoveComponent(*component);
  owner->RemoveComponent<ProbeComponent>();  // already gone: nothing
  owner->RemoveComponent(typeid(OtherComponent));
  owner->RemoveChild(42);
  owner->RemoveChild(42);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"destroy c disposed bare", "destroy o disposed bare",
                                               "destroy k disposed bare"}));
  EXPECT_EQ(owner->ComponentCount(), 0u);
  EXPECT_EQ(owner->ChildCount(), 0u);
  EXPECT_TRUE(other->IsDisposed());
}

// A component whose destroy hook reaches around the owner while the owner is disposed.
class Meddler : public fw::Entity, public fw::IDestroySystem {
 public:
  // Runs in the middle of the owner's disposal. The parent link still works and siblings can be
  // looked up, but removals through the owner have no effect, and an addition is refused because
  // the owner no longer has a domain.
  void OnDestroy() override {
    Entity* owner = Parent();
    Trace().push_back(owner->GetComponent<OtherComponent>() ? "sibling found" : "sibling gone");
    owner->RemoveComponent<OtherComponent>();
    owner->RemoveChild(7);
    try {
      owner->AddChild<Plain>();
    } catch (const std::invalid_argument& e) {
      Trace().push_back(e.what());
    }
  }
};

TEST_F(EntityTest, HooksCannotChangeTheMapsTheirOwnersDisposalWalks) {
  auto owner = RootScene().AddChild<Plain>();
  // Added before OtherComponent, so that its hook runs while the sibling is still in place.
  owner->AddComponent<Meddler>();
  owner->AddComponent<OtherComponent>(Name("o"));
  owner->AddChildWithId<Probe>(7, Name("seven"));
  Trace().clear();
  owner->Dispose();
  // The order is the proof: had the removals inside the hook worked, the destroy lines of o and
  // seven would stand before the refusal message.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"sibling found",
                                               "cant set parent because parent domain is null: Plain Plain",
                                               "destroy o disposed bare", "destroy seven disposed bare"}));
}

class Thrower : public fw::Entity, public fw::IAwakeSystem<>, public fw::IDestroySystem {
 public:
  void Awake() override {
    AddChild<Plain>();  // something half-built to clean up
    throw std::runtime_error("awake broke");
  }
  void OnDestroy() override { Trace().push_back("destroy thrower"); }
};
// Has no awake, so its creation succeeds and the failure comes during disposal.
class DestroyThrower : public fw::Entity, public fw::IDestroySystem {
 public:
  void OnDestroy() override { throw std::runtime_error("destroy broke"); }
};

TEST_F(EntityTest, AThrowingDestroyHookIsLoggedAndTheDisposalGoesOn) {
  auto parent = RootScene().AddChild<Probe>(Name("parent"));
  // Added before the sibling, so the sibling's trace line shows that the walk continued past the
  // exception.
  auto thrower = parent->AddChild<DestroyThrower>();
  auto sibling = parent->AddChild<Probe>(Name("sibling"));
  EXPECT_EQ(thrower->Parent(), parent.get());
  Trace().clear();

  parent->Dispose();
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"destroy sibling disposed bare", "destroy parent disposed bare"}));
  EXPECT_TRUE(thrower->IsDisposed());
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("DestroyThrower.OnDestroy failed: \tdestroy broke"), std::string::npos) << errors[0];
}

// A creation whose awake hook throws fails with that error and leaves nothing half-built.
TEST_F(EntityTest, AThrowingAwakeFailsTheCreationAndLeavesNothingBehind) {
  auto parent = RootScene().AddChild<Probe>(Name("parent"));
  // Taken before the failed creations, because the parent must end up with the same counts
  // afterwards.
  const std::size_t children = parent->ChildCount();
  const std::size_t components = parent->ComponentCount();
  Trace().clear();
  // Children and components must fail alike, so both go through one loop, and the name tells them
  // apart in a failure message.
  const std::vector<std::pair<std::string, std::function<void()>>> creations = {
      {"AddChild", [&] { parent->AddChild<Thrower>(); }},
      {"AddComponent", [&] { parent->AddComponent<Thrower>(); }},
  };
  for (const auto& [name, create] : creations) {
    try {
      create();
      ADD_FAILURE() << name << " returned a half-built entity";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "awake broke") << name;
    }
    EXPECT_EQ(parent->ChildCount(), children) << name;
    EXPECT_EQ(parent->ComponentCount(), components) << name;
  }
  EXPECT_EQ(parent->GetComponent<Thrower>(), nullptr);
  // Two lines, one for each creation. The parent is a Probe and would have traced "added to
  // parent", so their absence for the component shows that an owner is not told of a failed
  // creation.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"destroy thrower", "destroy thrower"})) << "its destroy hook cleans up";
  EXPECT_TRUE(log.Errors().empty()) << "the caller gets the error; nothing is logged instead";
}

TEST_F(EntityTest, EntityRefGoesEmptyWhenItsEntityIsDisposedFreedOrRenumbered) {
  auto entity = RootScene().AddChild<Plain>();
  fw::EntityRef<Plain> ref = entity;
  fw::EntityRef<Plain> none;
  EXPECT_EQ(ref.Get(), entity.get());
  EXPECT_EQ(none.Get(), nullptr);

  // The shared pointer still keeps the object alive here, so the reference goes empty because of
  // the disposal and not because the memory was freed.
  entity->Dispose();
  EXPECT_EQ(ref.Get(), nullptr);
  entity.reset();
  EXPECT_EQ(ref.Get(), nullptr);

  auto other = RootScene().AddChild<Plain>();
  fw::EntityRef<Plain> renumbered = other.get();
  other->SetId(other->Id() + 1);
  EXPECT_EQ(renumbered.Get(), nullptr);
  // Restores the old id, so that a fresh comparison of ids would match again. The reference must
  // not come back to life.
  other->SetId(other->Id() - 1);
  EXPECT_EQ(renumbered.Get(), nullptr);  // once empty it stays empty

  auto freed = RootScene().AddChild<Plain>();
  fw::EntityRef<Plain> dangling = freed;
  // The newest child is the last entry. Its key has to be read from the map, because the child's
  // own id is not the one it was attached under.
  const auto key = RootScene().Children().back().first;
  // Lets go of the test's pointer first, so that the tree holds the last one and RemoveChild
  // really frees the entity.
  freed.reset();
  RootScene().RemoveChild(key);
  EXPECT_EQ(dangling.Get(), nullptr);
}

TEST_F(EntityTest, AnEntityFreedWithoutDisposeLeavesTheIndexAndItsSurvivors) {
  auto scene = fw::Scene::Create(4242, fw::SceneType::Launch, "Loose", nullptr);
  // The test's pointer lets this child outlive its parent scene.
  auto survivor = scene->AddChild<Plain>();
  const auto sceneId = scene->Id();
  ASSERT_EQ(root->Get(sceneId), scene.get());
  scene.reset();  // its last owner lets go
  EXPECT_EQ(root->Get(sceneId), nullptr);
  // The survivor's links have to be cleared when the scene is freed, or they would point at dead
  // memory. Without a domain it can no longer take children, but it can still be disposed.
  EXPECT_EQ(survivor->Parent(), nullptr);
  EXPECT_EQ(survivor->Domain(), nullptr);
  EXPECT_THROW(survivor->AddChild<Plain>(), std::invalid_argument);
  survivor->Dispose();
  EXPECT_EQ(root->Get(survivor->RegisteredId()), nullptr);
}

// A tiny JSON writer that follows Item() downward, as the JSON layer does.
class MiniWriter : public fw::KObjectVisitor {
 public:
  std::string out;
  // Ids are generated and differ between entities and runs, so they are written as a plain n to
  // keep the expected text fixed.
  void Int(std::string_view name, std::int64_t value) override {
    Sep();
    out += "\"" + std::string(name) + "\":" + (name == "Id" ? std::string("n") : std::to_string(value));
  }
  void Text(std::string_view name, std::string_view value) override {
    Sep();
    out += "\"" + std::string(name) + "\":\"" + std::string(value) + "\"";
  }
  void BeginList(std::string_view name) override {
    Sep();
    out += "\"" + std::string(name) + "\":[";
    first_ = true;
  }
  // Raises first_ for the object's own members and lowers it afterwards, so that the next item in
  // the same list gets its comma. VisitMembers calls back into this writer, which is how nested
  // lists are reached.
  void Item(const fw::KObject& object) override {
    if (!first_) {
      out += ",";
    }
    out += "{";
    first_ = true;
    object.VisitMembers(*this);
    out += "}";
    first_ = false;
  }
  void EndList() override {
    out += "]";
    first_ = false;
  }

 private:
  void Sep() {
    if (!first_) {
      out += ",";
    }
    first_ = false;
  }
  // One flag serves all levels: true just after an opening bracket, false once something has been
  // written. Closing a level sets it to false, because the level outside then holds at least that
  // element.
  bool first_ = true;
};

TEST_F(EntityTest, ToStringUsesTheInstalledWriterAndNeverClimbsBackUp) {
  auto parent = RootScene().AddChild<Plain>();
  parent->AddComponent<ProbeComponent>(Name("c"));
  auto child = parent->AddChild<Plain>();
  // With no writer installed, the text is just the class name.
  EXPECT_EQ(child->ToString(), "Plain");

  // The writer is shared by all objects, not set on one of them, so the test takes it out again
  // below to leave other tests with the plain names.
  fw::KObject::SetTextWriter([](const fw::KObject& object) {
    MiniWriter writer;
    writer.Item(object);
    return writer.out;
  });
  // Neither the parent nor the domain appears. Following either from a child would lead back to
  // the object that lists it, and the writing would not end.
  EXPECT_EQ(child->ToString(), "{\"Id\":n}");
  EXPECT_EQ(parent->ToString(), "{\"Id\":n,\"Components\":[{\"Id\":n}],\"Children\":[{\"Id\":n}]}");
  fw::KObject::SetTextWriter(nullptr);
  EXPECT_EQ(RootScene().ToString(), "Scene");
}

TEST_F(EntityTest, RootReportListsOrphanClassesAndRepeatedClasses) {
  RootScene().AddChild<Plain>();
  RootScene().AddChild<Plain>();
  RootScene().AddChild<Probe>(Name("one"));
  // The scene is listed because it has no parent. Plain is counted since it occurs twice, whereas
  // the single Probe is left out.
  EXPECT_EQ(root->ToString(),
            "not set parent type: \n\tScene\nnot set domain type: \nEntity Count: \n\tPlain: 2\n");
}

}  // namespace
