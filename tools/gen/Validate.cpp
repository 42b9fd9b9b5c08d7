#include "tools/gen/Validate.h"

#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>

#include "framework/util/Json.h"
#include "game/data/TableValidation.h"

namespace content_tools {
namespace fs = std::filesystem;

namespace {

// Keys with a placeholder ("fen{0}.png") and folder prefixes are filled by the code.
bool IsAssetKey(const std::string& s) {
  return s.starts_with("Assets/Res/") && s.find('{') == std::string::npos && !s.ends_with("/") &&
         s.find('.', s.rfind('/')) != std::string::npos;
}

void Collect(const fw::JsonValue& v, std::vector<std::string>& keys) {
  if (const auto* s = std::get_if<std::string>(&v.Get())) {
    if (IsAssetKey(*s)) keys.push_back(*s);
  } else if (const auto* a = std::get_if<fw::JsonValue::Array>(&v.Get())) {
    for (const auto& e : *a) Collect(e, keys);
  } else if (const auto* o = std::get_if<fw::JsonValue::Object>(&v.Get())) {
    for (const auto& [k, m] : *o) Collect(m, keys);
  }
}

}  // namespace

std::vector<std::string> ValidateContent(const std::vector<std::string>& roots) {
  std::set<std::string> present;
  std::vector<std::pair<std::string, std::string>> texts;  // key, file
  for (const std::string& root : roots) {
    fs::path res = fs::path(root) / "Assets" / "Res";
    std::error_code ec;
    if (!fs::is_directory(res, ec)) continue;
    for (const auto& e : fs::recursive_directory_iterator(res, ec)) {
      if (!e.is_regular_file()) continue;
      std::string key = "Assets/Res/" + fs::relative(e.path(), res).generic_string();
      present.insert(key);
      if (key.ends_with(".json") || key.ends_with(".prefab")) texts.emplace_back(key, e.path().string());
    }
  }
  std::vector<std::string> problems;
  std::map<std::string, std::string> files(texts.begin(), texts.end());
  auto read = [&](std::string_view key) -> std::optional<std::string> {
    auto it = files.find(std::string(key));
    if (it == files.end()) return std::nullopt;
    std::ifstream in(it->second, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  // The game's own load-time checks over every table, as the game will load them.
  game::TableCheck check;
  check.assetExists = [&](std::string_view key) { return present.contains(std::string(key)); };
  check.readText = read;
  for (const char* table : {"Assets/Res/Config/CustomConfig/ImageData.json", "Assets/Res/Config/CustomConfig/ImageLevelData.json",
                            "Assets/Res/Config/CustomConfig/FillColorData.json",
                            "Assets/Res/Config/CustomConfig/FillColorLevelData.json", "Assets/Res/Config/BrushData.json",
                            "Assets/Res/Config/SkinData.json", "Assets/Res/Config/HeadConfig.json",
                            "Assets/Res/Config/HeadNameConfig.json"}) {
    std::optional<std::string> text = read(table);
    if (!text) {
      problems.push_back(std::string(table) + ": missing");
      continue;
    }
    for (const std::string& m : game::ValidateConfigTable(table, *text, check)) problems.push_back(std::string(table) + ": " + m);
  }
  for (const std::string& m : game::ValidatePlayableTables(read, check)) problems.push_back(m);
  for (const auto& [key, file] : texts) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    fw::JsonValue v;
    try {
      fw::JsonReader r(text);
      v = r.ReadValue();
      r.ExpectEnd();
    } catch (const fw::JsonError& e) {
      problems.push_back(key + ": not readable: " + e.what());
      continue;
    }
    std::vector<std::string> refs;
    Collect(v, refs);
    for (const std::string& ref : refs) {
      if (!present.contains(ref)) problems.push_back(key + ": names " + ref + ", which is not in the package");
    }
  }
  return problems;
}

}  // namespace content_tools
