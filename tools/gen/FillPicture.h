#pragma once

// Colour-fill pictures: steps (shapes with a colour each) to the channel-coded step images, the
// movement ranges, the line art, the icon and the picture's table record.

#include <string>

#include "framework/util/Json.h"
#include "tools/gen/Image.h"
#include "tools/gen/Output.h"
#include "tools/gen/Style.h"

namespace content_tools {

struct FillOutput {
  int id = 0;
  std::string name;
  int steps = 0;
  int unlockType = 0;
  std::string royalKey;  // theme of a collection set
  bool draft = false;     // built and checked, but not shipped or listed in the order
  fw::JsonValue record;  // the FillColorData record
  Image icon;            // 256 x 256
  std::vector<Image> areaMasks;  // artboard masks, for the contact sheet's outlines
  std::vector<Rgba> areaColors;
  std::vector<TextUse> texts;
  std::vector<std::string> warnings;
};
FillOutput BuildFillPicture(const std::string& file, const Palette& palette, Output& out);

// Where a step's pixels are coded: image, channel and value band (pixel value 20 * val + 10).
struct StepCode {
  int image = 0;
  char channel = 'r';
  int value = 1;
};
StepCode CodeOfStep(int step);

}  // namespace content_tools
