/*
 * Converts points between world, viewport, screen and target pixels for an orthographic camera,
 * and finds cameras by walking the scenes' active nodes. Every conversion goes through view space,
 * where x and y span plus or minus the half width and half height; the screen functions only scale
 * viewport results by the pixel size. Nothing is cached, so a change of transform, target or scene
 * shows in the next call.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <functional>

#include "platform/core/Device.h"
#include "platform/core/Scene.h"

namespace host {

namespace {

void Walk(Node& n, const std::function<void(Node&)>& visit) {
  // Stopping here drops the whole subtree, so checking only `activeSelf` still yields nodes active
  // in hierarchy.
  if (n.IsDestroyed() || !n.activeSelf()) return;
  visit(n);
  // Copy: a visitor may add children.
  auto children = n.children();
  for (auto& c : children) Walk(*c, visit);
}

}  // namespace

void ForEachActiveNode(const std::function<void(Node&)>& visit) {
  std::vector<HostScene> scenes;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
  HostScene keep = SceneManager::DontDestroyOnLoadScene();
  // The persistent scene is added only if the loop did not already list it, or its nodes would be
  // visited twice.
  if (std::find(scenes.begin(), scenes.end(), keep) == scenes.end()) scenes.push_back(keep);
  for (const HostScene& s : scenes) {
    for (Node* root : s.GetRootGameObjects()) {
      if (root) Walk(*root, visit);
    }
  }
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Matrix4x4 Camera::WorldToView() const {
  // Rotation and position only: a camera's scale does not zoom it.
  const Transform* t = transform();
  if (!t) return Matrix4x4::identity();
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 v = WorldToView().MultiplyPoint3x4(world);
  // With size 5 and a 200x100 target, halfW is 10, so view x = 5 gives (0.5 + 1) * 0.5 = 0.75.
  float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {(v.x / halfW + 1.0f) * 0.5f, (v.y / halfH + 1.0f) * 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  float halfH = orthographicSize, halfW = orthographicSize * aspect();
  Vector3 view{(vp.x * 2.0f - 1.0f) * halfW, (vp.y * 2.0f - 1.0f) * halfH, vp.z};
  const Transform* t = transform();
  // Without a transform, view space is world space, matching the identity in WorldToView.
  if (!t) return view;
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).MultiplyPoint3x4(view);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 vp = WorldToViewportPoint(world);
  return {vp.x * pixelWidth(), vp.y * pixelHeight(), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Matrix4x4 Camera::WorldToTargetMatrix() const {
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  float halfH = orthographicSize, halfW = orthographicSize * aspect();
  Matrix4x4 toPixels = Matrix4x4::identity();
  toPixels(0, 0) = w / (2.0f * halfW);
  toPixels(0, 3) = w * 0.5f;
  if (targetTexture) {
    toPixels(1, 1) = h / (2.0f * halfH);
  } else {
    // The minus sign puts view y = +halfH on row 0 and -halfH on row h; the texture branch does
    // the reverse.
    toPixels(1, 1) = -h / (2.0f * halfH);
  }
  toPixels(1, 3) = h * 0.5f;
  return toPixels * WorldToView();
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  ForEachActiveNode([&](Node& n) {
    for (Camera* c : n.GetComponents<Camera>()) {
      if (c->enabled()) out.push_back(c);
    }
  });
  return out;
}

Camera* Camera::main() {
  Camera* firstScreen = nullptr;
  for (Camera* c : allCameras()) {
    if (c->node()->CompareTag("MainCamera")) return c;
    // Only remembered, because a tagged camera later in the walk still wins, even one that draws
    // to a texture.
    if (!firstScreen && !c->targetTexture) firstScreen = c;
  }
  return firstScreen;
}

}  // namespace host
