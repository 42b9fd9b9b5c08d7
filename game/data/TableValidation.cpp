/*
 * Checks the configuration tables at three depths. Each table can be validated alone from its
 * text; ValidatePlayableTables then tests from the texts whether the tables fit together, and
 * CheckLoadedContent does the same with the loaded factories and also loads the assets of one
 * picture. The last two fill a TablesInPlay and share PlayableProblems, so both judge by the same
 * rules.
 */
#include "game/data/TableValidation.h"

#include <stdexcept>

#include "platform/assets/ResourcePackage.h"

#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"

namespace game {

namespace {

// Runs the factory's own Parse and drops the records, so a table is judged by the code that loads
// it. Messages gathered before an exception are kept, and its text is added after them.
template <class Factory>
std::vector<std::string> Validate(std::string_view json, const TableCheck& check) {
  std::vector<std::string> messages;
  try {
    (void)Factory::Parse(json, check, messages);
  } catch (const std::runtime_error& e) {
    messages.emplace_back(e.what());
  }
  return messages;
}

}  // namespace

std::vector<std::string> ValidateImageDataTable(std::string_view json, const TableCheck& check) {
  return Validate<ImageDataFactory>(json, check);
}
// An order holds only ids and so needs no TableCheck. Whether those ids exist is a question across
// tables, answered by PlayableProblems.
std::vector<std::string> ValidateImageLevelDataTable(std::string_view json) { return ImageLevelDataFactory::Check(json); }
std::vector<std::string> ValidateFillColorDataTable(std::string_view json, const TableCheck& check) {
  return Validate<FillColorDataFactory>(json, check);
}
std::vector<std::string> ValidateFillColorLevelDataTable(std::string_view json) {
  return FillColorLevelDataFactory::Check(json);
}
std::vector<std::string> ValidateBrushDataTable(std::string_view json, const TableCheck& check) {
  return Validate<BrushDataFactory>(json, check);
}
std::vector<std::string> ValidateSkinDataTable(std::string_view json, const TableCheck& check) {
  return Validate<SkinDataFactory>(json, check);
}
std::vector<std::string> ValidateHeadConfigTable(std::string_view json, const TableCheck& check) {
  return Validate<HeadConfigFactory>(json, check);
}
std::vector<std::string> ValidateHeadNameConfigTable(std::string_view json, const TableCheck& check) {
  return Validate<HeadNameConfigFactory>(json, check);
}

// The path must equal a factory's Path exactly. An unknown path gives a message, so an empty
// result means that a known table was checked and had no problem.
std::vector<std::string> ValidateConfigTable(std::string_view path, std::string_view json, const TableCheck& check) {
  if (path == ImageDataFactory::Path) return ValidateImageDataTable(json, check);
  if (path == ImageLevelDataFactory::Path) return ValidateImageLevelDataTable(json);
  if (path == FillColorDataFactory::Path) return ValidateFillColorDataTable(json, check);
  if (path == FillColorLevelDataFactory::Path) return ValidateFillColorLevelDataTable(json);
  if (path == BrushDataFactory::Path) return ValidateBrushDataTable(json, check);
  if (path == SkinDataFactory::Path) return ValidateSkinDataTable(json, check);
  if (path == HeadConfigFactory::Path) return ValidateHeadConfigTable(json, check);
  if (path == HeadNameConfigFactory::Path) return ValidateHeadNameConfigTable(json, check);
  return {"\"" + std::string(path) + "\" is not a configuration table of the game"};
}

// Finds what no single table can show: ids in a play order without a record, and tables with
// nothing left. The pointers in `t` may be null, which counts as an empty table.
std::vector<std::string> PlayableProblems(const TablesInPlay& t) {
  std::vector<std::string> out;
  // " (refused: <why>)" when the record of `id` was left out by its own check.
  auto refused = [&](std::string_view table, int id) {
    // The space at the end keeps id 1 from matching a message about id 12. Only the first message
    // for the id is quoted, with the prefix cut off.
    const std::string prefix = fmt::format("{} id {} ", table, id);
    for (const auto& m : t.messages) {
      if (m.starts_with(prefix)) return " (refused: " + m.substr(prefix.size()) + ")";
    }
    return std::string();
  };
  auto none = [&](std::size_t count, std::string_view table, std::string_view what) {
    if (count == 0) {
      out.push_back(fmt::format("{}: no {} is left to play (the table is empty or every record was refused)", table, what));
    }
  };
  none(t.images ? t.images->size() : 0, ImageDataFactory::RecordName, "picture");
  for (const auto& [name, order] : t.lineOrders) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Every place in the order is tested, so a missing picture listed twice is reported twice,
      // each time with its index.
      if (t.images == nullptr || !t.images->contains(order[i])) {
        out.push_back(fmt::format("ImageLevelData {} [{}]: picture {} is not in ImageData{}", name, i, order[i],
                                  refused(ImageDataFactory::RecordName, order[i])));
      }
    }
  }
  if (t.fillOrder.empty()) out.push_back("FillColorLevelData: the colour-fill order is empty");
  for (std::size_t i = 0; i < t.fillOrder.size(); ++i) {
    if (t.fills == nullptr || !t.fills->contains(t.fillOrder[i])) {
      out.push_back(fmt::format("FillColorLevelData [{}]: picture {} is not in FillColorData{}", i, t.fillOrder[i],
                                refused(FillColorDataFactory::RecordName, t.fillOrder[i])));
    }
  }
  // For these four tables only the number of records matters here, since no play order refers to
  // them.
  none(t.pens, BrushDataFactory::RecordName, "pen");
  none(t.skins, SkinDataFactory::RecordName, "skin");
  none(t.heads, HeadConfigFactory::RecordName, "head");
  none(t.headNames, HeadNameConfigFactory::RecordName, "head name");
  return out;
}

