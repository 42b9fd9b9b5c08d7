#pragma once

// The two scene classes on the road from the login window into play. Each lives as long as its
// scene; what MainScene adds belongs to the main scene and goes with it, the artboard's node too.

#include <memory>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "platform/core/Node.h"

namespace game {

// Adds the game context to the root scene (so it outlives the switch) and moves on to Main.
class LaunchScene final : public fw::Entity, public fw::IAwakeSystem<> {
 public:
  void Awake() override;
};

// Painting services, the level start point, the artboard and the main window.
class MainScene final : public fw::Entity, public fw::IAwakeSystem<>, public fw::IDestroySystem {
 public:
  static constexpr const char* kArtboardTemplate = "Assets/Res/LoadArt/Game/Artboard/Artboard.prefab";
  static constexpr const char* kMusic = "Assets/Res/Audio/Bgm.mp3";

  void Awake() override;
  void OnDestroy() override;

  // The node at the root of the node tree that holds the artboard; gone with the scene.
  host::Node* ArtboardRoot() const { return artboardRoot_.get(); }
  // True once the artboard's unit is in place.
  bool ArtboardReady() const { return artboardReady_; }

 private:
  void ArtboardLoaded(const std::shared_ptr<host::Node>& artboard);

  std::shared_ptr<host::Node> artboardRoot_;
  bool artboardReady_ = false;
};

// The first-run tutorial's start point for a player at `gameLevel` with `guideId`: the guide id
// to set, and whether the two first-guide flags are reset.
struct GuideStart {
  int guideId;
  bool resetFirstGuides;
};
GuideStart TutorialStart(int gameLevel, int guideId);

}  // namespace game
