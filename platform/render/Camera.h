#pragma once

// Orthographic cameras: what part of the world is drawn, into the screen or a render texture.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace host {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A component; cameras are found by walking the loaded scenes each frame, so a destroyed or
// inactive camera simply stops drawing.
class Camera final : public Cloneable<Camera, Component> {
 public:
  float orthographicSize = 5.0f;  // half the view height in world units
  bool orthographic = true;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  int cullingMask = -1;  // bit per node layer
  float depth = 0.0f;    // lower draws first
  RenderTexturePtr targetTexture;

  // Target size in pixels: the render texture's, else the screen's.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

  // Screen points are pixels with the origin at the bottom left; z is the distance from the
  // camera plane.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  // World point -> target pixel as the draw list wants it (screen rows run down, render
  // texture rows up).
  Matrix4x4 WorldToTargetMatrix() const;
  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }

  // The enabled camera tagged "MainCamera", else the first enabled camera drawing to the
  // screen; nullptr when none.
  static Camera* main();
  // Every enabled camera on an active node, in scene order.
  static std::vector<Camera*> allCameras();

  std::string TypeName() const override { return "Camera"; }

 private:
  Matrix4x4 WorldToView() const;
};

// Calls `visit` for every node active in hierarchy in the loaded scenes (the persistent scene
// last), depth first in sibling order.
void ForEachActiveNode(const std::function<void(Node&)>& visit);

}  // namespace host
