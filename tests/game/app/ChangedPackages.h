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

#include "platform/assets/PackageBuilder.h"
#include "tools/BundleScrambler.h"

namespace app_test {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// The generated content in `work`/gen with `edit` applied to its Assets/Res folder, packed into
// the package folder `out` as the content builder packs it. These packages are broken on purpose,
// which the builder itself refuses to pack, so they are packed here without its checks.
inline void PackContent(const fs::path& work, const fs::path& out, const std::function<void(const fs::path& res)>& edit) {
  const fs::path gen = work / "gen";
  fs::remove_all(gen);
  fs::create_directories(gen);
  fs::copy(DRAWGAME_GENERATED_CONTENT, gen, fs::copy_options::recursive);
  edit(gen / "Assets/Res");
  content_tools::BundleScrambler scrambler;
  host::BuildOptions options;
  options.Encryption = &scrambler;
  ASSERT_NO_THROW(host::BuildPackage({DRAWGAME_CONTENT_DIR, gen.string()}, out.string(), options)) << out;
}

// The same with whole files replaced: key below Assets/Res ("Config/BrushData.json") to text.
inline void PackContent(const fs::path& work, const fs::path& out, const std::map<std::string, std::string>& files) {
  PackContent(work, out, [&](const fs::path& res) {
    for (const auto& [key, text] : files) std::ofstream(res / key, std::ios::binary) << text;
  });
}

// Runs the built game headless for `frames` frames on the data folder `xdg` (as XDG_DATA_HOME)
// with the settings `env` ("NAME=value ..."), saving the last frame to `shot`; returns the exit
// status and leaves what it printed in `output`.
inline int RunHeadless(const fs::path& xdg, const std::string& env, int frames, const fs::path& shot, std::string& output) {
  const fs::path out = xdg.parent_path() / "drawgame-output.txt";
  const std::string command = "XDG_DATA_HOME=\"" + xdg.string() + "\" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env +
                              " \"" + DRAWGAME_EXECUTABLE + "\" --headless --frames " + std::to_string(frames) +
                              " --screenshot \"" + shot.string() + "\" > \"" + out.string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  output = ReadText(out);
  return status;
}

}  // namespace app_test
