// The demonstrations of the extension classes; nothing in the system calls them.

#include <fmt/format.h>

#include "framework/util/GameObjectExtension.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/VectorExtension.h"
#include "platform/core/Application.h"

namespace fw {
namespace {

// A behaviour made for the demonstrations.
struct ExampleBehaviour : host::Cloneable<ExampleBehaviour> {};

}  // namespace

void ColorExtension::Example() {
  host::Color c = HtmlStringToColor("#C5563CFF");
  host::Debug::Log(fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a));
}

void GameObjectExtension::Example() {
  auto node = host::Node::Create("GameObjectExtensionExample");
  auto* behaviour = node->AddComponent<ExampleBehaviour>();
  ActiveShow(node.get());
  ActiveHide(node.get());
  ActiveShow(behaviour);
  ActiveHide(behaviour);
  Layer(node.get(), 0);
  Layer(node.get(), "Default");
  Layer(behaviour, 0);
  Layer(behaviour, "Default");
  DestroyGameObjAfterDelay(behaviour, 1.0f);
}

void ObjectExtension::Example() {
  auto original = host::Node::Create("ExtensionExample");
  Name(Instantiate(original.get()), "ExtensionExample");
  Name(Instantiate(original.get()), "TestObj");
  auto print = [](host::Node* n) { host::Debug::Log(n->name()); };
  ApplySelfTo(Instantiate(original.get()), print);
  DestroySelf(ApplySelfTo(Instantiate(original.get()), print));
  DestroySelfGracefully(ApplySelfTo(Instantiate(original.get()), print));
  DestroySelfAfterDelay(ApplySelfTo(Instantiate(original.get()), print), 1.0f);
  DestroySelfAfterDelayGracefully(ApplySelfTo(original.get(), print), 1.0f);
}

void BehaviourExtension::Example() {
  auto node = host::Node::Create("BehaviourExtensionExample");
  Enable(node->AddComponent<ExampleBehaviour>());
}

void TransformExtension::Example() {
  auto node = host::Node::Create("TransformExtensionExample");
  host::Transform* t = node->transform();
  Identity(LocalIdentity(SetLocalScale(SetLocalPosition(t, 1, 2, 3), 2.0f)));
  SetPositionY(Position(SetLocalRotation(t, Q::identity()), 1, 1, 1), 5);
  AsLastSibling(AsFirstSibling(AsRootTransform(t)));
  DestroyAllChild(t);
  host::Destroy(node.get());
}

}  // namespace fw
