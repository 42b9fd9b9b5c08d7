/*
 * Parses the tables of pens, artboard skins, heads and head names, each with its own member
 * checks. The two head tables then go through a second step that closes their id range, which has
 * to come after the record checks because a refused record opens a gap of its own.
 */
#include "game/data/SkinConfig.h"

namespace game {

namespace {

// Leaves out records whose id falls outside 1..count until the ids run 1..count without a gap.
template <class Dict>
void KeepIdsOneToCount(Dict& dict, std::string_view table, std::vector<std::string>& messages) {
  // Each removal lowers the count and can push another id out of range, hence the repeated passes.
  // Ids 1, 2, 4, 5 lose 5 at count 4, then 4 at count 3, and the pass at count 2 removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    const int count = static_cast<int>(dict.size());
    for (auto it = dict.begin(); it != dict.end();) {
      const int id = it->first;
      if (id < 1 || id > count) {
        messages.push_back(fmt::format("{} id {} ID: ids must run from 1 to the record count ({}) without a gap", table,
                                       id, count));
        it = dict.erase(it);
        removed = true;
      } else {
        ++it;
      }
    }
  }
}

}  // namespace

BrushDataFactory::Dict BrushDataFactory::Parse(std::string_view json, const TableCheck& check,
                                               std::vector<std::string>& messages) {
  Dict out;
  ParseRecords(json, RecordName, check, messages, out, [](const BrushData& d, RecordCheck& c) {
    c.Level("UnlockLevel", d.UnlockLevel);
    c.Asset("IconPath", d.IconPath);
    c.Asset("ProgressPath", d.ProgressPath);
    c.Asset("GamePath", d.GamePath);
  });
  return out;
}

SkinDataFactory::Dict SkinDataFactory::Parse(std::string_view json, const TableCheck& check,
                                             std::vector<std::string>& messages) {
  Dict out;
  ParseRecords(json, RecordName, check, messages, out, [](const SkinData& d, RecordCheck& c) {
    c.Asset("IconPath", d.IconPath);
    c.Asset("GamePath", d.GamePath);
    // The flag is true for ids below 2, whose game icon is never used.
    c.Asset("GameIconPath", d.GameIconPath, d.ID < 2);
  });
  return out;
}

HeadConfigFactory::Dict HeadConfigFactory::Parse(std::string_view json, const TableCheck& check,
                                                 std::vector<std::string>& messages) {
  Dict out;
  ParseRecords(json, RecordName, check, messages, out,
               [](const HeadConfig& d, RecordCheck& c) { c.Asset("IconPath", d.IconPath); });
  // With five heads of which 3 was refused, 4 and 5 go as well, leaving 1 and 2 to draw from.
  KeepIdsOneToCount(out, RecordName, messages);
  return out;
}

HeadNameConfigFactory::Dict HeadNameConfigFactory::Parse(std::string_view json, const TableCheck& check,
                                                         std::vector<std::string>& messages) {
  Dict out;
  // No member needs a check of its own here.
  ParseRecords(json, RecordName, check, messages, out, [](const HeadNameConfig&, RecordCheck&) {});
  KeepIdsOneToCount(out, RecordName, messages);
  return out;
}

}  // namespace game
