#pragma once

// The pen shown while drawing and the drawing board behind the picture: each loads the player's
// chosen skin into its holder node and follows every change of the choice at once.
// Sections: SkinSlot · DrawPen · ArtboardBg.
//
// Lifetime: both are entity components of the unit that wraps their holder node. A skin is a
// child unit taken from the scene's template pool; giving it up disposes that unit, which hands
// the node back to the pool (never destroys it as well). A load that finishes after a newer
// change, or after the component went, gives its node straight back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kernel/Entity.h"
#include "framework/res/Unit.h"
#include "framework/ui/ListenerChain.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace game {

// ------------------------------------------------------------------------------------ SkinSlot
// One skin at a time under a holder node, for an owner entity.
class SkinSlot {
 public:
  using Loaded = std::function<void(host::Node& skin)>;

  // Gives up the current skin (pending or shown) and starts loading `path` as the new one;
  // `loaded` runs once it is placed under the holder.
  void Change(fw::Entity& owner, host::Transform* holder, const std::string& path, Loaded loaded);
  // Gives up the current skin; `released` runs first while its node is still there.
  void Release(const std::function<void(host::Node&)>& released = {});
  // The shown skin's node, or nullptr.
  host::Node* Skin() const;
  std::size_t generation() const { return generation_; }

 private:
  fw::EntityRef<fw::Unit> unit_;
  bool shown_ = false;
  std::size_t generation_ = 0;
};

// ------------------------------------------------------------------------------------- DrawPen
class DrawPen final : public fw::Entity, public fw::IAwakeSystem<>, public fw::IDestroySystem {
 public:
  void Awake() override;
  void OnDestroy() override;

  void ChangeColor(host::Color32 color);
  void ChangeRotToDraw();
  void ChangeRotToNotDraw();
  void ChangePenSkin(int id);

  host::Transform* penRoot() const;
  // The skin's colourable "Pen" sprite, or nullptr.
  host::SpriteRenderer* penSr() const { return penSr_.Get(); }
  host::Node* pen() const { return slot_.Skin(); }
  host::Color32 penColor() const { return penColor_; }

 private:
  void Tilt(float degrees);
  void OnSkinLoaded(host::Node& skin);
  void OnSkinReleased(host::Node& skin);

  host::NodeRef penRoot_;
  SkinSlot slot_;
  host::ComponentRef<host::SpriteRenderer> penSr_;
  std::vector<host::ComponentRef<host::SpriteRenderer>> raised_;  // sorted up by PenSort
  host::Color32 penColor_{0, 0, 0, 255};
  host::Tween rotateTween_;
  fw::UnRegister brushListener_;
};

// ---------------------------------------------------------------------------------- ArtboardBg
class ArtboardBg final : public fw::Entity, public fw::IAwakeSystem<>, public fw::IDestroySystem {
 public:
  void Awake() override;
  void OnDestroy() override;

  void ChangeArtboardSkin(int id);
  host::Node* artboard() const { return slot_.Skin(); }

 private:
  host::NodeRef penRoot_;
  SkinSlot slot_;
  fw::UnRegister skinListener_;
};

}  // namespace game
