#pragma once

// Checks over the finished content: the game data's own load-time checks of every table, and
// every asset key named by a table or a template resolving to a file of the package (hand-made
// or generated).

#include <string>
#include <vector>

namespace content_tools {

// Problems found, each naming the file and the key; empty when all is well.
std::vector<std::string> ValidateContent(const std::vector<std::string>& contentRoots);

}  // namespace content_tools
