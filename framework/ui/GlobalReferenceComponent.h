#pragma once

// The root scene's fixed UI nodes: the units' root, the UI canvas and the six layer roots.
//
// Lifetime: a component of the root scene, added at start-up after the UI root template has been
// placed in the host scene; it holds the nodes weakly, so a destroyed layer answers nullptr.

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"

namespace fw {

class GlobalReferenceComponent : public Entity, public IAwakeSystem<> {
 public:
  ~GlobalReferenceComponent() override;

  // The last component that woke (nullptr once it is disposed).
  static GlobalReferenceComponent* Instance();

  // Reads "UnitRoot", the first canvas on "UIRoot" or below, and the canvas's children "Bg",
  // "Common", "Pop", "Guide", "FullScreen" and "Login".
  void Awake() override;

  host::Transform* UnitRoot() const { return Of(unitRoot_); }
  void SetUnitRoot(host::Transform* t) { unitRoot_ = t ? t->node() : nullptr; }
  host::Canvas* UICanvas() const { return uiCanvas_.Get(); }
  void SetUICanvas(host::Canvas* c) { uiCanvas_ = c; }
  host::Transform* BgUIRoot() const { return Of(bg_); }
  host::Transform* CommonUIRoot() const { return Of(common_); }
  host::Transform* PopUIRoot() const { return Of(pop_); }
  host::Transform* GuideUIRoot() const { return Of(guide_); }
  host::Transform* FullScreenUIRoot() const { return Of(fullScreen_); }
  host::Transform* LoginUIRoot() const { return Of(login_); }
  void SetBgUIRoot(host::Transform* t) { bg_ = t ? t->node() : nullptr; }
  void SetCommonUIRoot(host::Transform* t) { common_ = t ? t->node() : nullptr; }
  void SetPopUIRoot(host::Transform* t) { pop_ = t ? t->node() : nullptr; }
  void SetGuideUIRoot(host::Transform* t) { guide_ = t ? t->node() : nullptr; }
  void SetFullScreenUIRoot(host::Transform* t) { fullScreen_ = t ? t->node() : nullptr; }
  void SetLoginUIRoot(host::Transform* t) { login_ = t ? t->node() : nullptr; }

 private:
  static host::Transform* Of(const host::NodeRef& n) {
    host::Node* node = n.Get();
    return node ? node->transform() : nullptr;
  }
  host::NodeRef unitRoot_;
  host::ComponentRef<host::Canvas> uiCanvas_;
  host::NodeRef bg_, common_, pop_, guide_, fullScreen_, login_;
};

}  // namespace fw
