/*
 * Turns the picture table and the play-order text into checked data and looks up pictures by
 * level. Picture text goes through Parse, which gives every record to CheckImageData; that in turn
 * runs CheckAvgLineConfig on the stroke-path texts the record names. EndInit then derives the
 * shuffled colour choices of a picture. The play order is read by ReadOrders and judged by
 * GroupProblems, both for the plain check and for loading, so the two refuse the same texts.
 */
#include "game/data/ImageData.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "game/data/UserManager.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"

namespace game {

// Only composes the name; the folder and the file may not exist yet.
std::string ImageData::SnapShotPath() const {
  return (std::filesystem::path(host::Application::persistentDataPath()) / "SnapShot" / (std::to_string(ID) + ".png"))
      .string();
}

// A mismatch among the four stroke lists is logged and loading goes on. Comparing neighbours in a
// chain is enough to prove all four sizes equal.
void ImageData::EndInit() {
  if (DotLinePaths.size() != LinePaths.size() || LinePaths.size() != PathConfigs.size() ||
      PathConfigs.size() != FadeLinePaths.size()) {
    fw::Log::Error(fmt::format("id={0}的图片 点图的、线框图、路线配置、Fade图 数量不一致", ID));
  }
  // A uniform shuffle of each whole group of three (a partial group is refused by the check).
  RandomPaintColors.clear();
  RandomPaintColors.reserve(PaintColors.size());
  // Stepping by whole threes keeps region i at 3i to 3i+2 here as in PaintColors. With 7 entries
  // the groups at 0 and 3 are taken and the seventh is left out.
  for (std::size_t off = 0; off + 3 <= PaintColors.size(); off += 3) {
    int order[3] = {0, 1, 2};
    // The bound i + 1 is exclusive: the first step picks from 0 to 2, the second from 0 to 1.
    // Letting i pick itself is what makes all six orders equally likely.
    for (int i = 2; i > 0; --i) {
      std::swap(order[i], order[host::Random::Range(0, i + 1)]);
    }
    // For off = 3 and the order 2, 0, 1 this appends PaintColors entries 5, 3 and 4. The right
    // colour can land in any of the three places, so the answer has to be told from
    // PaintColors[3i], not from the position here.
    for (int v : order) {
      RandomPaintColors.push_back(PaintColors[off + static_cast<std::size_t>(v)]);
    }
  }
}

// Stops at the first problem and returns its text; the caller adds which record and file it
// belongs to.
std::optional<std::string> CheckAvgLineConfig(std::string_view json) {
  AvgLineConfig config;
  try {
    fw::ReadJson(json, config);
  } catch (const fw::JsonError& e) {
    return std::string(e.what());
  }
  if (config.Path.size() < 2) {
    return fmt::format("the path has {} point(s); at least two are needed", config.Path.size());
  }
  // Sums the straight pieces between neighbouring points: (0,0), (3,4), (3,4) gives 5 + 0 = 5.
  // Repeated points are accepted as long as some piece has length.
  float length = 0;
  for (std::size_t i = 1; i < config.Path.size(); ++i) {
    const float dx = config.Path[i].x - config.Path[i - 1].x;
    const float dy = config.Path[i].y - config.Path[i - 1].y;
    length += std::sqrt(dx * dx + dy * dy);
  }
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too. Infinity passes the first test and is caught by the second.
  if (!(length > 0) || !std::isfinite(length)) {
    return std::string("the path has no length");
  }
  // The same test as for the length; a value left at its default of 0 is refused. The figure is
  // not compared with the length measured above.
  if (!(config.TotalDistance > 0) || !std::isfinite(config.TotalDistance)) {
    return fmt::format("TotalDistance {} is not above 0", config.TotalDistance);
  }
  return std::nullopt;
}

namespace {

// DotLinePaths sets the expected size of the other stroke lists and PaintPaths that of the region
// lists. The checks don't stop at the first failure, so one run can report several members of a
// record.
void CheckImageData(const ImageData& d, RecordCheck& c) {
  const std::size_t strokes = d.DotLinePaths.size();
  if (strokes == 0) {
    // The line part would never hand over to the painting.
    c.Fail("DotLinePaths", "no stroke; at least one is needed");
  }
  const std::string byStrokes = fmt::format("one per stroke, {} in DotLinePaths", strokes);
  c.Count("LinePaths", d.LinePaths.size(), strokes, byStrokes);
  c.Count("FadeLinePaths", d.FadeLinePaths.size(), strokes, byStrokes);
  c.Count("PathConfigs", d.PathConfigs.size(), strokes, byStrokes);
  c.Count("LineFinishProgress", d.LineFinishProgress.size(), strokes, byStrokes);
  c.Count("LineTipsScale", d.LineTipsScale.size(), strokes, byStrokes);
  c.Count("DrawLineCameraPoss", d.DrawLineCameraPoss.size(), strokes, byStrokes);
  c.Count("DrawLineCameraSizes", d.DrawLineCameraSizes.size(), strokes, byStrokes);
  const std::size_t regions = d.PaintPaths.size();
  if (regions == 0) {
    c.Fail("PaintPaths", "no paint region; at least one is needed");
  }
  const std::string byRegions = fmt::format("one per region, {} in PaintPaths", regions);
  // Four regions need exactly 12 colours, which also rules out a partial group when EndInit
  // shuffles.
  c.Count("PaintColors", d.PaintColors.size(), 3 * regions, fmt::format("three per region, {} in PaintPaths", regions));
  c.Count("PaintStartPos", d.PaintStartPos.size(), regions, byRegions);
  c.Count("PaintRanges", d.PaintRanges.size(), regions, byRegions);
  c.Count("PaintFinishProgress", d.PaintFinishProgress.size(), regions, byRegions);
  c.Positive("DrawLineCameraSizes", d.DrawLineCameraSizes);
  c.Shares("LineFinishProgress", d.LineFinishProgress);
  c.Shares("PaintFinishProgress", d.PaintFinishProgress);
  c.Assets("DotLinePaths", d.DotLinePaths);
  c.Assets("LinePaths", d.LinePaths);
  c.Assets("FadeLinePaths", d.FadeLinePaths);
  c.Assets("PathConfigs", d.PathConfigs);
  c.Asset("FullLinePath", d.FullLinePath);
  c.Assets("PaintPaths", d.PaintPaths);
  c.Assets("PaintRanges", d.PaintRanges);
  for (std::size_t i = 0; i < d.PaintColors.size(); ++i) {
    c.Asset(fmt::format("PaintColors[{}].FillImagePath", i), d.PaintColors[i].FillImagePath);
  }
  // The path texts are read only if the caller supplied a reader and the record has passed so far,
  // so a record already refused costs no reading.
  if (!c.Check().readText || !c.Ok()) {
    return;
  }
  for (std::size_t i = 0; i < d.PathConfigs.size(); ++i) {
    const std::string member = fmt::format("PathConfigs[{}]", i);
    auto text = c.Check().readText(d.PathConfigs[i]);
    if (!text) {
      // The reason is optional: without readProblem, or with an empty answer from it, the message
      // ends after "cannot be read".
      const std::string why = c.Check().readProblem ? c.Check().readProblem(d.PathConfigs[i]) : std::string();
      c.Fail(member, fmt::format("\"{}\" cannot be read{}", d.PathConfigs[i], why.empty() ? "" : ": " + why));
    } else if (auto problem = CheckAvgLineConfig(*text)) {
      c.Fail(member, fmt::format("\"{}\": {}", d.PathConfigs[i], *problem));
    }
  }
}

// Without player state the group name is empty. The static string gives the returned reference
// something that outlives the call.
const std::string& PlayerGroup() {
  static const std::string none;
  UserManager* user = UserManager::Instance();
  return user == nullptr ? none : user->ABTest().Value();
}

}  // namespace

ImageDataFactory::Dict ImageDataFactory::Parse(std::string_view json, const TableCheck& check,
                                               std::vector<std::string>& messages) {
  Dict out;
  ParseRecords(json, RecordName, check, messages, out, CheckImageData);
  return out;
}

const ImageData* ImageDataFactory::GetByLevel(int level) const { return GetByOrder<ImageLevelDataFactory>(*this, level); }

// With 5 ids, userLevel 7 gives entry 2. An empty order is only logged here; the call still goes
// on to IdAtLevel for its result.
int ImageLevelDataFactory::GetLevel(int userLevel) const {
  if (LevelList.empty()) {
    fw::Log::Error(fmt::format("ImageLevelData: the level order of group \"{}\" is empty", PlayerGroup()));
  }
  return IdAtLevel(LevelList, userLevel);
}

// The result is below the count of the list, so for a level in a later round it gives the place in
// the first round, not the player's level.
int ImageLevelDataFactory::GetLevelByImageData(int id) const {
  for (std::size_t i = 0; i < LevelList.size(); ++i) {
    if (LevelList[i] == id) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Rethrows a JSON error with the table's name in front, as the one error type that both Check and
// LoadText deal in.
fw::OrderedMap<std::string, std::vector<int>> ReadOrders(std::string_view json) {
  fw::OrderedMap<std::string, std::vector<int>> orders;
  try {
    fw::ReadJson(json, orders);
  } catch (const fw::JsonError& e) {
    throw std::runtime_error(std::string("ImageLevelData: ") + e.what());
  }
  return orders;
}

// Both groups are examined whichever one the player is in. "A" comes first, so when both are bad
// LoadText throws the message about "A".
std::vector<std::string> GroupProblems(const fw::OrderedMap<std::string, std::vector<int>>& orders) {
  std::vector<std::string> problems;
  for (const char* group : {"A", "B"}) {
    auto it = orders.find(group);
    if (it == orders.end()) {
      problems.push_back(fmt::format("ImageLevelData: the level order of group \"{}\" is missing", group));
    } else if (it->second.empty()) {
      problems.push_back(fmt::format("ImageLevelData: the level order of group \"{}\" is empty", group));
    }
  }
  return problems;
}

}  // namespace

std::vector<std::string> ImageLevelDataFactory::Check(std::string_view json) {
  try {
    return GroupProblems(ReadOrders(json));
  } catch (const std::runtime_error& e) {
    return {e.what()};
  }
}

// LevelList is not touched until the text has been read and both groups have passed, so a throw
// leaves the earlier order in place.
void ImageLevelDataFactory::LoadText(const std::string& json, const std::string& group) {
  const auto orders = ReadOrders(json);
  const auto problems = GroupProblems(orders);
  if (!problems.empty()) {
    throw std::runtime_error(problems.front());
  }
  auto it = orders.find(group);
  // Only a group other than "A" and "B" can get here, as those two were proved present above. It
  // ends with an empty order and a log entry, not an exception.
  if (it == orders.end()) {
    fw::Log::Error(fmt::format("ImageLevelData: no level order for group \"{}\"", group));
    LevelList.clear();
  } else {
    LevelList = it->second;
  }
  EndInit();
}

// The group is read at this moment; a later change of it does not alter LevelList until the next
// load.
void ImageLevelDataFactory::Load(const std::string& json) { LoadText(json, PlayerGroup()); }

}  // namespace game
