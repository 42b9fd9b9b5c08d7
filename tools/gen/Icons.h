#pragma once

// The game's icons: simple filled shapes, drawn on a 96-unit grid at any size, in one colour
// (white by default, so an image colour can tint them).

#include <string>
#include <vector>

#include "tools/gen/Image.h"

namespace content_tools {

const std::vector<std::string>& IconNames();
// std::runtime_error for a name IconNames() does not list.
Image DrawIcon(const std::string& name, int size, Rgba color = {255, 255, 255, 255});

}  // namespace content_tools
