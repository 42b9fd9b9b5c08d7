#pragma once

// The painting surface: a single-channel coverage canvas (`PaintRt`) the pen stamps into, shown
// through the paint material (masked to the region, tinted, patterned) with the breath overlay
// pulsing over the part still to paint. The materials' drawing rules composite on the CPU and
// only where the canvas changed (platform/render).
// Lifetime: an entity component of the unit holding the canvas node; it holds the node's
// materials and textures strongly and the node through its unit.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/kernel/Entity.h"
#include "framework/util/Range.h"
#include "game/data/FillImageColor.h"
#include "platform/core/Node.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace game {

class PaintCanvas final : public fw::Entity,
                          public fw::IAwakeSystem<>,
                          public fw::IUpdateSystem,
                          public fw::IDestroySystem {
 public:
  static constexpr const char* TemplatePath = "Assets/Res/Tools/PaintCanvas.prefab";

  // Takes the six collector keys of the canvas template; a missing one raises std::runtime_error
  // naming the template and the key, which fails the creation.
  void Awake() override;
  void Update(float deltaTime) override;
  void OnDestroy() override;

  bool Ready() const { return ready_; }
  void Show();
  void Hide();
  void BeginDraw(const std::shared_ptr<const host::Texture>& mask, fw::Range<int> clipRange, const host::Vector4& clipMask);
  // The colour at once; the pattern when its load finishes, unless a newer colour came first.
  void SetColor(const FillImageColor& color);
  // SetColor's two halves: the colour now, answering the request its pattern must bring back;
  // and the pattern, applied unless a newer colour was chosen since that request.
  std::uint64_t ApplyColor(const FillImageColor& color);
  bool ApplyPattern(std::uint64_t request, std::shared_ptr<const host::Texture> pattern);
  // Lets go of the patterns loaded so far (the one shown stays); a level's end.
  void ReleasePatterns();
  void RefreshBreath(int painterType, int count);
  void ResetBreath();
  void Clear();

  const host::RenderTexturePtr& PaintRt() const { return paintRt_; }
  const host::MaterialPtr& PenMat() const { return penMat_; }
  const std::shared_ptr<host::Texture>& PenCircleTex() const { return penCircleTex_; }
  const std::shared_ptr<host::Texture>& PenCylinderTex() const { return penCylinderTex_; }
  host::Vector2 PaintRTSize() const { return paintRtSize_; }
  const host::MaterialPtr& paintMat() const { return paintMat_; }
  const host::MaterialPtr& breathMat() const { return breathMat_; }
  float breathSpeed() const { return breathSpeed_; }
  host::Node& CanvasNode() const;

 private:
  host::NodeRef node_;
  host::MaterialPtr penMat_, paintMat_, breathMat_;
  host::RenderTexturePtr paintRt_;
  std::shared_ptr<host::Texture> defaultTex_, penCircleTex_, penCylinderTex_;
  host::NodeRef paintGo_;
  host::Vector2 paintRtSize_;
  float breathSpeed_ = 2.0f;
  float breathSpeedTimer_ = 0.0f;
  std::uint64_t colorRequest_ = 0;  // the newest SetColor; older pattern loads are dropped
  bool ready_ = false;
};

}  // namespace game
