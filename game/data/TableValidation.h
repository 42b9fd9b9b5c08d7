#pragma once

// The load-time checks of every configuration table, callable on a table's text alone (the
// content generator runs them before it ships a table). Each returns the messages the game's load
// would log, one per refused record or broken rule; an empty list means the table loads whole.

#include <string>
#include <string_view>
#include <vector>

#include "game/data/ConfigTable.h"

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

}  // namespace game
