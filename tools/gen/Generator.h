#pragma once

// The whole content: every description under content/ turned into the files of
// <out>/Assets/Res, the tables that list them, and a contact sheet of every picture.

#include <set>
#include <string>
#include <vector>

#include "tools/gen/UiArt.h"

namespace content_tools {

// The file the generator leaves in its output folder once everything in it is written and has
// passed the game's table checks; the package builder packs no generated folder without it.
inline constexpr const char* kCompleteMark = "contentgen.complete";

struct GenerateResult {
  std::set<std::string> keys;  // every package key written
  std::vector<UiSprite> uiArt;
  int lineLevels = 0, fillPictures = 0, drafts = 0;
  std::string contactSheet;  // file path
  std::vector<std::string> warnings;  // above the comfortable limits; the content still builds
};

// DescError (file and member named) for a description that cannot be built, and for generated
// tables the game's checks refuse. Everything is written into <out>.partial and renamed to <out>
// only when complete, with the completion mark; a failed run leaves <out> as it was.
// `artSheet` also writes <out>/art_sheet.png, every UI sprite on one board, for looking at.
GenerateResult Generate(const std::string& contentDir, const std::string& outDir, bool artSheet = false);

}  // namespace content_tools
