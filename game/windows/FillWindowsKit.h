#pragma once

// Small helpers the colour-fill, collection and book windows share.

#include <functional>
#include <string>

#include "framework/kernel/KTask.h"
#include "framework/kernel/Scene.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/View.h"
#include "game/data/FillColorData.h"
#include "game/data/UserManager.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"

namespace game::kit {

UserManager& User();
const FillColorData* PictureAt(int level);

// Activates or deactivates only on a change, so that enable hooks do not run again.
void SetActive(host::Node* node, bool active);
template <typename C>
void SetActive(C* component, bool active) {
  if (component != nullptr) SetActive(component->node(), active);
}

// Replaces a button's single-click listeners by one that plays the click first.
void OnSingleClick(fw::CustomButton* button, std::function<void()> action);
// Replaces a button's plain click listeners (no sound).
void OnClick(fw::CustomButton* button, std::function<void()> action);

// Loads through the view's resources into an image that may go meanwhile; false, with the error
// logged, when the load failed.
fw::KTask<bool> LoadSprite(fw::View& view, std::string path, host::Image* image);
fw::KTask<bool> LoadIcon(fw::View& view, std::string path, host::RawImage* image);
// Runs a load without waiting for it (a task dropped unawaited would end with it).
fw::KVoid Detach(fw::KTask<bool> load);

}  // namespace game::kit
