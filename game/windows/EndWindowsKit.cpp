/*
 * Gives level-end and reward windows null-tolerant helpers for nodes, sprites, scenes and hooks.
 * Work that ends later holds its view and image through handles, so a callback finds out by itself
 * whether they still exist. The scene lookups return null instead of throwing, and the callers
 * here test for that before they go on.
 */
#include "game/windows/EndWindowsKit.h"

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Scene.h"
#include "framework/res/ResComponent.h"
#include "game/data/GameContext.h"
#include "game/windows/WindowPattern.h"
#include "platform/tween/Shortcuts.h"

namespace game {

void ShowNode(host::Node* node, bool active) {
  if (node != nullptr) node->SetActive(active);
}

void LoadSpriteInto(fw::View& view, host::Image* image, const std::string& path) {
  fw::ResComponent* res = view.GetResComponent();
  if (res == nullptr || image == nullptr) return;
  fw::EntityRef<fw::View> self(&view);
  host::ComponentRef<host::Image> target(image);
  res->LoadAsset<host::Sprite>(path)->Callbackable()->OnCallback(
      [self, target, path](fw::IProgressResult<float, host::SpritePtr>& done) {
        fw::View* v = self.Get();
        // The load may end after the view has gone or been disposed, so both are tested before the
        // result or its error is touched.
        if (v == nullptr || v->IsDisposed()) return;
        if (done.Exception()) {
          fw::Log::Error("sprite " + path + " failed to load: " + fw::FullErrorText(done.Exception()));
          return;
        }
        // The image has its own handle because it can be destroyed while its view lives on.
        if (host::Image* img = target.Get()) img->SetSprite(done.Result());
      });
}

void ShakeButtonNode(host::Node* node) {
  if (node == nullptr) return;
  host::DOShakeScale(node->transform(), 1.5f, host::Vector3{0.1f, 0.2f, 0}, 5, 90.0f, true);
}

void CloseIfOpen(fw::Window& window) {
  if (!window.IsDisposed()) window.Close();
}

// The pointer form of dynamic_cast yields null when the domain is absent or is not a scene, so
// callers must test the result.
fw::Scene* OwnScene(const fw::View& view) { return dynamic_cast<fw::Scene*>(view.Domain()); }

void StartNextLevel(fw::Scene* scene) {
  if (scene == nullptr || scene->IsDisposed()) return;
  auto& hooks = WindowHooks::Current();
  if (!hooks.startNewLevel) {
    fw::Log::Error("no line level to start: the start-new-level hook is not installed");
    return;
  }
  hooks.startNewLevel(*scene);
}

bool ContextCanPlayAd() {
  fw::Scene* root = fw::SceneHelper::RootScene();
  auto* context = root != nullptr ? root->GetComponent<GameContext>() : nullptr;
  return context != nullptr && context->CanPlayAd();
}

}  // namespace game
