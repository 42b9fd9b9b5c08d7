#pragma once

// The load-time checks of every configuration table, callable on a table's text alone (the
// content generator runs them before it ships a table). Each returns the messages the game's load
// would log, one per refused record or broken rule; an empty list means the table loads whole.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ConfigTable.h"
#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"

namespace game {

std::vector<std::string> ValidateImageDataTable(std::string_view json, const TableCheck& check);
std::vector<std::string> ValidateImageLevelDataTable(std::string_view json);
std::vector<std::string> ValidateFillColorDataTable(std::string_view json, const TableCheck& check);
std::vector<std::string> ValidateFillColorLevelDataTable(std::string_view json);
std::vector<std::string> ValidateBrushDataTable(std::string_view json, const TableCheck& check);
std::vector<std::string> ValidateSkinDataTable(std::string_view json, const TableCheck& check);
std::vector<std::string> ValidateHeadConfigTable(std::string_view json, const TableCheck& check);
std::vector<std::string> ValidateHeadNameConfigTable(std::string_view json, const TableCheck& check);
// The check of the table at asset path `path` ("Assets/Res/Config/..."); a message for a path
// that is no table of the game.
std::vector<std::string> ValidateConfigTable(std::string_view path, std::string_view json, const TableCheck& check);

// What the tables must hold together for the game to be played: pictures, pens, skins, heads and
// head names left after the records' checks, and play orders that are not empty and name only
// pictures that are there.
struct TablesInPlay {
  const ImageDataFactory::Dict* images = nullptr;
  // A name for messages ("group \"A\"") and the ids of each line-level order.
  std::vector<std::pair<std::string, std::vector<int>>> lineOrders;
  const FillColorDataFactory::Dict* fills = nullptr;
  std::vector<int> fillOrder;
  std::size_t pens = 0, skins = 0, heads = 0, headNames = 0;
  // The records' own messages, so a picture an order names is said to be refused, and why.
  std::vector<std::string> messages;
};
std::vector<std::string> PlayableProblems(const TablesInPlay& tables);

// The same over the tables' texts (both A/B orders), as the content generator sees them; a table
// whose text `readText` does not give is left out (its absence is reported apart).
std::vector<std::string> ValidatePlayableTables(
    const std::function<std::optional<std::string>(std::string_view key)>& readText, const TableCheck& check);

// The start-up's check of the loaded tables, and of the assets of the picture the player meets
// first (line level `level`), which must load from the package. std::runtime_error listing every
// problem, one a line.
void CheckLoadedContent(int level);

}  // namespace game
