#pragma once

// The game's event records: small values copied into a publish on the main scene. Gameplay and
// windows never call each other across that line; they publish these and handler classes react.
// Every game handler is registered for the main scene only (AddMainSceneHandler).

#include "framework/kernel/AEvent.h"
#include "framework/kernel/TypeRegistry.h"
#include "game/data/FillImageColor.h"
#include "platform/core/Math.h"

namespace game {

struct AdFinishEvent {};
struct ChangeAudioAd {};
struct ChangeRaiseFingerAni {
  bool IsShow = false;
};
struct ChosenColorEvent {
  FillImageColor Color{};
};
struct DrawBackEvent {};
struct DrawFinishEvent {
  host::Vector3 EndPosition{};
  float Percent = 0;
};
struct FillColorFinishEvent {
  int Level = 0;
};
struct FillColorGuideStart {};
struct FillColorRefreshDataEvent {
  int Level = 0;
};
struct FillColorStartEvent {
  int Level = 0;
};
struct HideFillColorSkipPass {
  bool IsShow = false;
};
struct LevelCanFinishEvent {};
struct LevelFinishEvent {
  int Level = 0;
};
struct LevelSureFinishEvent {};
struct NoHasNetWorkEvent {};
struct PaintFinishEvent {
  int Level = 0;
  float ColorSuccessProgress = 0;
  int HeadId = 0;
  int HeadNameId = 0;
};
struct PaintOneLineFinishEvent {
  host::Vector3 EndPosition{};
  float Percent = 0;
};
struct StartChooseColorEvent {
  FillImageColor C1{};
  FillImageColor C2{};
  FillImageColor C3{};
};
struct UIGuideShowHide {
  bool Active = false;
  bool IsFirstDrawOk = false;
};

// One line of a registration list: the handler H, for the main scene.
template <typename H>
void AddMainSceneHandler(fw::TypeList& list) {
  list.Add<H>(fw::EventAttribute(fw::SceneType::Main));
}

}  // namespace game
