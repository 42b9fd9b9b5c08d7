#pragma once

// The tracing state of a line level: shows the picture's strokes one at a time with a start and
// an end marker, frames the camera on each, and while the finger is held reveals the stroke at a
// fixed speed with the pen following its head. A stroke is done when the finger lifts past its
// threshold (from the third line level ever started) or when the head runs past its end. After
// the last stroke it shows the whole line picture and adds the painting state.
// Lifetime: a component of PaintGameFsm; owns the level root node (every node of the level hangs
// under it) and the markers, which go back to the scene's pool on destroy.

#include <memory>
#include <vector>

#include "framework/kernel/Entity.h"
#include "framework/kernel/KTask.h"
#include "framework/res/Unit.h"
#include "framework/ui/ListenerChain.h"
#include "game/data/ImageData.h"
#include "game/paint/PaintServices.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"

namespace game {

class DrawPen;
class OneLineUnit;

class DrawLineState final : public fw::Entity,
                            public fw::IAwakeSystem<>,
                            public fw::IRendererUpdateSystem,
                            public fw::IDestroySystem {
 public:
  static constexpr const char* PenPath = "Assets/Res/LoadArt/Game/Brush/huabi.prefab";
  static constexpr const char* StartTipPath = "Assets/Res/Tools/StartTip.prefab";
  static constexpr const char* EndTipPath = "Assets/Res/Tools/EndTip.prefab";
  static constexpr const char* ThirdGuidePath = "Assets/Res/Tools/ThirdGuide.prefab";
  static constexpr const char* LineFinishSound = "Assets/Res/Audio/LineFinish.mp3";
  static constexpr const char* MarkerSound = "Assets/Res/Audio/marker.wav";

  void Awake() override;
  void RenderUpdate(float deltaTime) override;
  void OnDestroy() override;

  void AddNewLine();
  void MouseButtonUp();
  bool CheckLineFinish();
  void Back();
  void SetLineEvn(OneLineUnit& tmpLine);
  static host::Vector3 GetPenScale(float cameraSize);
  void CheckGuide(int guideId);

  // For tests and the scripted player.
  bool Loaded() const { return loaded_; }
  OneLineUnit* currentLine() const;
  const std::vector<std::shared_ptr<OneLineUnit>>& allLines() const { return allLines_; }
  int imageLineCount() const { return imageLineCount_; }
  const ImageData* currentImageData() const { return imageData_.get(); }
  host::Node* root() const { return root_.Get(); }
  host::Node* startTip() const { return startTip_.Get(); }
  host::Node* endTip() const { return endTip_.Get(); }
  host::Node* thirdGuide() const { return thirdGuide_.Get(); }
  fw::Unit* penUnit() const { return penUnit_.Get(); }
  DrawPen* pen() const;
  bool isMouseDown() const { return isMouseDown_; }
  bool raiseFingerAniActive() const { return raiseFingerAniActive_; }
  host::Vector3 curLinePos() const { return curLinePos_; }
  host::Vector3 PenIdlePos() const { return {curLinePos_.x + 0.4f, curLinePos_.y - 0.5f, 0.0f}; }
  // The hand-over to the painting state has begun (the line picture is loading or shown).
  bool HandedOver() const { return handOver_; }

 private:
  fw::KTask<> Load();
  fw::KTask<> AddNewLineAsync();
  fw::KTask<> HandOver();
  fw::KTask<> ShowThirdGuide();
  void PrepareTip(host::Node& tip);
  void FollowPen(bool toHead);
  void SetRaiseFingerAni(bool show);
  void DevFinishLine();
  host::Vector3 PenPos() const;

  std::shared_ptr<const ImageData> imageData_;
  fw::EntityRef<OneLineUnit> currentLine_;
  std::vector<std::shared_ptr<OneLineUnit>> allLines_;
  int imageLineCount_ = 0;
  host::NodeRef root_;
  fw::EntityRef<fw::Unit> penUnit_;
  host::NodeRef startTip_, endTip_, thirdGuide_;
  host::ComponentRef<host::Camera> camera_;
  bool IsNeedRaiseFingerAni = false;
  float FinishLineTimer = 0.0f;
  bool raiseFingerAniActive_ = false;
  fw::EntityRef<OneLineUnit> moveLine_;
  host::Vector3 curLinePos_{0, 0, 0};
  host::Vector3 penTargetPos_{0, 0, 0};
  bool isMouseDown_ = false;
  bool loaded_ = false;
  bool handOver_ = false;
  // Each stroke load is numbered so a load overtaken by an undo or a newer load is dropped.
  int lineLoad_ = 0;
  int guideLoad_ = 0;
  fw::UnRegister guideListener_;
  paint_services::PressGate pressGate_;
};

}  // namespace game
