#pragma once

// A colour-fill level: one larger picture painted step by step. FillColorGame (a component of
// the main scene) owns the level's resources; FillColorPaint runs it: per step a
// FillColorPaintUnit, the camera and pen moved to the step's area, coverage of the step's pixels
// in its step image, and on confirmation the step's colour written into the finished-picture
// texture and saved in the level's progress record. Disposing FillColorGame ends play at once;
// every awaited step checks that the level is still alive.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/kernel/Entity.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/Scene.h"
#include "framework/res/ResComponent.h"
#include "framework/res/Unit.h"
#include "game/data/FillColorData.h"
#include "game/data/FillColorStoreData.h"
#include "game/paint/PaintServices.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace game {

class DrawPen;
class PainterComponent;
class PainterMoveCheckComponent;

class FillColorGame final : public fw::Entity, public fw::IAwakeSystem<int> {
 public:
  void Awake(int level) override;
  // The level's resources; std::logic_error once they are gone.
  fw::ResComponent& Res() const;
  static FillColorGame* OfScene(fw::Scene& scene);
};

class FillColorPaintUnit final : public fw::Entity, public fw::IAwakeSystem<std::uint8_t, std::shared_ptr<const FillColorData>> {
 public:
  void Awake(std::uint8_t step, std::shared_ptr<const FillColorData> data) override;

  std::uint8_t Step = 0;
  FillColorStepImgSetting StepImgSetting;
  host::Color32 PaintColor{0, 0, 0, 255};
  float FinishProgress = 1.0f;
};

// Which pixels of the step images belong to which step, and the finished-picture pixels.
// Sized per picture: every step image must have the same pixel count. A step is kept as spans of
// consecutive pixel indices rather than one index per pixel: a step's pixels lie in runs along
// the rows, so building and painting cost a pass over the pixels and a fill per span.
struct FillColorStepMap {
  struct Span {
    std::uint32_t start, end;  // [start, end)
  };
  // Image index -> its pixels, in order of first use.
  std::vector<std::pair<std::uint8_t, const std::vector<host::Color32>*>> images;
  std::map<std::uint8_t, std::vector<std::uint8_t>> stepsOfImage;
  std::vector<std::vector<Span>> step2Spans;

  // The step's pixel indices in ascending order; empty for an unknown step.
  std::vector<std::uint32_t> Pixels(std::uint8_t step) const;

  // Builds the per-step pixel lists of `data` from its step images; std::runtime_error naming
  // the image when one is missing or of another size than the first.
  static FillColorStepMap Build(const FillColorData& data, const std::map<std::uint8_t, std::vector<host::Color32>>& pixels);
  // Writes `color` into the step's pixels of `show`.
  void Paint(std::vector<host::Color32>& show, std::uint8_t step, host::Color32 color) const;
  // A pixel's channel value belongs to a step of `colorVal` (the colour map's rule).
  static bool Belongs(host::Color32 pixel, char whichValue, std::uint8_t colorVal);
};

class FillColorPaint final : public fw::Entity,
                             public fw::IAwakeSystem<int>,
                             public fw::IRendererUpdateSystem,
                             public fw::IDestroySystem {
 public:
  static constexpr const char* EmptySpritePath = "Assets/Res/Tools/EmptySprite.png";
  static constexpr const char* WhitePath = "Assets/Res/FillImages/white.png";
  static constexpr const char* DrawPaintSound = "Assets/Res/Audio/DrawPaint.wav";
  static constexpr std::int64_t PrepareWaitMs = 400;
  static constexpr float TweenSeconds = 0.4f;

  void Awake(int level) override;
  void RenderUpdate(float deltaTime) override;
  void OnDestroy() override;

  void DrawFinish();
  void Finish();
  bool CheckPaintFinish() const;
  void SetStepColor(std::uint8_t step, host::Color32 color);
  FillColorPaintUnit* curPaintUnit() const;

  // For tests and the scripted player.
  int curLevel() const { return curLevel_; }
  int curStep() const { return curStep_; }
  bool canDraw() const { return canDraw_; }
  bool lineCanFinish() const { return lineCanFinish_; }
  bool finished() const { return finished_; }
  host::Vector3 targetPenPos() const { return targetPenPos_; }
  const FillColorData* fillColorData() const { return fillColorData_.get(); }
  const std::vector<host::Color32>& showColors() const { return showColors_; }
  std::vector<std::uint32_t> stepPixels(std::uint8_t step) const { return map_.Pixels(step); }
  host::Node* rangeNode() const { return rangeNode_.Get(); }
  host::NodeRef rootNode() const { return root_; }
  host::Texture* finishTexture() const { return finishTex_.get(); }
  int uploads() const { return uploads_; }
  std::size_t unitCount() const { return allPaintUnits_.size(); }

 private:
  fw::KTask<> Start(int level);
  fw::KTask<> Init(int level);
  fw::KTask<> AddPaint();
  fw::KTask<> SetLineEnvironment(std::shared_ptr<FillColorPaintUnit> unit, int index);
  void Upload();
  bool Alive() const;
  fw::ResComponent& Res() const;
  PainterComponent* painter() const;
  PainterMoveCheckComponent* moveCheck() const;
  fw::Unit* penUnit() const;
  DrawPen* pen() const;
  float Coverage() const;
  void TrackPointer(const char* name) const;
  void KillTweens();

  int curLevel_ = 0;
  int curStep_ = 0;
  std::shared_ptr<const FillColorData> fillColorData_;
  std::shared_ptr<FillColorOneLevelStoreData> record_;
  host::NodeRef root_, rangeNode_, finishNode_;
  host::ComponentRef<host::Camera> camera_;
  fw::EntityRef<fw::Unit> penUnit_;
  std::vector<std::shared_ptr<FillColorPaintUnit>> allPaintUnits_;
  bool canDraw_ = false;
  bool mouseDown_ = false;
  bool lineCanFinish_ = false;
  bool finished_ = false;
  host::Vector3 targetPenPos_{0, 0, 0};
  paint_services::PenHold penHold_;
  std::map<std::uint8_t, std::shared_ptr<host::Texture>> imgIndex2Image_;
  std::map<std::uint8_t, std::vector<host::Color32>> imgIndex2Colors_;
  FillColorStepMap map_;
  // Per level, never shared across pictures: a later, larger picture must not write past it.
  std::vector<host::Color32> showColors_;
  std::shared_ptr<host::Texture> finishTex_;
  int uploads_ = 0;
  paint_services::PressGate pressGate_;
};

}  // namespace game
