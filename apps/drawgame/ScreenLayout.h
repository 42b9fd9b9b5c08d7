#pragma once

// What the UI shows in a frame, as a script needs it: the pressable buttons with their place in
// window pixels (y down), whether a press at the centre reaches them through the UI's own hit
// test, and the texts shown.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace drawgame {

struct ScreenItem {
  enum class Kind { Button, Text };
  Kind kind = Kind::Text;
  std::string path;  // node names from the root, "/UIRoot/Canvas/..."
  int x = 0, y = 0;  // the centre
  int left = 0, top = 0, right = 0, bottom = 0;
  bool reached = false;  // a press at the centre lands on this button
  std::string text;
};

std::vector<ScreenItem> ReadScreen();
// One line an item: "button PATH CX CY LEFT TOP RIGHT BOTTOM pressable|covered", "text PATH CX CY TEXT".
void WriteLayout(const std::vector<ScreenItem>& items, std::FILE* out);
// `name` is a node name or the end of a path ("Window_Main/BtnSetting").
bool PathNames(const std::string& path, const std::string& name);

}  // namespace drawgame
