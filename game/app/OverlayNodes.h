#pragma once

// Small builders for the screen-space UI that start-up makes in code (the loading picture, the
// debug console), drawn for the 720 x 1280 reference screen.

#include <memory>

#include "platform/core/Node.h"

namespace game {

// A root node with a screen-space canvas of the given order that scales with the screen.
std::shared_ptr<host::Node> MakeOverlayCanvas(const char* name, int sortingOrder);
// A child spanning the anchors [min, max] of its parent, `inset` pixels in from each side.
std::shared_ptr<host::Node> MakeStretched(host::Node& parent, const char* name, host::Vector2 min, host::Vector2 max,
                                          float inset = 0.0f);

}  // namespace game
