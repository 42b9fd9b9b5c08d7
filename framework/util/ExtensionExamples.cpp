// The demonstrations of the extension classes; nothing in the system calls them.

#include <fmt/format.h>

#include "framework/util/CameraExtension.h"
#include "framework/util/GameObjectExtension.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/UiExtension.h"
#include "framework/util/VectorExtension.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/render/Collider2D.h"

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
  auto* collider = node->AddComponent<host::BoxCollider2D>();
  host::Transform* transform = node->transform();
  ActiveShow(node.get());
  ActiveHide(node.get());
  ActiveShow(transform);
  ActiveHide(transform);
  ActiveShow(behaviour);
  ActiveHide(behaviour);
  ActiveShow(collider);
  ActiveHide(collider);
  Layer(node.get(), 0);
  Layer(node.get(), "Default");
  Layer(transform, 0);
  Layer(transform, "Default");
  Layer(behaviour, 0);
  Layer(behaviour, "Default");
  Layer(collider, 0);
  Layer(collider, "Default");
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

void ImageExtension::Example() {
  auto node = host::Node::CreateUI("ImageExtensionExample");
  FillAmount(node->AddComponent<host::Image>(), 0.0f);
}

void GraphicExtension::Example() {
  auto first = host::Node::CreateUI("GraphicExtensionExample");
  auto second = host::Node::CreateUI("GraphicExtensionExample");
  ColorAlpha(first->AddComponent<host::Image>(), 1.0f);
  ColorAlpha(second->AddComponent<host::Text>(), 1.0f);
}

void CameraExtension::Example() {
  host::Camera* camera = host::Camera::main();
  if (camera == nullptr) {
    host::Debug::LogWarning("CameraExtension example: no main camera");
    return;
  }
  auto texture = CaptureCamera(camera, host::Rect(0, 0, static_cast<float>(host::Screen::width()),
                                                  static_cast<float>(host::Screen::height())));
  host::Debug::Log(fmt::format("{} ({} x {})", texture->name, texture->width(), texture->height()));
}

}  // namespace fw
