/*
 * Implements the checks a configuration record passes while its table loads, and the mapping from
 * a level to a record id. The checks append messages to a list shared by the whole load, and a
 * single failure marks the record as not ok for good. Questions about assets go through the
 * functions in TableCheck, which stay empty when there is no default package.
 */
#include "game/data/ConfigTable.h"

#include <cmath>

#include "platform/assets/ResourcePackage.h"

namespace game {

TableCheck TableCheck::FromPackage() {
  TableCheck check;
  if (!host::AssetSystem::Initialized() || host::AssetSystem::GetDefaultPackage() == nullptr) {
    return check;
  }
  check.assetExists = [](std::string_view key) {
    // The package is fetched at each call and not captured, so the check copes with it going away
    // later.
    host::ResourcePackage* package = host::AssetSystem::GetDefaultPackage();
    return package != nullptr && package->CheckLocationValid(key);
  };
  check.readText = [](std::string_view key) -> std::optional<std::string> {
    host::ResourcePackage* package = host::AssetSystem::GetDefaultPackage();
    if (package == nullptr) return std::nullopt;
    auto handle = package->LoadAssetSync(std::string(key));
    if (handle->Status() != host::EOperationStatus::Succeed || handle->AssetObject() == nullptr) return std::nullopt;
    // Copied out, so the text does not depend on the handle, which ends with this call.
    return std::string(handle->AssetObject()->Text());
  };
  check.readProblem = [](std::string_view key) -> std::string {
    host::ResourcePackage* package = host::AssetSystem::GetDefaultPackage();
    return package == nullptr ? std::string() : package->LoadAssetSync(std::string(key))->Error();
  };
  return check;
}

void RecordCheck::Fail(std::string_view member, std::string_view problem) {
  ok_ = false;
  out_.push_back(fmt::format("{} id {} {}: {}", table_, id_, member, problem));
}

void RecordCheck::Count(std::string_view member, std::size_t count, std::size_t expected, std::string_view why) {
  if (count != expected) {
    Fail(member, fmt::format("{} entries, but {} are needed ({})", count, expected, why));
  }
}

void RecordCheck::Shares(std::string_view member, const std::vector<float>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Written as a negated range test so that NaN, which fails every comparison, is reported too.
    if (!(values[i] >= 0.0f && values[i] <= 1.0f)) {
      Fail(fmt::format("{}[{}]", member, i), fmt::format("{} is outside 0 to 1", values[i]));
    }
  }
}

void RecordCheck::Positive(std::string_view member, const std::vector<float>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Infinity is above 0 and would pass the first test, so finiteness is tested separately.
    if (!(values[i] > 0.0f) || !std::isfinite(values[i])) {
      Fail(fmt::format("{}[{}]", member, i), fmt::format("{} is not above 0", values[i]));
    }
  }
}

void RecordCheck::Level(std::string_view member, int level) {
  if (level < 0) Fail(member, fmt::format("{} is below 0", level));
}

void RecordCheck::Asset(std::string_view member, const std::string& key, bool optional) {
  if (key.empty()) {
    if (!optional) Fail(member, "no asset key");
    return;
  }
  constexpr std::string_view root = "Assets/Res/";
  // "Assets/Res/../x.png" has the right prefix but steps out of the folder. Only whole ".." steps
  // count, so "Assets/Res/a..b.png" passes.
  const bool escapes = key.find("/../") != std::string::npos || key.ends_with("/..") ||
                       key.find('\\') != std::string::npos;
  if (!key.starts_with(root) || escapes) {
    Fail(member, fmt::format("\"{}\" is not inside \"Assets/Res/\"", key));
    return;
  }
  if (check_.assetExists && !check_.assetExists(key)) {
    Fail(member, fmt::format("\"{}\" is not in the package", key));
  }
}

void RecordCheck::Assets(std::string_view member, const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Asset(fmt::format("{}[{}]", member, i), keys[i]);
  }
}

int IdAtLevel(const std::vector<int>& order, int level) {
  if (order.empty()) {
    return -1;
  }
  // The remainder keeps the sign of level: with 5 entries, level 7 gives index 2, while level -3
  // gives -3 and so takes index 0.
  const int index = level % static_cast<int>(order.size());
  return order[static_cast<std::size_t>(index < 0 ? 0 : index)];
}

}  // namespace game
