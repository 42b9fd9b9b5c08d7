#pragma once

// Runs the toolkit each frame: scales and places the root canvases, lays out, collects the
// canvases' graphics into sorted batches (with group alpha and mask clips), draws them into a
// draw list and answers pointer rays from the same batches.
//
// Process-wide. Install adds the frame hooks (pointer events in Update, canvases in LateUpdate)
// and, given a scene renderer, the screen overlay that draws them; Application::Reset removes
// the hooks, so a test installs again after it. The batches hold their graphics strongly for
// one frame and skip the ones destroyed meanwhile.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Application.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"

namespace host {

class Canvas;
class Graphic;
class SceneRenderer;

class UISystem {
 public:
  static UISystem& Get();
  static void Install(SceneRenderer* renderer = nullptr);
  static void Uninstall();

  // Scaler, root geometry, layout and batches for this frame (the LateUpdate hook's work).
  void UpdateCanvases();
  // Draws the batches; the context maps screen pixels to target pixels (the overlay's).
  void BuildDrawList(const DrawContext& context, DrawList& out);
  // Graphics under the screen point, topmost first, from the last UpdateCanvases.
  std::vector<RaycastResult> Raycast(Vector2 screen) const;

  struct Entry {
    std::shared_ptr<Graphic> graphic;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool drawn = true;         // false for a mask graphic that is hidden but still clips and hits
    std::optional<Rect> clip;  // screen pixels
  };
  struct Batch {
    std::shared_ptr<Canvas> canvas;
    int layer = 0;
    int order = 0;
    int seq = 0;
    bool raycaster = false;
    std::vector<Entry> entries;
  };
  const std::vector<Batch>& batches() const { return batches_; }

  // The graphic whose quad a custom material rule is drawing (only during its EmitQuad), so the
  // rule can read the graphic's rectangle and canvas; nullptr otherwise.
  static const Graphic* CurrentGraphic();

  // Figures of the last frame, for tests and benchmarks.
  int meshesRebuilt = 0;

 private:
  void Collect(const std::vector<Canvas*>& roots);
  std::vector<Batch> batches_;
  HookToken update_;
  HookToken late_;
  int overlay_ = 0;
  SceneRenderer* renderer_ = nullptr;  // used only while rendererLife_ holds
  std::weak_ptr<const void> rendererLife_;
};

}  // namespace host