std::vector<std::string> ValidatePlayableTables(
    const std::function<std::optional<std::string>(std::string_view key)>& readText, const TableCheck& check) {
  TablesInPlay t;
  std::vector<std::string> ignored;  // each table's own messages are reported by its check too
  // The pointer argument only carries the factory type into the lambda and is never dereferenced.
  // No value means that the text could not be had; an empty table means that it was there but
  // could not be parsed.
  auto parse = [&]<class Factory>(Factory*) -> std::optional<typename Factory::Dict> {
    auto text = readText(Factory::Path);
    if (!text) return std::nullopt;
    try {
      return Factory::Parse(*text, check, ignored);
    } catch (const std::runtime_error&) {
      // An empty table lets the run go on, and PlayableProblems then reports that nothing is left
      // to play.
      return typename Factory::Dict{};
    }
  };
  // These results must live until PlayableProblems returns, because `t` points into the first two.
  auto images = parse(static_cast<ImageDataFactory*>(nullptr));
  auto fills = parse(static_cast<FillColorDataFactory*>(nullptr));
  auto pens = parse(static_cast<BrushDataFactory*>(nullptr));
  auto skins = parse(static_cast<SkinDataFactory*>(nullptr));
  auto heads = parse(static_cast<HeadConfigFactory*>(nullptr));
  auto names = parse(static_cast<HeadNameConfigFactory*>(nullptr));
  std::vector<std::string> out;
  // With a table's text absent the comparison would blame every id that refers to it, so nothing
  // is reported at all.
  if (!images || !fills || !pens || !skins || !heads || !names) return out;
  // Taken only after all six parses, so that the reason for any refused record can be quoted.
  t.messages = ignored;
  t.images = &*images;
  t.fills = &*fills;
  t.pens = pens->size();
  t.skins = skins->size();
  t.heads = heads->size();
  t.headNames = names->size();
  // A line order that is absent or unreadable is merely left out, and the other comparisons still
  // run.
  if (auto text = readText(ImageLevelDataFactory::Path)) {
    try {
      fw::OrderedMap<std::string, std::vector<int>> orders;
      fw::ReadJson(*text, orders);
      for (auto& [group, ids] : orders) t.lineOrders.emplace_back(fmt::format("group \"{}\"", group), ids);
    } catch (const fw::JsonError&) {
      // refused by the order's own check
    }
  }
  // Unlike the line orders, a fill order that can't be read ends the run: left empty, it would be
  // reported as an empty order, which is a different problem.
  if (auto text = readText(FillColorLevelDataFactory::Path)) {
    try {
      fw::ReadJson(*text, t.fillOrder);
    } catch (const fw::JsonError&) {
      return out;  // refused by the order's own check
    }
  } else {
    return out;
  }
  return PlayableProblems(t);
}

