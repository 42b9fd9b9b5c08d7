#pragma once

// Turns pen positions into paint: per region it prepares the canvas and the coverage measure
// from the region's mask; per pen position it stamps a round or, along a straight fast move, an
// elongated mark into the coverage canvas and tells the coverage measure; over the next frames
// each recent stamp is stamped again a little larger (fade drawing).
// Lifetime: an entity component of the main scene. It owns the canvas unit (a child) and reaches
// the canvas and the coverage measure through weak references; calls that need the canvas
// before it has loaded raise std::logic_error.

#include <list>
#include <memory>
#include <optional>

#include "framework/kernel/Entity.h"
#include "framework/util/Range.h"
#include "game/data/FillImageColor.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Texture.h"

namespace game {

class PaintCanvas;
class PainterProgressComponent;

class PainterComponent final : public fw::Entity,
                               public fw::IAwakeSystem<>,
                               public fw::IStartSystem,
                               public fw::IRendererUpdateSystem,
                               public fw::IDestroySystem {
 public:
  struct FadeDrawData {
    host::Vector3 UvPos;
    float StartScale = 1.0f;
    float EndScale = 1.5f;
    float Rotate = 0.0f;
    int NeedNullFrame = 0;
    const host::Texture* Tex = nullptr;  // one of the canvas's two stamps, which outlive the list
  };

  void Awake() override;
  void Start() override;
  void RenderUpdate(float deltaTime) override;
  void OnDestroy() override;

  void BeginDraw(const std::shared_ptr<const host::Texture>& mask, std::optional<fw::Range<int>> clipRange,
                 std::optional<host::Vector4> clipMask, char whichValue, const std::vector<host::Color32>* color32s,
                 float brushScale, int drawNullFrameCount, int painterType);
  void SetColor(const FillImageColor& color);
  void ClickDraw(const host::Vector3& worldPos);
  host::Vector3 SpriteHitPoint2UV(const host::Vector3& hitPoint) const;
  void EndDraw() { lastPaintPos_.reset(); }
  void DrawFinish();
  void Clear();

  // The canvas once loaded, else nullptr.
  PaintCanvas* Canvas() const;
  // The canvas's node transform; std::logic_error before the canvas has loaded.
  host::Transform& CanvasTransform() const;

  bool isDrawing() const { return isDrawing_; }
  int penSize() const { return penSize_; }
  float lastRotate() const { return lastRotate_; }
  const std::optional<host::Vector3>& lastPaintPos() const { return lastPaintPos_; }
  const std::list<FadeDrawData>& fadeDrawDatas() const { return fadeDrawDatas_; }
  int drawNullFrameCount() const { return drawNullFrameCount_; }

  // Snapping to the 0.02 grid, toward zero, in float.
  static float Snap(float v);

 private:
  PaintCanvas& RequireCanvas(const char* call) const;
  void Stamp(PaintCanvas& canvas, const host::Texture& tex, float u, float v, float size, float rotate);
  bool InUv(float u, float v) const;

  fw::EntityRef<PaintCanvas> canvas_;
  fw::EntityRef<PainterProgressComponent> painterProgress_;
  bool isDrawing_ = false;
  host::Rect uv_{0, 0, 1, 1};
  int penSize_ = 70;
  int renderTexWidth_ = 512, renderTexHeight_ = 512;
  float fadeScale_ = 1.5f;
  int drawNullFrameCount_ = 35;
  std::optional<host::Vector3> lastPaintPos_;
  float lastRotate_ = 0.0f;
  std::list<FadeDrawData> fadeDrawDatas_;
  std::list<FadeDrawData> spareFades_;  // finished entries kept, so a stamp allocates nothing
  std::vector<host::Color32> maskPixels_;
};

}  // namespace game
