#pragma once

// Art of the windows (panels, buttons, icons, frames, badges, progress bars, skinned buttons,
// result and collection backgrounds) and the level tools (markers, score effects, snapshot
// camera, empty sprites). Each UI sprite is listed with its size and nine-slice borders.

#include <string>
#include <utility>
#include <vector>

#include "tools/gen/Output.h"
#include "tools/gen/Style.h"

namespace content_tools {

struct UiSprite {
  std::string key;
  int width = 0, height = 0;
  int left = 0, bottom = 0, right = 0, top = 0;  // nine-slice borders, 0 when not sliced
};

// Writes the UI art; returns every sprite written, for the art list.
std::vector<UiSprite> BuildUiArt(const Palette& palette, const std::vector<std::pair<int, Rgba>>& skinAccents, Output& out);
void BuildToolArt(const Palette& palette, Output& out);

}  // namespace content_tools
