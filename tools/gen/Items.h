#pragma once

// What the player owns or sees besides pictures: pen skins, artboard skins, heads and head names,
// from content/items/*.json, with their art, templates and table records.

#include <string>
#include <utility>
#include <vector>

#include "framework/util/Json.h"
#include "tools/gen/Output.h"
#include "tools/gen/Style.h"

namespace content_tools {

struct ItemTables {
  fw::JsonValue::Object brushes, skins, heads, headNames;
  std::vector<std::pair<int, Rgba>> skinAccents;  // artboard skin id and its button colour
  // Labelled pictures of every item, for the contact sheet.
  std::vector<std::pair<std::string, Image>> pictures;
  std::vector<TextUse> texts;
};
ItemTables BuildItems(const std::string& itemsFolder, const Palette& palette, Output& out);

}  // namespace content_tools
