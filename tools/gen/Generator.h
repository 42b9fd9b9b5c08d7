#pragma once

// The whole content: every description under content/ turned into the files of
// <out>/Assets/Res, the tables that list them, and a contact sheet of every picture.

#include <set>
#include <string>
#include <vector>

#include "tools/gen/UiArt.h"

namespace content_tools {

struct GenerateResult {
  std::set<std::string> keys;  // every package key written
  std::vector<UiSprite> uiArt;
  int lineLevels = 0, fillPictures = 0;
  std::string contactSheet;  // file path
};

// DescError (file and member named) for a description that cannot be built; the output folder's
// Assets/Res is replaced as a whole, so a removed description leaves nothing behind.
// `artSheet` also writes <out>/art_sheet.png, every UI sprite on one board, for looking at.
GenerateResult Generate(const std::string& contentDir, const std::string& outDir, bool artSheet = false);

}  // namespace content_tools
