#pragma once

// Canvases and what sits beside them: the canvas scaler, canvas groups, the graphic raycaster,
// rect masks, and the rect transform helpers that map screen points into rectangles.
// Sections: Canvas · CanvasScaler · CanvasGroup · GraphicRaycaster · RectMask2D / Mask ·
// RectTransformUtility.
//
// Components live on their nodes like any other; UISystem reads them each frame. A root canvas
// is one with no canvas above it; a nested canvas draws inside its parent canvas unless it
// overrides sorting, in which case it draws as its own batch at its own sorting order.

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace host {

class Camera;

// -------------------------------------------------------------------------------------- Canvas
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Cloneable<Canvas, Component> {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Camera mode: the camera the canvas stands in front of (none behaves as overlay).
  ComponentRef<Camera> worldCamera;
  float planeDistance = 100.0f;
  bool overrideSorting = false;
  int sortingOrder = 0;
  int sortingLayerID = 0;
  float referencePixelsPerUnit = 100.0f;

  // Canvas units per screen pixel (set by the scaler; 1 without one).
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f) { scaleFactor_ = f > 0.0f ? f : 1.0f; }
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas's own batch: itself when root or overriding sorting, else the parent's.
  Canvas* sortingCanvas() const;
  // The camera that screen points of this canvas go through (nullptr for overlay).
  Camera* eventCamera() const;
  int effectiveSortingOrder() const;

  void RemapReferences(const CloneMap& map) override;
  std::string TypeName() const override { return "Canvas"; }

  // Lays out and collects every canvas now instead of at the end of the frame.
  static void ForceUpdateCanvases();

  // Places a root canvas over the screen for this frame (size, position, scale).
  void UpdateRootGeometry(int screenWidth, int screenHeight);

 private:
  float scaleFactor_ = 1.0f;
};

// -------------------------------------------------------------------------------- CanvasScaler
class CanvasScaler final : public Cloneable<CanvasScaler, Component> {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
  float referencePixelsPerUnit = 100.0f;
  float defaultSpriteDPI = 96.0f;
  float fallbackScreenDPI = 96.0f;

  // The scale factor for a screen of this size.
  float ComputeScale(int screenWidth, int screenHeight, float dpi) const;
  std::string TypeName() const override { return "CanvasScaler"; }
};

// --------------------------------------------------------------------------------- CanvasGroup
class CanvasGroup final : public Cloneable<CanvasGroup, Component> {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  std::string TypeName() const override { return "CanvasGroup"; }
};

// The product of the canvas groups' alphas from the node up (stopping at ignoreParentGroups),
// and whether they all allow interaction and raycasts.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const Node* node);

// ---------------------------------------------------------------------------- GraphicRaycaster
// Lets pointer rays hit the graphics of the canvas on its node. A nested canvas needs its own.
class GraphicRaycaster final : public Cloneable<GraphicRaycaster, Component> {
 public:
  bool ignoreReversedGraphics = true;
  std::string TypeName() const override { return "GraphicRaycaster"; }
};

// ------------------------------------------------------------------------------ RectMask2D/Mask
// Clips the maskable graphics below to the node's rectangle (drawing and rays).
class RectMask2D final : public Cloneable<RectMask2D, Component> {
 public:
  Vector4 padding;  // left, bottom, right, top
  std::string TypeName() const override { return "RectMask2D"; }
};

// A mask by the node's graphic. Drawn as a rectangle clip of the node's rectangle (the toolkit
// has no stencil); showMaskGraphic false hides the graphic itself.
class Mask final : public Cloneable<Mask, Component> {
 public:
  bool showMaskGraphic = true;
  std::string TypeName() const override { return "Mask"; }
};

// ------------------------------------------------------------------------ RectTransformUtility
struct RectTransformUtility {
  // A world point as a screen point (pixels, origin bottom left); nullptr camera: world is screen.
  static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
  // The screen point on the rectangle's plane, in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                 const Camera* camera, Vector3& world);
  // The screen point in the rectangle's local space.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                 const Camera* camera, Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera);
};

}  // namespace host
