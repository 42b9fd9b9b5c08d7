#pragma once

// Small steps the level-end and reward windows share: showing a node, loading a sprite into an
// image of a view (dropped when the view or the image went first), the buttons' scale shake, and
// the player state and services those windows read.

#include <functional>
#include <string>

#include "framework/kernel/Scene.h"
#include "framework/ui/View.h"
#include "framework/ui/Window.h"
#include "game/data/UserManager.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"

namespace game {

void ShowNode(host::Node* node, bool active);
template <typename C>
void ShowNode(C* component, bool active) {
  if (component != nullptr) ShowNode(component->node(), active);
}

// Loads the sprite at `path` into `image` through `view`'s resources; a failure is logged and the
// image keeps what it had.
void LoadSpriteInto(fw::View& view, host::Image* image, const std::string& path);

// The buttons' scale shake once they appear: 1.5 s, 0.1 on x and 0.2 on y, 5 vibrations.
void ShakeButtonNode(host::Node* node);
template <typename C>
void ShakeButton(C* component) {
  if (component != nullptr) ShakeButtonNode(component->node());
}

// A command that runs `step` on the window while the window is alive.
template <typename W>
std::function<void()> WhileAlive(W& window, void (W::*step)()) {
  fw::EntityRef<W> self(&window);
  return [self, step] {
    if (W* w = self.Get()) (w->*step)();
  };
}

// Closes the window unless it has gone already.
void CloseIfOpen(fw::Window& window);
// The scene the window's view model lives on, or nullptr.
fw::Scene* OwnScene(const fw::View& view);

// Starts the next line level through the installed hook, logged when none is installed.
void StartNextLevel(fw::Scene* scene);

// Whether the game context of the root scene allows an interstitial (none during the first level).
bool ContextCanPlayAd();

inline UserManager* Player() { return UserManager::Instance(); }

}  // namespace game
