/*
 * Finds the scene's fixed nodes by name on waking and records the latest woken component as the
 * process-wide instance.
 */
#include "framework/ui/GlobalReferenceComponent.h"

namespace fw {

namespace {
GlobalReferenceComponent* gInstance = nullptr;
}

GlobalReferenceComponent::~GlobalReferenceComponent() {
  // The check keeps an older component, destroyed late, from clearing a newer one's registration.
  if (gInstance == this) gInstance = nullptr;
}

GlobalReferenceComponent* GlobalReferenceComponent::Instance() {
  return gInstance != nullptr && !gInstance->IsDisposed() ? gInstance : nullptr;
}

void GlobalReferenceComponent::Awake() {
  gInstance = this;
  unitRoot_ = host::Node::FindGlobal("UnitRoot");
  uiCanvas_ = nullptr;
  if (host::Node* uiRoot = host::Node::FindGlobal("UIRoot")) {
    uiCanvas_ = uiRoot->GetComponentInChildren<host::Canvas>(true);
  }
  host::Node* canvasNode = uiCanvas_ ? uiCanvas_->node() : nullptr;
  auto child = [canvasNode](const char* name) -> host::NodeRef {
    // Without a canvas each layer reference stays empty, so waking still completes.
    return canvasNode != nullptr ? host::NodeRef(canvasNode->Find(name)) : host::NodeRef();
  };
  bg_ = child("Bg");
  common_ = child("Common");
  pop_ = child("Pop");
  guide_ = child("Guide");
  fullScreen_ = child("FullScreen");
  login_ = child("Login");
}

}  // namespace fw
