#pragma once

// The painting state of a line level: prepares the picture's regions one by one (region unit,
// canvas mask, movement area, the three colours offered), lets the player paint the region with
// the chosen colour by dragging, shows the finish button once the coverage passes the region's
// threshold, closes the region on confirmation, and after the last one scores the picture and
// adds the finish state. Undo and colour taps wait until a region is fully prepared.
// Lifetime: a component of PaintGameFsm; the painting services are reached through the main
// scene at each use; owns the region units (children) and clears the canvas on destroy.

#include <memory>
#include <optional>
#include <vector>

#include "framework/kernel/Entity.h"
#include "framework/kernel/KTask.h"
#include "framework/res/Unit.h"
#include "game/data/FillImageColor.h"
#include "game/data/ImageData.h"
#include "game/paint/PaintServices.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"

namespace game {

class DrawPen;
class OnePaintUnit;
class PainterComponent;
class PainterMoveCheckComponent;

class PaintImageState final : public fw::Entity,
                              public fw::IAwakeSystem<host::NodeRef, fw::EntityRef<DrawPen>>,
                              public fw::IRendererUpdateSystem,
                              public fw::IDestroySystem {
 public:
  static constexpr const char* DrawPaintSound = "Assets/Res/Audio/DrawPaint.wav";
  static constexpr const char* LevelSuccessSound = "Assets/Res/Audio/LevelSuccess.mp3";
  static constexpr std::int64_t PrepareWaitMs = 400;

  void Awake(host::NodeRef root, fw::EntityRef<DrawPen> pen) override;
  void RenderUpdate(float deltaTime) override;
  void OnDestroy() override;

  void AddPaint();
  fw::KTask<> SetLineEnvironment(std::shared_ptr<OnePaintUnit> paintUnit, int index);
  void OnSelectColor(const FillImageColor& color);
  void DrawFinish();
  void Finish();
  bool CheckPaintFinish() const;
  void Back();

  // For tests and the scripted player.
  OnePaintUnit* currentPaint() const;
  const std::vector<std::shared_ptr<OnePaintUnit>>& allPaintUnits() const { return allPaintUnits_; }
  int paintCount() const { return paintCount_; }
  bool canDraw() const { return canDraw_; }
  bool preparing() const { return preparing_; }
  bool regionReady() const { return regionReady_; }
  bool allDrawFinish() const { return allDrawFinish_; }
  bool lineCanFinish() const { return lineCanFinish_; }
  float finishProgress() const { return finishProgress_; }
  host::Vector3 targetPenPos() const { return targetPenPos_; }
  const ImageData* currentImageData() const { return imageData_.get(); }
  host::Node* rangeNode() const { return rangeNode_.Get(); }
  // Every region unit has its mask and any fill loaded.
  bool Settled() const;

 private:
  fw::KTask<> AddPaintAsync();
  PainterComponent* painter() const;
  PainterMoveCheckComponent* moveCheck() const;
  fw::Unit* penUnit() const;
  void ShowPen(bool show);
  float Coverage() const;
  // Shows the finish button once the coverage passes the threshold; false when that ended the
  // state.
  bool CheckCanFinish();
  void DropRange();

  std::shared_ptr<const ImageData> imageData_;
  fw::EntityRef<OnePaintUnit> currentPaint_;
  int paintCount_ = 0;
  host::NodeRef root_, rangeNode_;
  host::ComponentRef<host::Camera> camera_;
  std::vector<std::shared_ptr<OnePaintUnit>> allPaintUnits_;
  FillImageColor drawColor_;
  bool canDraw_ = false;
  fw::EntityRef<DrawPen> pen_;
  float finishProgress_ = 1.0f;
  bool allDrawFinish_ = false;
  bool mouseDown_ = false;
  bool canPenDraw_ = false;
  bool lineCanFinish_ = false;
  bool preparing_ = false;
  // The current region's canvas is begun (its preparation went through).
  bool regionReady_ = false;
  // Each preparation is numbered so one overtaken by a newer one stops at its next step.
  int preparation_ = 0;
  host::Vector3 targetPenPos_{0, 0, 0};
  paint_services::PenHold penHold_;
  paint_services::PressGate pressGate_;
};

}  // namespace game
