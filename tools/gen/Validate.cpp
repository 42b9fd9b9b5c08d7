/*
 * Gathers the files under each root's Assets/Res into a set of package keys, then runs three
 * passes that append to one problem list: per-table checks, checks across the tables, and a walk
 * of each JSON or prefab file for asset keys that match no gathered file. The set has to be
 * complete before the passes start, because a reference in one root may be met by a file in
 * another. Problems are collected instead of stopping at the first, so one run reports as many as
 * it can.
 */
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
  // The dot is searched for from the last slash on, so a dot in a folder name doesn't count as an
  // extension: "Assets/Res/a.b/icon" is rejected, "Assets/Res/a.b/icon.png" accepted.
  return s.starts_with("Assets/Res/") && s.find('{') == std::string::npos && !s.ends_with("/") &&
         s.find('.', s.rfind('/')) != std::string::npos;
}

struct KeyUse {
  std::string key, where;  // where: the template node and component field, or the table member
};

// `where` follows template nodes by name ("Root/Panel/Button") and components by kind, so a
// broken reference is found in the file without counting list entries.
void Collect(const fw::JsonValue& v, const std::string& where, std::vector<KeyUse>& keys) {
  // Strings, arrays and objects are handled; numbers, booleans and null fall through, as they
  // can't hold a key.
  if (const auto* s = std::get_if<std::string>(&v.Get())) {
    if (IsAssetKey(*s)) keys.push_back({*s, where});
  } else if (const auto* a = std::get_if<fw::JsonValue::Array>(&v.Get())) {
    for (std::size_t i = 0; i < a->size(); ++i) {
      const fw::JsonValue& e = (*a)[i];
      const fw::JsonValue* name = e.Find("name");
      const fw::JsonValue* kind = e.Find("kind");
      std::string at = where + "[" + std::to_string(i) + "]";
      if (name != nullptr && std::holds_alternative<std::string>(name->Get())) {
        // Cutting at the last dot drops the member that holds the list: under "node
        // Root.children", an entry named "Panel" becomes "node Root/Panel". An entry with only a
        // kind is joined with a space instead, and one with neither keeps its index.
        at = where.substr(0, where.rfind('.')) + "/" + std::get<std::string>(name->Get());
      } else if (kind != nullptr && std::holds_alternative<std::string>(kind->Get())) {
        at = where.substr(0, where.rfind('.')) + " " + std::get<std::string>(kind->Get());
      }
      Collect(e, at, keys);
    }
  } else if (const auto* o = std::get_if<fw::JsonValue::Object>(&v.Get())) {
    for (const auto& [k, m] : *o) Collect(m, where + "." + k, keys);
  }
}

// The node path of a template's root starts at its name.
std::string RootWhere(const fw::JsonValue& v) {
  const fw::JsonValue* name = v.Find("name");
  if (name != nullptr && std::holds_alternative<std::string>(name->Get())) return "node " + std::get<std::string>(name->Get());
  // Without a name the path starts empty, so the members of a table's top object get a leading
  // dot, which ValidateContent strips before reporting.
  return "";
}

}  // namespace

std::vector<std::string> ValidateContent(const std::vector<std::string>& roots) {
  std::set<std::string> present;
  std::vector<std::pair<std::string, std::string>> texts;  // key, file
  for (const std::string& root : roots) {
    fs::path res = fs::path(root) / "Assets" / "Res";
    std::error_code ec;
    // A root without this folder is skipped silently; its absence shows up only through the tables
    // or assets then missing.
    if (!fs::is_directory(res, ec)) continue;
    for (const auto& e : fs::recursive_directory_iterator(res, ec)) {
      if (!e.is_regular_file()) continue;
      // generic_string gives forward slashes on every platform, which the keys in the data need to
      // match.
      std::string key = "Assets/Res/" + fs::relative(e.path(), res).generic_string();
      present.insert(key);
      if (key.ends_with(".json") || key.ends_with(".prefab")) texts.emplace_back(key, e.path().string());
    }
  }
  std::vector<std::string> problems;
  // The map holds one path per key, while texts keeps a copy from each root, so the reference pass
  // below reads duplicates too.
  std::map<std::string, std::string> files(texts.begin(), texts.end());
  auto read = [&](std::string_view key) -> std::optional<std::string> {
    auto it = files.find(std::string(key));
    // No value means the key is absent; an empty file still yields an empty string.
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
      problems.push_back(std::string(table) + ": missing from every folder packed (" + [&] {
        std::string all;
        for (const std::string& r : roots) all += (all.empty() ? "" : ", ") + r;
        return all;
      }() + "); was the generated folder left out or half-written?");
      continue;
    }
    // files.at can't throw here, since read has just found the same key.
    for (const std::string& m : game::ValidateConfigTable(table, *text, check)) problems.push_back(files.at(table) + ": " + m);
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
      // Text left over after the first value makes the file unreadable too.
      r.ExpectEnd();
    } catch (const fw::JsonError& e) {
      problems.push_back(file + ": not readable: " + e.what());
      continue;
    }
    std::vector<KeyUse> refs;
    Collect(v, RootWhere(v), refs);
    for (const KeyUse& ref : refs) {
      std::string at = ref.where.starts_with(".") ? ref.where.substr(1) : ref.where;
      if (!present.contains(ref.key)) {
        problems.push_back(file + ": " + (at.empty() ? "" : at + ": ") + "names " + ref.key + ", which is not in the package");
      }
    }
  }
  return problems;
}

}  // namespace content_tools