namespace {

// Every asset key of a picture, with the member it is in.
std::vector<std::pair<std::string, std::string>> AssetsOf(const ImageData& d) {
  // The labels are those CheckImageData uses, such as "LinePaths[2]", so both kinds of message
  // name a member alike.
  std::vector<std::pair<std::string, std::string>> keys;
  auto list = [&](std::string_view member, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) keys.emplace_back(fmt::format("{}[{}]", member, i), values[i]);
  };
  list("DotLinePaths", d.DotLinePaths);
  list("LinePaths", d.LinePaths);
  list("FadeLinePaths", d.FadeLinePaths);
  list("PathConfigs", d.PathConfigs);
  keys.emplace_back("FullLinePath", d.FullLinePath);
  list("PaintPaths", d.PaintPaths);
  list("PaintRanges", d.PaintRanges);
  for (std::size_t i = 0; i < d.PaintColors.size(); ++i) {
    keys.emplace_back(fmt::format("PaintColors[{}].FillImagePath", i), d.PaintColors[i].FillImagePath);
  }
  return keys;
}

}  // namespace

// `level` is 0-based. Returns quietly when all is well, otherwise throws one std::runtime_error
// that holds all the problems found.
void CheckLoadedContent(int level) {
  TablesInPlay t;
  std::vector<std::string> problems;
  auto* images = ImageDataFactory::Instance();
  auto* order = ImageLevelDataFactory::Instance();
  auto* fills = FillColorDataFactory::Instance();
  auto* fillOrder = FillColorLevelDataFactory::Instance();
  // A factory that does not exist leaves its null pointer, zero count or empty list in `t`, and
  // PlayableProblems reports it like an empty table.
  if (images) {
    t.images = &images->GetAll();
    t.messages = images->Messages();
  }
  // Only one group's order is held in memory, so the label names no letter: "ImageLevelData of the
  // player's group [3]: ...".
  if (order) t.lineOrders.emplace_back("of the player's group", order->GetAll());
  if (fills) {
    t.fills = &fills->GetAll();
    t.messages.insert(t.messages.end(), fills->Messages().begin(), fills->Messages().end());
  }
  if (fillOrder) t.fillOrder = fillOrder->GetAll();
  if (auto* pens = BrushDataFactory::Instance()) t.pens = pens->GetAll().size();
  if (auto* skins = SkinDataFactory::Instance()) t.skins = skins->GetAll().size();
  if (auto* heads = HeadConfigFactory::Instance()) t.heads = heads->GetAll().size();
  if (auto* names = HeadNameConfigFactory::Instance()) t.headNames = names->GetAll().size();
  problems = PlayableProblems(t);
  // The picture the player meets first must be there in full: a bundle that cannot be read would
  // otherwise leave an empty artboard.
  host::ResourcePackage* package = host::AssetSystem::Initialized() ? host::AssetSystem::GetDefaultPackage() : nullptr;
  // Assets are tried only when the tables agree; without an initialised asset system or a default
  // package this step is left out.
  if (problems.empty() && images && order && package) {
    const int id = order->GetLevel(level);
    // Asking contains first keeps at() from throwing on an id without a record.
    if (const ImageData* first = images->GetAll().contains(id) ? &images->GetAll().at(id) : nullptr) {
      // Loads one asset after another and waits for each. A failure is noted and the loop goes on,
      // so one run names every asset of the picture that fails.
      for (const auto& [member, key] : AssetsOf(*first)) {
        auto handle = package->LoadAssetSync(key);
        if (handle->Status() != host::EOperationStatus::Succeed) {
          // The message counts line levels from 1, so `level` 0 appears as line level 1.
          problems.push_back(fmt::format("ImageData id {} (line level {}) {}: {}", id, level + 1, member, handle->Error()));
        }
        // Released whether or not the load succeeded, and only after the error text has been read
        // from the handle.
        handle->Release();
      }
    }
  }
  if (problems.empty()) return;
  std::string text;
  // Puts one problem on each line, with no break before the first.
  for (const auto& p : problems) text += (text.empty() ? "" : "\n") + p;
  throw std::runtime_error(text);
}

}  // namespace game
