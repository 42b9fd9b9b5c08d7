/*
 * Loads the colour-fill pictures and the order in which they are played. Parse hands each record
 * that reads to CheckFillColorData, and a record with any failed check is left out of the table.
 * Looking up by level goes through the play order first, which turns the level into an id, and
 * then through the picture table.
 */
#include "game/data/FillColorData.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Application.h"

namespace game {

// Only builds the path, such as FillColorFinish/12.png for ID 12; it neither creates the folder
// nor looks for the file.
std::string FillColorData::SavedFinishPath() const {
  return (std::filesystem::path(host::Application::persistentDataPath()) / "FillColorFinish" /
          (std::to_string(ID) + ".png"))
      .string();
}

namespace {

// Goes on after a failure, so one load reports all the problems found in a record.
void CheckFillColorData(const FillColorData& d, RecordCheck& c) {
  const std::size_t steps = d.StepImgSettings.size();
  if (steps == 0) {
    c.Fail("StepImgSettings", "no fill step; at least one is needed");
  } else if (steps > FillColorData::MaxSteps) {
    c.Fail("StepImgSettings", fmt::format("{} fill steps; at most {} are allowed", steps, FillColorData::MaxSteps));
  }
  const std::string bySteps = fmt::format("one per step, {} in StepImgSettings", steps);
  c.Count("CameraPos", d.CameraPos.size(), steps, bySteps);
  c.Count("CameraSize", d.CameraSize.size(), steps, bySteps);
  c.Count("PaintColors", d.PaintColors.size(), steps, bySteps);
  c.Count("PaintStartPos", d.PaintStartPos.size(), steps, bySteps);
  c.Count("PaintRanges", d.PaintRanges.size(), steps, bySteps);
  c.Count("PaintFinishProgress", d.PaintFinishProgress.size(), steps, bySteps);
  c.Shares("PaintFinishProgress", d.PaintFinishProgress);
  // Bounded by StepImgSettings and indexing only that list, so it is sound even when the counts
  // above disagree.
  for (std::size_t i = 0; i < steps; ++i) {
    const FillColorStepImgSetting& s = d.StepImgSettings[i];
    if (s.ImageIndex >= d.PaintStepColorPath.size()) {
      c.Fail(fmt::format("StepImgSettings[{}].ImageIndex", i),
             fmt::format("{} is not an index of PaintStepColorPath ({} entries)", s.ImageIndex, d.PaintStepColorPath.size()));
    }
    if (s.WhichValue != 'r' && s.WhichValue != 'g' && s.WhichValue != 'b') {
      c.Fail(fmt::format("StepImgSettings[{}].WhichValue", i), fmt::format("'{}' is not 'r', 'g' or 'b'", s.WhichValue));
    }
  }
  c.Positive("CameraSize", d.CameraSize);
  if (d.UnlockType == FillColorUnlockType::Royal && d.UnlockRoyal.empty()) {
    c.Fail("UnlockRoyal", "a collection picture needs the levels at which its cards are earned");
  }
  // A card at a level below 1 or twice at one level could never be earned, so the set never ends.
  for (std::size_t i = 0; i < d.UnlockRoyal.size(); ++i) {
    const int at = d.UnlockRoyal[i];
    if (at < 1) {
      // The search covers only the entries before i, so {3, 5, 3} is reported once, at index 2.
      c.Fail(fmt::format("UnlockRoyal[{}]", i), fmt::format("{} is below 1", at));
    } else if (std::find(d.UnlockRoyal.begin(), d.UnlockRoyal.begin() + static_cast<std::ptrdiff_t>(i), at) !=
               d.UnlockRoyal.begin() + static_cast<std::ptrdiff_t>(i)) {
      c.Fail(fmt::format("UnlockRoyal[{}]", i), fmt::format("{} is listed twice", at));
    }
  }
  c.Level("UnlockLevel", d.UnlockLevel);
  c.Asset("SvgPath", d.SvgPath);
  c.Assets("PaintStepColorPath", d.PaintStepColorPath);
  c.Asset("IconPath", d.IconPath);
  // Optional unless the picture is a Royal one, but a key that is given is still checked.
  c.Asset("RoyalIconPath", d.RoyalIconPath, d.UnlockType != FillColorUnlockType::Royal);
  c.Assets("PaintRanges", d.PaintRanges);
}

}  // namespace

FillColorDataFactory::Dict FillColorDataFactory::Parse(std::string_view json, const TableCheck& check,
                                                       std::vector<std::string>& messages) {
  Dict out;
  ParseRecords(json, RecordName, check, messages, out, CheckFillColorData);
  return out;
}

const FillColorData* FillColorDataFactory::GetByLevel(int level) const {
  // An empty play order answers -1, which is then looked up like any other id.
  return GetByOrder<FillColorLevelDataFactory>(*this, level);
}

int FillColorLevelDataFactory::GetLevel(int userLevel) const {
  if (LevelList.empty()) {
    fw::Log::Error("FillColorLevelData: the colour-fill order is empty");
  }
  return IdAtLevel(LevelList, userLevel);
}

std::vector<std::string> FillColorLevelDataFactory::Check(std::string_view json) {
  // Reads into a local list, so the loaded order is untouched; an empty result means the text
  // reads as a list of whole numbers.
  try {
    std::vector<int> list;
    fw::ReadJson(json, list);
  } catch (const fw::JsonError& e) {
    return {std::string("FillColorLevelData: ") + e.what()};
  }
  return {};
}

void FillColorLevelDataFactory::LoadText(const std::string& json) {
  try {
    LevelList.clear();
    fw::ReadJson(json, LevelList);
  } catch (const fw::JsonError& e) {
    throw std::runtime_error(std::string("FillColorLevelData: ") + e.what());
  }
  // Set before EndInit, so that the hook sees the list and its count in agreement.
  LevelCount = static_cast<int>(LevelList.size());
  EndInit();
}

}  // namespace game
