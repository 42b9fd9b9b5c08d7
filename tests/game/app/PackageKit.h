#pragma once

// Packages of the shipped content with some tables or files changed, packed by the content
// builder as a team would publish them, for the tests that start the game on broken or newer
// content.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace app_test {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// The generated content in `work`/gen with `edit` applied to its Assets/Res folder, packed into
// the package folder `out` (the builder's --out).
inline void PackContent(const fs::path& work, const fs::path& out, const std::function<void(const fs::path& res)>& edit) {
  const fs::path gen = work / "gen";
  fs::remove_all(gen);
  fs::create_directories(gen);
  fs::copy(DRAWGAME_GENERATED_CONTENT, gen, fs::copy_options::recursive);
  edit(gen / "Assets/Res");
  const std::string command = std::string("\"") + DRAWGAME_CONTENTBUILDER + "\" --content \"" + DRAWGAME_CONTENT_DIR +
                              "\" --content \"" + gen.string() + "\" --out \"" + out.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The same with whole files replaced: key below Assets/Res ("Config/BrushData.json") to text.
inline void PackContent(const fs::path& work, const fs::path& out, const std::map<std::string, std::string>& files) {
  PackContent(work, out, [&](const fs::path& res) {
    for (const auto& [key, text] : files) std::ofstream(res / key, std::ios::binary) << text;
  });
}

}  // namespace app_test
